/* Windows error code -> internal result -> status, through a real export. */
#include "zymtest.h"

using namespace zymtest;

struct TranslationCase {
    uint32_t code;
    ZymWlanStatus status;
};

class TranslationTest : public HandleTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(TranslationTest, DriverErrorBecomesStatus)
{
    ZymSimFault fault = Fault(GetParam().code);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &fault);
    ZymWlanHandleInfoRecord info = {sizeof info};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Codes, TranslationTest,
                         ::testing::Values(TranslationCase{122, ZymWlanFailure},
                                           TranslationCase{234, ZymWlanFailure},
                                           TranslationCase{8, ZymWlanOutOfMemory},
                                           TranslationCase{14, ZymWlanOutOfMemory},
                                           TranslationCase{50, ZymWlanNotSupported},
                                           TranslationCase{5, ZymWlanFailure},
                                           TranslationCase{31, ZymWlanFailure},
                                           TranslationCase{87, ZymWlanFailure}));

TEST_F(HandleTest, ReplyWithoutPayloadIsOutOfMemory)
{
    ZymSimFault empty = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &empty);
    ZymWlanHandleInfoRecord info = {sizeof info, 0xABCD};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanOutOfMemory);
    EXPECT_EQ(info.flags, 0xABCDu);
}

TEST_F(HandleTest, RequestBufferAllocationFailureIsOutOfMemory)
{
    zymsim_fail_wlan_alloc(1);
    ZymWlanHandleInfoRecord info = {sizeof info};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanOutOfMemory);
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST(StatusName, NamesEveryStatusAndOnlyThose)
{
    const struct {
        ZymWlanStatus status;
        const char *name;
    } cases[] = {
        {ZymWlanSuccess, "ZymWlanSuccess"},
        {ZymWlanServiceError, "ZymWlanServiceError"},
        {ZymWlanInvalidState, "ZymWlanInvalidState"},
        {ZymWlanCancelled, "ZymWlanCancelled"},
        {ZymWlanTidMismatch, "ZymWlanTidMismatch"},
        {2, "ZymWlanUnknownStatus"},
        {13, "ZymWlanUnknownStatus"},
        {18, "ZymWlanUnknownStatus"},
        {0xFFFFFFFFu, "ZymWlanUnknownStatus"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(ZymWlanStatusName(c.status), c.name) << c.status;
}

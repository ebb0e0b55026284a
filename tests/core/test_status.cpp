/* Windows error code -> internal result -> status, through a real export. */
#include "zymtest.h"

#include "platform.h"

using namespace zymtest;

struct TranslationCase {
    uint32_t code;
    ZymWlanStatus status;
};

// Deriving from HandleTest gives each case the fixture's open handle, and the parameter supplies
// the error code with its expected status.
class TranslationTest : public HandleTest, public ::testing::WithParamInterface<TranslationCase> {};

// Differs from the codes injected below, so finding it afterwards means that the last-error value
// was not set.
const DWORD kUntouched = 0x5EEDu;

void ZYMWLAN_CALL IgnoreFrame(void *, const ZymWlanFrameRxInfo *) {}
void ZYMWLAN_CALL IgnoreCompletion(void *, const ZymWlanDiscoverCompletion *) {}

/* The application finds the code in the last-error value, except 122 and
 * 234, which leave it alone. */
TEST_P(TranslationTest, DriverErrorBecomesStatus)
{
    const uint32_t code = GetParam().code;
    ZymSimFault fault = Fault(code);
    // `ver` is the first read that ZymWlanHandleInfo makes and the one it cannot do without, so
    // the injected code decides the status.
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &fault);
    ZymWlanHandleInfoRecord info = {sizeof info};
    SetLastError(kUntouched);
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), GetParam().status);
    EXPECT_EQ(GetLastError(), code == 122 || code == 234 ? kUntouched : code);
}

// Codes 8 and 14 both mean out of memory and 50 means not supported; the rest become the general
// failure. 122 and 234 share that status with 5, 31 and 87 but differ from them in the last-error
// check.
INSTANTIATE_TEST_SUITE_P(
    Codes, TranslationTest,
    ::testing::Values(TranslationCase{122, ZymWlanFailure}, TranslationCase{234, ZymWlanFailure},
                      TranslationCase{8, ZymWlanOutOfMemory},
                      TranslationCase{14, ZymWlanOutOfMemory},
                      TranslationCase{50, ZymWlanNotSupported}, TranslationCase{5, ZymWlanFailure},
                      TranslationCase{31, ZymWlanFailure}, TranslationCase{87, ZymWlanFailure}));

/* Failures that an export does not report still leave their code. */
TEST_F(HandleTest, UnreportedFailuresLeaveTheirCode)
{
    ZymSimFault fault = Fault(31);
    zymsim_fail_variable("p2p_dev", ZYMSIM_DIR_GET, &fault);
    ZymWlanHandleInfoRecord info = {sizeof info, 0xABCD};
    SetLastError(kUntouched);
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(GetLastError(), 31u);

    // By the table above, code 50 would become ZymWlanNotSupported, but registration reports a
    // service error for it, so the cause can be read only from the last-error value.
    fault = Fault(50);
    zymsim_fail_variable("event_msgs", ZYMSIM_DIR_GET, &fault);
    SetLastError(kUntouched);
    EXPECT_EQ(RegisterForFrameRxNotifications(handle, IgnoreFrame, nullptr), ZymWlanServiceError);
    EXPECT_EQ(GetLastError(), 50u);

    ZymWlanDiscoverParams params = {sizeof params, nullptr, IgnoreCompletion, nullptr, 0};
    ASSERT_EQ(ZymWlanDiscoverDevices(handle, &params), ZymWlanSuccess);
    fault = Fault(87);
    // This is kCommandDiscoveryCancel. The driver refuses it, yet the export reports success and
    // leaves 87 behind.
    zymsim_fail_command(0x0E050112u, &fault);
    SetLastError(kUntouched);
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    EXPECT_EQ(GetLastError(), 87u);
    // The driver's cancel failed, so the test completes the discovery itself and drains the
    // simulator before the fixture ends.
    zymsim_complete_discovery(nullptr, 0);
    zymsim_drain();
}

TEST_F(HandleTest, ReplyWithoutPayloadIsOutOfMemory)
{
    // The exchange itself succeeds with code 0; SendGetRequest turns a reply without body bytes
    // into error 8, which gives the same status as a failed allocation. The flags keep their value
    // because the call ends at this first read.
    ZymSimFault empty = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
    zymsim_fail_variable("ver", ZYMSIM_DIR_GET, &empty);
    ZymWlanHandleInfoRecord info = {sizeof info, 0xABCD};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanOutOfMemory);
    EXPECT_EQ(info.flags, 0xABCDu);
}

TEST_F(HandleTest, RequestBufferAllocationFailureIsOutOfMemory)
{
    // The first WLAN allocation is the request buffer, so the call fails before anything is sent
    // and the trace stays empty.
    zymsim_fail_wlan_alloc(1);
    ZymWlanHandleInfoRecord info = {sizeof info};
    EXPECT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanOutOfMemory);
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST(StatusName, NamesEveryStatusAndOnlyThose)
{
    // The unknown values include two gaps inside the range, 2 and 13, then 18, which is one past
    // ZymWlanTidMismatch, and the largest 32-bit value.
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

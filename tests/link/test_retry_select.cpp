/* The process's choice of retry backend when "ampdumac" cannot be read the
 * first time: the TID backend serves for good. */
#include "retry_fixture.h"

using namespace zymtest;
using namespace retrytest;

TEST_F(HandleTest, FailedFirstAmpduMacReadFixesTheTidBackend)
{
    ASSERT_TRUE(LoadRetryScenario(3));
    zymsim_trace_clear();

    /* Calls refused by the exports' own checks choose nothing. */
    ZymWlanFrameRetryInfo unequal = {12, 7, 8};
    EXPECT_EQ(ZymWlanApiSetFrameRetryInfo(handle, 0, &unequal), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiSetFrameRetryRestoreBlob(handle, 0, nullptr, 10), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(nullptr, 0, &unequal), ZymWlanNullArgument);
    EXPECT_EQ(Trace().size(), 0u);

    ZymSimFault fault = Fault(31);
    zymsim_fail_variable("ampdumac", ZYMSIM_DIR_GET, &fault);
    uint32_t size = 0;
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &size), ZymWlanSuccess);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(zymsim_faults_fired(), 1u);
    EXPECT_EQ(VariableExchanges("ampdumac").size(), 1u);

    /* The driver answers 3 now; the choice stands, on a new handle too. */
    ASSERT_EQ(ZymWlanClose(handle), ZymWlanSuccess);
    String16 guid = AdapterGuid();
    ASSERT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
    zymsim_trace_clear();
    size = 0;
    EXPECT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &size), ZymWlanSuccess);
    EXPECT_EQ(size, 12u);
    ZymWlanFrameRetryInfo info = {12, 0, 0};
    EXPECT_EQ(ZymWlanApiGetFrameRetryInfo(handle, 0, &info), ZymWlanSuccess);
    EXPECT_EQ(VariableExchanges("ampdumac").size(), 0u);
    EXPECT_EQ(VariableExchanges("ampdu_retry_limit_tid").size(), 2u);
}

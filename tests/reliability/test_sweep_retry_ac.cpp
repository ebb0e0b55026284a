/* The retry exports under allocation failure with the AC backend, which an
 * "ampdumac" of 3 selects for the process at its first retry call. */
#include "retry_sweeps.h"

using namespace zymtest;

TEST(SweepTest, RetryExportsWithTheAcBackend)
{
    zymsim_reset();
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"ampdumac": 3}})"));
    ASSERT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    String16 guid = AdapterGuid();
    ZymWlanHandle *handle = nullptr;
    ASSERT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
    uint32_t size = 0;
    ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &size), ZymWlanSuccess);
    ASSERT_EQ(size, ZYMWLAN_AC_RESTORE_BLOB_SIZE);
    ZymWlanClose(handle);
    ZymWlanDeinitialize();

    SweepRetryExports({1, 2, 1, 2});
}

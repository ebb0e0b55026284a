/*
 * Runs the failure sweep over the four frame retry exports and compares the number of failure
 * points found with what the caller expects for its backend. Each case pairs an arrange step,
 * which selects the backend beforehand, with the one call under test and the statuses it may fail
 * with. Blob and size pass from step to step through static storage.
 */
#include "retry_sweeps.h"

#include <cstring>

namespace zymtest {

// Static because the setter's arrange step fills it and its act step sends it back.
static uint8_t g_blob[ZYMWLAN_MAX_RESTORE_BLOB_SIZE];
static uint32_t g_blobSize;

/* The size query selects the backend without a request of its own. */
static void SelectBackend(ZymWlanHandle *handle)
{
    uint32_t size = 0;
    ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 0, nullptr, &size), ZymWlanSuccess);
}

static void Check(const SweepCase &c, int heap, int wlan)
{
    SweepPoints points = Sweep(c);
    // Heap points can be counted only where the simulator stands in for the heap.
    if (zymsim_heap_is_simulated()) {
        EXPECT_EQ(points.heap, heap) << c.name;
    }
    EXPECT_EQ(points.wlan, wlan) << c.name;
}

void SweepRetryExports(const RetryPoints &expected)
{
    const std::vector<ZymWlanStatus> failed = {ZymWlanOutOfMemory};

    SweepCase getBlob;
    getBlob.name = "ZymWlanApiGetFrameRetryRestoreBlob";
    getBlob.arrange = SelectBackend;
    getBlob.act = [](ZymWlanHandle *handle) {
        // The size is both input and output, so it is set to the full capacity again for each run.
        g_blobSize = sizeof g_blob;
        return ZymWlanApiGetFrameRetryRestoreBlob(handle, 2, g_blob, &g_blobSize);
    };
    getBlob.allowed = failed;
    Check(getBlob, 0, expected.getBlob);

    SweepCase setBlob;
    setBlob.name = "ZymWlanApiSetFrameRetryRestoreBlob";
    setBlob.arrange = [](ZymWlanHandle *handle) {
        g_blobSize = sizeof g_blob;
        ASSERT_EQ(ZymWlanApiGetFrameRetryRestoreBlob(handle, 2, g_blob, &g_blobSize),
                  ZymWlanSuccess);
    };
    setBlob.act = [](ZymWlanHandle *handle) {
        return ZymWlanApiSetFrameRetryRestoreBlob(handle, 2, g_blob, g_blobSize);
    };
    setBlob.allowed = failed;
    Check(setBlob, 0, expected.setBlob);

    // Static so that the lambda, which captures nothing, can use it.
    static ZymWlanFrameRetryInfo info;
    SweepCase getInfo;
    getInfo.name = "ZymWlanApiGetFrameRetryInfo";
    getInfo.arrange = SelectBackend;
    getInfo.act = [](ZymWlanHandle *handle) {
        info = {sizeof info, 0, 0};
        return ZymWlanApiGetFrameRetryInfo(handle, 1, &info);
    };
    getInfo.allowed = failed;
    Check(getInfo, 0, expected.getInfo);

    SweepCase setInfo;
    setInfo.name = "ZymWlanApiSetFrameRetryInfo";
    setInfo.arrange = SelectBackend;
    setInfo.act = [](ZymWlanHandle *handle) {
        ZymWlanFrameRetryInfo limits = {sizeof limits, 9, 9};
        return ZymWlanApiSetFrameRetryInfo(handle, 3, &limits);
    };
    setInfo.allowed = failed;
    Check(setInfo, 0, expected.setInfo);
}

}  // namespace zymtest

/* Event 72 from the notification callback to the application's frame
 * callback, against the least that dispatch must do: take and leave the
 * library lock and make one indirect call with a record built on the stack. */
#include <benchmark/benchmark.h>

#include "events/notification.h"
#include "support.h"

namespace {

using zymbench::Allocations;
using zymbench::Bytes;
using zymbench::CountAllocations;
using zymbench::EventNotificationData;
using zymbench::FixedIterations;

const uint32_t kFramePrefix = 40;
const uint32_t kFrameLength = 64;

volatile uint32_t g_sink;

void ZYMWLAN_CALL CountFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    g_sink = g_sink + info->frameLength + (uint32_t)(uintptr_t)context;
}

/* A handle with a frame callback and a notification of event 72 carrying a
 * 64-byte frame. */
struct FrameFixture : zymbench::BoundHandle {
    FrameFixture() : BoundHandle(EventNotificationData(kEventFrameReceived,
                                                       Bytes(kFramePrefix + kFrameLength, 0xA5)))
    {
        handle.frameRxCallback = CountFrame;
    }
};

void BM_FrameDispatch(benchmark::State &state)
{
    FrameFixture f;
    uint64_t before = Allocations();
    for (auto _ : state)
        OnWlanNotification(&f.notification, &f.context);
    CountAllocations(state, "allocs_per_event", before);
}
BENCHMARK(BM_FrameDispatch)->Apply(FixedIterations);

__attribute__((noinline)) void DispatchBaseline(const WLAN_NOTIFICATION_DATA *notification,
                                                ZymWlanFrameRxCallback callback, void *context)
{
    LockLibrary();
    const uint8_t *header = (const uint8_t *)notification->pData + kNotificationPrefixSize;
    ZymWlanFrameRxInfo info = {header + 24, 1, 16, header + kEventHeaderSize + kFramePrefix,
                               notification->dwDataSize - kEventMessageOffset - kFramePrefix};
    callback(context, &info);
    UnlockLibrary();
}

void BM_FrameDispatchBaseline(benchmark::State &state)
{
    FrameFixture f;
    for (auto _ : state)
        DispatchBaseline(&f.notification, f.handle.frameRxCallback, f.handle.frameRxContext);
}
BENCHMARK(BM_FrameDispatchBaseline)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();

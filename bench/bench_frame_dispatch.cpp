/* Event 72 from the notification callback to the application's frame
 * callback, against the least that dispatch must do: take and leave the
 * library lock and make one indirect call with a record built on the stack. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/library.h"
#include "events/notification.h"
#include "support.h"

namespace {

using zymbench::Allocations;
using zymbench::CountAllocations;
using zymbench::FixedIterations;

const uint32_t kFramePrefix = 40;
const uint32_t kFrameLength = 64;

volatile uint32_t g_sink;

void ZYMWLAN_CALL CountFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    g_sink = g_sink + info->frameLength + (uint32_t)(uintptr_t)context;
}

/* A notification of event 72 carrying a 64-byte frame. */
std::vector<uint8_t> FrameNotificationData()
{
    const uint32_t dataLength = kFramePrefix + kFrameLength;
    std::vector<uint8_t> data(kEventMessageOffset + dataLength, 0xA5);
    uint8_t *header = data.data() + kNotificationPrefixSize;
    std::memset(header, 0, kEventHeaderSize);
    header[7] = kEventFrameReceived;
    header[20] = (uint8_t)(dataLength >> 24);
    header[21] = (uint8_t)(dataLength >> 16);
    header[22] = (uint8_t)(dataLength >> 8);
    header[23] = (uint8_t)dataLength;
    return data;
}

/* A handle with a frame callback, bound to its context as ZymWlanOpen binds it. */
struct DispatchFixture {
    DispatchFixture() : data(FrameNotificationData())
    {
        ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
        std::memset(&context, 0, sizeof context);
        std::memset(&handle, 0, sizeof handle);
        context.interfaceGuid.Data1 = 0x12345678;
        context.eventHandler = HandleDriverEvent;
        context.ownerHandle = &handle;
        handle.context = &context;
        handle.frameRxCallback = CountFrame;
        std::memset(&notification, 0, sizeof notification);
        notification.NotificationSource = WLAN_NOTIFICATION_SOURCE_IHV;
        notification.InterfaceGuid = context.interfaceGuid;
        notification.dwDataSize = (DWORD)data.size();
        notification.pData = data.data();
    }
    std::vector<uint8_t> data;
    InterfaceContext context;
    ZymWlanHandle handle;
    WLAN_NOTIFICATION_DATA notification;
};

void BM_FrameDispatch(benchmark::State &state)
{
    DispatchFixture f;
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
    DispatchFixture f;
    for (auto _ : state)
        DispatchBaseline(&f.notification, f.handle.frameRxCallback, f.handle.frameRxContext);
}
BENCHMARK(BM_FrameDispatchBaseline)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();

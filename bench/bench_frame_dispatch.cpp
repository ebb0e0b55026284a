/* Event 72 from the notification callback to the application's frame
 * callback, against the least that dispatch must do: take and leave the
 * library lock and make one indirect call with a record built on the stack. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/library.h"
#include "events/notification.h"
#include "zymsim.h"

namespace {

volatile uint32_t g_sink;

void ZYMWLAN_CALL CountFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    g_sink = g_sink + info->frameLength + (uint32_t)(uintptr_t)context;
}

/* A notification of event 72 with a 64-byte frame after the 40-byte prefix. */
std::vector<uint8_t> FrameNotificationData()
{
    const uint32_t dataLength = 40 + 64;
    std::vector<uint8_t> data(kEventMessageOffset + dataLength, 0xA5);
    uint8_t *header = data.data() + kNotificationPrefixSize;
    std::memset(header, 0, kEventHeaderSize);
    header[7] = 72;
    header[20] = (uint8_t)(dataLength >> 24);
    header[21] = (uint8_t)(dataLength >> 16);
    header[22] = (uint8_t)(dataLength >> 8);
    header[23] = (uint8_t)dataLength;
    return data;
}

struct DispatchFixture {
    DispatchFixture() : data(FrameNotificationData())
    {
        ZymWlanInitialize(1, nullptr);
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
    uint64_t allocationsBefore = zymsim_heap_allocations();
    for (auto _ : state)
        OnWlanNotification(&f.notification, &f.context);
    state.counters["heap_allocs_per_event"] = benchmark::Counter(
        (double)(zymsim_heap_allocations() - allocationsBefore) / (double)state.iterations());
}
BENCHMARK(BM_FrameDispatch);

void BM_FrameDispatchBaseline(benchmark::State &state)
{
    DispatchFixture f;
    ZymWlanFrameRxCallback volatile callback = CountFrame;
    for (auto _ : state) {
        LockLibrary();
        const uint8_t *data = (const uint8_t *)f.notification.pData + kEventMessageOffset;
        ZymWlanFrameRxInfo info = {data - kEventHeaderSize + 24, 1, 16, data + 40,
                                   f.notification.dwDataSize - kEventMessageOffset - 40};
        callback(nullptr, &info);
        UnlockLibrary();
    }
}
BENCHMARK(BM_FrameDispatchBaseline);

}  // namespace

BENCHMARK_MAIN();

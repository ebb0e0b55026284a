/*
 * Builds the inputs and counters that the benchmarks measure with. Driver event bytes come from
 * one builder, are copied into a hand-bound handle and wrapped in a notification, which suits both
 * the library's callback and the bare dispatch baseline. The simulated adapter stands apart from
 * this: one handle, opened on first use and kept for the process. Allocation counts are running
 * totals, so a benchmark reads one before its loop and reports the difference after it.
 */
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bytes.h"
#include "events/notification.h"
#include "zymsim.h"

namespace zymbench {

// Only the first successful call resets the simulator; later calls return the same handle and
// leave the simulator's state alone.
ZymWlanHandle *Adapter()
{
    static ZymWlanHandle *handle = nullptr;
    if (handle)
        return handle;
    zymsim_reset();
    ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    std::string guid = zymsim_interface_guid();
    std::vector<ZymWlanChar16> wide(guid.begin(), guid.end());
    // ZymWlanOpen gets a bare pointer without a length, so the text needs its terminator.
    wide.push_back(0);
    if (ZymWlanOpen(wide.data(), &handle) != ZymWlanSuccess)
        std::abort();
    return handle;
}

// The notification points into this object's own data, and handle and context point at each other.
// A bound handle must therefore stay where it was built: a copy would still refer to the original.
BoundHandle::BoundHandle(const Bytes &bytes) : data(bytes)
{
    ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    std::memset(&context, 0, sizeof context);
    std::memset(&handle, 0, sizeof handle);
    context.interfaceGuid.Data1 = 0x12345678;
    context.eventHandler = HandleDriverEvent;
    context.ownerHandle = &handle;
    handle.context = &context;
    std::memset(&notification, 0, sizeof notification);
    notification.NotificationSource = WLAN_NOTIFICATION_SOURCE_IHV;
    notification.InterfaceGuid = context.interfaceGuid;
    notification.dwDataSize = (DWORD)data.size();
    notification.pData = data.data();
}

static void StoreBe32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

Bytes EventNotificationData(uint32_t eventCode, const Bytes &eventData)
{
    Bytes data(kEventMessageOffset + eventData.size(), 0);
    uint8_t *header = data.data() + kNotificationPrefixSize;
    StoreBe32(header + 4, eventCode);
    StoreBe32(header + 20, (uint32_t)eventData.size());
    const uint8_t address[6] = {0x02, 0x5A, 0x59, 0x4D, 0x00, 0x01};
    std::memcpy(header + 24, address, sizeof address);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!eventData.empty())
        std::memcpy(header + kEventHeaderSize, eventData.data(), eventData.size());
    return data;
}

Bytes DeviceRecords(uint32_t count)
{
    // A record is 136 bytes, so three take 408. The pairs at 76 and 84 hold each block's offset
    // from the record's start and its length: 96 and 24, then 120 and 16.
    const uint32_t block1 = 24, block2 = 16, size = 96 + block1 + block2;
    Bytes records((size_t)count * size, 0);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t *record = &records[(size_t)i * size];
        record[16] = 0x02;
        StoreLe32(record + 18, i);
        StoreLe32(record + 36, i);
        StoreLe32(record + 76, 96);
        StoreLe32(record + 80, block1);
        StoreLe32(record + 84, 96 + block1);
        StoreLe32(record + 88, block2);
        std::memset(record + 96, 0xDD, block1 + block2);
    }
    return records;
}

// Volatile, so the compiler cannot drop the callback's reads as unused work.
static volatile uint32_t g_frameSink;

void ZYMWLAN_CALL CountFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    g_frameSink = g_frameSink + info->frameLength + (uint32_t)(uintptr_t)context;
}

FrameEventFixture::FrameEventFixture(uint32_t frameLength, ZymWlanFrameRxCallback callback,
                                     void *callbackContext)
    : BoundHandle(EventNotificationData(kEventFrameReceived, Bytes(40 + frameLength, 0xA5)))
{
    handle.frameRxCallback = callback;
    handle.frameRxContext = callbackContext;
}

// The event data must hold at least the 40-byte prefix, because the frame length is what remains
// after subtracting it: 140 bytes leave a frame of 100.
__attribute__((noinline)) void DispatchBaseline(const WLAN_NOTIFICATION_DATA *notification,
                                                ZymWlanFrameRxCallback callback, void *context)
{
    const uint32_t framePrefix = 40;
    LockLibrary();
    const uint8_t *header = (const uint8_t *)notification->pData + kNotificationPrefixSize;
    ZymWlanFrameRxInfo info = {header + 24, 1, 16, header + kEventHeaderSize + framePrefix,
                               notification->dwDataSize - kEventMessageOffset - framePrefix};
    callback(context, &info);
    UnlockLibrary();
}

uint64_t Allocations()
{
    return zymsim_heap_allocations() + zymsim_wlan_allocations();
}

// Call it after the loop, when the iteration count is final: 3000 new allocations over 1000
// iterations report 3.
void CountAllocations(benchmark::State &state, const char *name, uint64_t before)
{
    state.counters[name] = benchmark::Counter((double)(Allocations() - before) /
                                              (double)state.iterations());
}

void CountSteps(benchmark::State &state, uint32_t steps)
{
    // The rate flag gives steps per second over all iterations and the invert flag turns it over:
    // 1000 steps in a 1 ms iteration report 1 microsecond.
    state.counters["per_step"] = benchmark::Counter(
        (double)steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FixedIterations(benchmark::internal::Benchmark *benchmark)
{
    const char *count = std::getenv("ZYMWLAN_BENCH_ITERATIONS");
    if (count && *count)
        benchmark->Iterations(std::strtoll(count, nullptr, 10));
}

}  // namespace zymbench

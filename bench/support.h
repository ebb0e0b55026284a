/* What the benchmarks share: an open handle on the simulated adapter, a
 * handle bound to a context by hand for calling the notification callback
 * directly, builders of driver data, the allocation counters, and fixed
 * iteration counts for instruction counting. */
#ifndef ZYMWLAN_BENCH_SUPPORT_H
#define ZYMWLAN_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/library.h"

namespace zymbench {

using Bytes = std::vector<uint8_t>;

/* Initialises the library and opens the simulated adapter once per process. */
ZymWlanHandle *Adapter();

/* A handle and its context as ZymWlanOpen binds them, and a notification for
 * the context's interface over `data`, to hand to OnWlanNotification. */
struct BoundHandle {
    explicit BoundHandle(const Bytes &data);
    Bytes data;
    InterfaceContext context;
    ZymWlanHandle handle;
    WLAN_NOTIFICATION_DATA notification;
};

/* Notification data of one driver event: prefix, header, event data. */
Bytes EventNotificationData(uint32_t eventCode, const Bytes &eventData);

/* `count` device records back to back, each with two byte blocks. */
Bytes DeviceRecords(uint32_t count);

/* The cheapest frame callback that still reads the record. */
void ZYMWLAN_CALL CountFrame(void *context, const ZymWlanFrameRxInfo *info);

/* A bound handle with a frame callback, and a notification of event 72
 * carrying a frame of `frameLength` bytes after the 40-byte prefix. */
struct FrameEventFixture : BoundHandle {
    FrameEventFixture(uint32_t frameLength, ZymWlanFrameRxCallback callback, void *callbackContext);
};

/* The least that dispatching a frame event must do: take and leave the
 * library lock, build the frame record on the stack for a notification of
 * event 72 with a 40-byte frame prefix, and make one indirect call. */
void DispatchBaseline(const WLAN_NOTIFICATION_DATA *notification, ZymWlanFrameRxCallback callback,
                      void *context);

/* Heap and WLAN allocations made so far: the library's only allocators. */
uint64_t Allocations();

/* Allocations per iteration since `before`, as a counter of the benchmark. */
void CountAllocations(benchmark::State &state, const char *name, uint64_t before);

/* Time per step of `steps` steps per iteration, as a counter. */
void CountSteps(benchmark::State &state, uint32_t steps);

/* ->Apply(FixedIterations): with ZYMWLAN_BENCH_ITERATIONS=n in the
 * environment each benchmark runs exactly n iterations (for callgrind). */
void FixedIterations(benchmark::internal::Benchmark *benchmark);

}  // namespace zymbench

#endif

/* Discovery completion: event 94 from the notification callback through
 * CompleteDiscovery to the application's callback, which steps through every
 * device, against the lock taken and the same records walked by hand in the
 * event data.  One list object is allocated per completion and no record is
 * copied: every entry points into the event data.  Handing the list over
 * without stepping through it costs the same for 10 peers as for 1,000. */
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/bytes.h"
#include "events/notification.h"
#include "support.h"

namespace {

using zymbench::Allocations;
using zymbench::Bytes;
using zymbench::CountAllocations;
using zymbench::FixedIterations;

/* Event data of a completion: the nested code, then the completion data with
 * its records at offset 24. */
Bytes CompletionEventData(uint32_t peers)
{
    Bytes records = zymbench::DeviceRecords(peers);
    Bytes data(4 + 24 + records.size(), 0);
    uint32_t nested = kNestedDiscoveryComplete;
    std::memcpy(&data[0], &nested, 4);
    StoreLe32(&data[4 + 8], peers);
    StoreLe32(&data[4 + 16], 24);
    StoreLe32(&data[4 + 20], (uint32_t)records.size());
    std::memcpy(&data[4 + 24], records.data(), records.size());
    return data;
}

/* What the callback saw: devices, and entries pointing outside the event. */
struct Seen {
    const uint8_t *begin;
    const uint8_t *end;
    uint64_t devices;
    uint64_t outside;
    uint64_t lists;
    void Count(const uint8_t *record)
    {
        devices++;
        if (record < begin || record >= end)
            outside++;
    }
};

struct CompletionFixture : zymbench::BoundHandle {
    explicit CompletionFixture(uint32_t peers)
        : BoundHandle(zymbench::EventNotificationData(kEventNested, CompletionEventData(peers)))
    {
        seen = Seen{data.data(), data.data() + data.size(), 0, 0, 0};
    }
    /* CompleteDiscovery returns the handle to idle: start it again. */
    void Discovering(ZymWlanDiscoverCallback callback)
    {
        handle.discoveryState = kDiscoveryRunning;
        handle.discoveryCallback = callback;
        handle.discoveryContext = &seen;
    }
    void Report(benchmark::State &state, uint64_t allocationsBefore)
    {
        CountAllocations(state, "allocs_per_completion", allocationsBefore);
        double iterations = (double)state.iterations();
        state.counters["lists"] = (double)seen.lists / iterations;
        state.counters["records_copied"] = (double)seen.outside / iterations;
        if (seen.devices)
            state.counters["per_device"] = benchmark::Counter(
                (double)seen.devices / iterations,
                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    Seen seen;
};

void ZYMWLAN_CALL StepThroughDevices(void *context, const ZymWlanDiscoverCompletion *completion)
{
    Seen *seen = static_cast<Seen *>(context);
    if (!completion->deviceList)
        return;
    seen->lists++;
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (uint32_t i = 0;
         ZymWlanDiscoveredDeviceListEnum(completion->deviceList, &entry, i) == ZymWlanSuccess; i++)
        seen->Count(entry.record);
}

void ZYMWLAN_CALL TakeList(void *context, const ZymWlanDiscoverCompletion *completion)
{
    Seen *seen = static_cast<Seen *>(context);
    if (completion->deviceList)
        seen->lists++;
}

void RunCompletions(benchmark::State &state, ZymWlanDiscoverCallback callback)
{
    CompletionFixture f((uint32_t)state.range(0));
    uint64_t before = Allocations();
    for (auto _ : state) {
        f.Discovering(callback);
        OnWlanNotification(&f.notification, &f.context);
    }
    f.Report(state, before);
}

/* The baseline's callback: the records and their length, walked by hand. */
typedef void (*RecordsCallback)(Seen *seen, const uint8_t *records, uint32_t length);

void WalkRecords(Seen *seen, const uint8_t *records, uint32_t length)
{
    seen->lists++;
    ZymWlanDiscoveredDevice entry = {};
    for (const uint8_t *record = records; record < records + length;) {
        entry.record = record;
        entry.deviceAddress = record + 16;
        entry.deviceWord = LoadLe32(record + 36);
        entry.block1 = record + LoadLe32(record + 76);
        entry.block1Length = LoadLe32(record + 80);
        entry.block2 = record + LoadLe32(record + 84);
        entry.block2Length = LoadLe32(record + 88);
        benchmark::DoNotOptimize(entry);
        seen->Count(entry.record);
        record += 96 + entry.block1Length + entry.block2Length;
    }
}

void TakeRecords(Seen *seen, const uint8_t *, uint32_t)
{
    seen->lists++;
}

__attribute__((noinline)) void CompletionBaseline(const WLAN_NOTIFICATION_DATA *notification,
                                                  RecordsCallback callback, Seen *seen)
{
    LockLibrary();
    const uint8_t *completion = (const uint8_t *)notification->pData + kEventMessageOffset + 4;
    callback(seen, completion + LoadLe32(completion + 16), LoadLe32(completion + 20));
    UnlockLibrary();
}

void RunBaseline(benchmark::State &state, RecordsCallback callback)
{
    CompletionFixture f((uint32_t)state.range(0));
    uint64_t before = Allocations();
    for (auto _ : state)
        CompletionBaseline(&f.notification, callback, &f.seen);
    f.Report(state, before);
}

void BM_DiscoveryCompletion(benchmark::State &state)
{
    RunCompletions(state, StepThroughDevices);
}
BENCHMARK(BM_DiscoveryCompletion)->Arg(1000)->Apply(FixedIterations);

void BM_DiscoveryCompletionBaseline(benchmark::State &state)
{
    RunBaseline(state, WalkRecords);
}
BENCHMARK(BM_DiscoveryCompletionBaseline)->Arg(1000)->Apply(FixedIterations);

void BM_DiscoveryHandOver(benchmark::State &state)
{
    RunCompletions(state, TakeList);
}
BENCHMARK(BM_DiscoveryHandOver)->Arg(10)->Arg(1000)->Apply(FixedIterations);

void BM_DiscoveryHandOverBaseline(benchmark::State &state)
{
    RunBaseline(state, TakeRecords);
}
BENCHMARK(BM_DiscoveryHandOverBaseline)->Arg(10)->Arg(1000)->Apply(FixedIterations);

/* The list object's heap block alone: what the hand-over adds to its baseline. */
__attribute__((noinline)) void AllocateListObject()
{
    void *block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 48);
    benchmark::DoNotOptimize(block);
    HeapFree(GetProcessHeap(), 0, block);
}

void BM_HeapBlock(benchmark::State &state)
{
    for (auto _ : state)
        AllocateListObject();
}
BENCHMARK(BM_HeapBlock)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();

/* Stepping through a discovered device list by rising index, against a bare
 * walk over the same records that fills the same entry.  The cost per step
 * must not grow with the list: the cursor stays where the last call left it.
 * Once the records outnumber the caches, bringing them in costs more than
 * the step itself; reading one word of every cache line of the records shows
 * that floor. */
#include <benchmark/benchmark.h>

#include "core/bytes.h"
#include "discovery/device_list.h"
#include "support.h"

namespace {

using zymbench::Bytes;
using zymbench::CountSteps;

void Sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(10)->Arg(1000)->Arg(100000);
}

void BM_DeviceListEnum(benchmark::State &state)
{
    uint32_t count = (uint32_t)state.range(0);
    Bytes records = zymbench::DeviceRecords(count);
    ZymWlanDiscoveredDeviceList *list = NewDeviceList(records.data(), (uint32_t)records.size());
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; i++) {
            if (ZymWlanDiscoveredDeviceListEnum(list, &entry, i) != ZymWlanSuccess)
                state.SkipWithError("record missing");
            benchmark::DoNotOptimize(entry.deviceWord);
        }
    }
    CountSteps(state, count);
    DestroyDeviceList(list);
}
BENCHMARK(BM_DeviceListEnum)->Apply(Sizes);

/* Record length from the two block lengths, the entry's fields, the step. */
__attribute__((noinline)) void WalkDeviceRecords(const uint8_t *record, uint32_t count,
                                                 ZymWlanDiscoveredDevice *entry)
{
    for (uint32_t i = 0; i < count; i++) {
        entry->record = record;
        entry->deviceAddress = record + 16;
        entry->deviceWord = LoadLe32(record + 36);
        entry->block1 = record + LoadLe32(record + 76);
        entry->block1Length = LoadLe32(record + 80);
        entry->block2 = record + LoadLe32(record + 84);
        entry->block2Length = LoadLe32(record + 88);
        benchmark::DoNotOptimize(entry->deviceWord);
        record += 96 + entry->block1Length + entry->block2Length;
    }
}

void BM_DeviceListEnumBaseline(benchmark::State &state)
{
    uint32_t count = (uint32_t)state.range(0);
    Bytes records = zymbench::DeviceRecords(count);
    ZymWlanDiscoveredDevice entry = {};
    entry.size = sizeof entry;
    for (auto _ : state)
        WalkDeviceRecords(records.data(), count, &entry);
    CountSteps(state, count);
}
BENCHMARK(BM_DeviceListEnumBaseline)->Apply(Sizes);

void BM_DeviceRecordsRead(benchmark::State &state)
{
    uint32_t count = (uint32_t)state.range(0);
    Bytes records = zymbench::DeviceRecords(count);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (size_t offset = 0; offset < records.size(); offset += 64)
            sum += records[offset];
        benchmark::DoNotOptimize(sum);
    }
    CountSteps(state, count);
}
BENCHMARK(BM_DeviceRecordsRead)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();

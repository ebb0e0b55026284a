#include "support.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "zymsim.h"

namespace zymbench {

ZymWlanHandle *Adapter()
{
    static ZymWlanHandle *handle = nullptr;
    if (handle)
        return handle;
    zymsim_reset();
    ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    std::string guid = zymsim_interface_guid();
    std::vector<ZymWlanChar16> wide(guid.begin(), guid.end());
    wide.push_back(0);
    if (ZymWlanOpen(wide.data(), &handle) != ZymWlanSuccess)
        std::abort();
    return handle;
}

uint64_t Allocations()
{
    return zymsim_heap_allocations() + zymsim_wlan_allocations();
}

void CountAllocations(benchmark::State &state, const char *name, uint64_t before)
{
    state.counters[name] = benchmark::Counter(
        (double)(Allocations() - before) / (double)state.iterations());
}

void FixedIterations(benchmark::internal::Benchmark *benchmark)
{
    const char *count = std::getenv("ZYMWLAN_BENCH_ITERATIONS");
    if (count && *count)
        benchmark->Iterations(std::strtoll(count, nullptr, 10));
}

}  // namespace zymbench

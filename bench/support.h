/* What the benchmarks share: an open handle on the simulated adapter, the
 * allocation counters, and fixed iteration counts for instruction counting. */
#ifndef ZYMWLAN_BENCH_SUPPORT_H
#define ZYMWLAN_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>

#include "zymwlanapi.h"

namespace zymbench {

/* Initialises the library and opens the simulated adapter once per process. */
ZymWlanHandle *Adapter();

/* Heap and WLAN allocations made so far: the library's only allocators. */
uint64_t Allocations();

/* Allocations per iteration since `before`, as a counter of the benchmark. */
void CountAllocations(benchmark::State &state, const char *name, uint64_t before);

/* ->Apply(FixedIterations): with ZYMWLAN_BENCH_ITERATIONS=n in the
 * environment each benchmark runs exactly n iterations (for callgrind). */
void FixedIterations(benchmark::internal::Benchmark *benchmark);

}  // namespace zymbench

#endif

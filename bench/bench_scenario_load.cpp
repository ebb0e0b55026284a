/* Checking a scenario of many peers or many interfaces, or of many arrays
 * nested to the cap: the cost per peer, interface or array must not grow
 * with their number (goal: 10^5 peers well under a second). */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "support.h"
#include "zymsim.h"

namespace {

// The sizes rise tenfold, so work that is linear in them shows as a per_step time that stays
// level.
void Sizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// Each peer needs an address of its own, so the index fills three of its bytes: peer 70000 is
// 0x011170 and gets 02:00:01:11:70:01. Addresses stay distinct up to 2^24 peers.
std::string Peers(uint32_t count)
{
    std::string text = "{\"peers\": [";
    char peer[64];
    for (uint32_t i = 0; i < count; i++) {
        std::snprintf(peer, sizeof peer, "%s{\"deviceAddress\": \"02:00:%02x:%02x:%02x:01\"}",
                      i ? ", " : "", (i >> 16) & 0xFF, (i >> 8) & 0xFF, i & 0xFF);
        text += peer;
    }
    return text + "]}";
}

// The first interface has a fixed GUID and is the one marked vendor, so the scenario holds count +
// 1 interfaces. The others differ in the first GUID field: 255 gives 000000FF.
std::string Interfaces(uint32_t count)
{
    std::string text = "{\"interfaces\": [{\"guid\": \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\", "
                       "\"vendor\": true}";
    char entry[96];
    for (uint32_t i = 0; i < count; i++) {
        std::snprintf(entry, sizeof entry, ", {\"guid\": \"{%08X-0000-4000-8000-000000000001}\"}",
                      i);
        text += entry;
    }
    return text + "]}";
}

// The text is built before this runs, so the timed loop holds the check alone. The benchmark's
// argument must be the count the scenario was built with, or per_step is wrong.
void Check(benchmark::State &state, const std::string &scenario)
{
    for (auto _ : state) {
        if (zymsim_check_scenario(scenario.c_str()) != 0)
            state.SkipWithError(zymsim_last_error());
    }
    zymbench::CountSteps(state, (uint32_t)state.range(0));
}

void BM_ScenarioPeers(benchmark::State &state)
{
    Check(state, Peers((uint32_t)state.range(0)));
}
BENCHMARK(BM_ScenarioPeers)->Apply(Sizes);

/* Loading puts the peers in force too. */
void BM_ScenarioLoadPeers(benchmark::State &state)
{
    std::string scenario = Peers((uint32_t)state.range(0));
    for (auto _ : state) {
        if (zymsim_load_scenario(scenario.c_str()) != 0)
            state.SkipWithError(zymsim_last_error());
    }
    zymbench::CountSteps(state, (uint32_t)state.range(0));
    // Drops the loaded peers so that they are not in force for a later benchmark.
    zymsim_reset();
}
BENCHMARK(BM_ScenarioLoadPeers)->Apply(Sizes);

void BM_ScenarioInterfaces(benchmark::State &state)
{
    Check(state, Interfaces((uint32_t)state.range(0)));
}
BENCHMARK(BM_ScenarioInterfaces)->Apply(Sizes);

/* Many arrays nested as deep as the cap allows, side by side: every byte is
 * read (shape, parse, duplicate keys) before the reader refuses the peers,
 * and the cost per array must not grow with their number. */
void BM_ScenarioNestedAtTheCap(benchmark::State &state)
{
    const size_t inner = ZYMSIM_SCENARIO_MAX_NESTING - 2; /* the document and "peers" */
    std::string one = std::string(inner, '[') + std::string(inner, ']');
    std::string text = "{\"peers\": [" + one;
    for (int64_t i = 1; i < state.range(0); i++)
        text += "," + one;
    text += "]}";
    for (auto _ : state) {
        if (zymsim_check_scenario(text.c_str()) == 0)
            state.SkipWithError("a scenario of arrays was taken");
    }
    zymbench::CountSteps(state, (uint32_t)state.range(0));
}
BENCHMARK(BM_ScenarioNestedAtTheCap)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();

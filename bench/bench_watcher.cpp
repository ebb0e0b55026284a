/* A peer watcher's round on the built-in scenario's three peers, none of
 * them changed, against the C calls that the round makes: the device list,
 * and for each peer its IE list read through and destroyed.  The round may
 * add comparing what each peer sent with what it sent before, and must not
 * allocate for a peer that did not change: operator new is counted. */
#include <atomic>
#include <cstdlib>
#include <new>

#include "support.h"
#include "zymsim.h"
#include "zymwlan.hpp"

/* The replacements below pair malloc with free, which GCC cannot see once
 * it inlines them. */
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<uint64_t> news{0};

}  // namespace

void *operator new(size_t size)
{
    news.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

/* The adapter's handle in the state a watcher shares, with results in the
 * driver from one discovery.  Kept for the process. */
std::shared_ptr<zymwlan::detail::adapter_state> &Shared()
{
    static std::shared_ptr<zymwlan::detail::adapter_state> *state = [] {
        auto *s = new std::shared_ptr<zymwlan::detail::adapter_state>(
            std::make_shared<zymwlan::detail::adapter_state>(zymwlan::library()));
        (*s)->handle = zymbench::Adapter();
        auto done = std::make_shared<zymwlan::discovery_callback>(
            [](const zymwlan::discovery_completion &) {});
        (*s)->discover(done, nullptr, 0);
        zymsim_complete_discovery(nullptr, 0);
        zymsim_drain();
        return s;
    }();
    return *state;
}

uint32_t PeerCount(ZymWlanHandle *handle)
{
    ZymWlanDiscoveredDeviceList *list = nullptr;
    if (ZymWlanCreateDiscoveredDeviceList(handle, 0, &list) != ZymWlanSuccess)
        return 0;
    ZymWlanDiscoveredDevice device{};
    device.size = sizeof device;
    uint32_t count = 0;
    while (ZymWlanDiscoveredDeviceListEnum(list, &device, count) == ZymWlanSuccess)
        count++;
    ZymWlanDestroyDiscoveredDeviceList(list);
    return count;
}

/* The same calls with nothing kept or compared. */
__attribute__((noinline)) void BaselineRound(ZymWlanHandle *handle)
{
    ZymWlanDiscoveredDeviceList *list = nullptr;
    if (ZymWlanCreateDiscoveredDeviceList(handle, 0, &list) != ZymWlanSuccess)
        return;
    ZymWlanDiscoveredDevice device{};
    device.size = sizeof device;
    ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
    for (uint32_t i = 0; ZymWlanDiscoveredDeviceListEnum(list, &device, i) == ZymWlanSuccess; i++) {
        ZymWlanIeListParams params{};
        params.size = sizeof params;
        params.filters = filters;
        params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
        params.peerAddress = device.deviceAddress;
        ZymWlanIeInfoList *ies = nullptr;
        if (ZymWlanCreateIeInfoList(handle, &params, &ies) != ZymWlanSuccess)
            continue;
        ZymWlanIeEntry entry{};
        entry.size = sizeof entry;
        for (uint32_t j = 0; ZymWlanGetIeInfoListEnum(ies, &entry, j) == ZymWlanSuccess; j++)
            benchmark::DoNotOptimize(entry.dataLength);
        ZymWlanDestroyIeInfoList(ies);
    }
    ZymWlanDestroyDiscoveredDeviceList(list);
}

/* operator new calls per round of `round`, once warm. */
template <class Round>
double NewsPerRound(Round &&round)
{
    const int rounds = 16;
    round();
    uint64_t before = news.load();
    for (int i = 0; i < rounds; i++)
        round();
    return (double)(news.load() - before) / rounds;
}

/* allocs_per_call: what the watcher allocates per unchanged peer beyond what
 * its C calls do (the simulator behind them allocates too). */
void BM_WatcherRound(benchmark::State &state)
{
    ZymWlanHandle *handle = Shared()->handle;
    zymwlan::detail::watch_state watcher(Shared(), [](const zymwlan::watch_event &) {}, {});
    watcher.read_round(); /* every peer added */
    uint32_t peers = PeerCount(handle);
    double calls = NewsPerRound([handle] {
        zymsim_trace_clear();
        BaselineRound(handle);
    });
    double rounds = NewsPerRound([&watcher] {
        zymsim_trace_clear();
        watcher.read_round();
    });
    for (auto _ : state) {
        zymsim_trace_clear();
        if (watcher.read_round() != ZymWlanSuccess)
            state.SkipWithError("round failed");
    }
    state.counters["allocs_per_call"] = (rounds - calls) / (peers ? peers : 1);
    state.counters["entries"] = peers;
}
BENCHMARK(BM_WatcherRound)->Apply(zymbench::FixedIterations);

void BM_WatcherRoundBaseline(benchmark::State &state)
{
    ZymWlanHandle *handle = Shared()->handle;
    for (auto _ : state) {
        zymsim_trace_clear();
        BaselineRound(handle);
    }
    state.counters["entries"] = PeerCount(handle);
}
BENCHMARK(BM_WatcherRoundBaseline)->Apply(zymbench::FixedIterations);

}  // namespace

BENCHMARK_MAIN();

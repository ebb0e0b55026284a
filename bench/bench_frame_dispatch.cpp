/* Event 72 from the notification callback to the application's frame
 * callback, against the least that dispatch must do: take and leave the
 * library lock and make one indirect call with a record built on the stack. */
#include <benchmark/benchmark.h>

#include "events/notification.h"
#include "support.h"

namespace {

using zymbench::Allocations;
using zymbench::CountAllocations;
using zymbench::FixedIterations;

const uint32_t kFrameLength = 64;

struct FrameFixture : zymbench::FrameEventFixture {
    FrameFixture() : FrameEventFixture(kFrameLength, zymbench::CountFrame, nullptr) {}
};

void BM_FrameDispatch(benchmark::State &state)
{
    FrameFixture f;
    uint64_t before = Allocations();
    for (auto _ : state)
        OnWlanNotification(&f.notification, &f.context);
    CountAllocations(state, "allocs_per_event", before);
}
BENCHMARK(BM_FrameDispatch)->Apply(FixedIterations);

void BM_FrameDispatchBaseline(benchmark::State &state)
{
    FrameFixture f;
    for (auto _ : state)
        zymbench::DispatchBaseline(&f.notification, f.handle.frameRxCallback,
                                   f.handle.frameRxContext);
}
BENCHMARK(BM_FrameDispatchBaseline)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();

/* Recording on: the cost on the calling thread of a received frame and of a
 * driver request, each beside the same path with recording off, and the
 * writer's sustained records per second.  The recording goes to a file that
 * is unlinked at once.  With ZYMWLAN_RECORD_RING in the environment the same
 * figures are the flight recorder's, its ring filled first so that each
 * record lets go of old ones, and BM_RingDump writes a dump of it. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "events/notification.h"
#include "record/flight.h"
#include "crossing/crossing.h"
#include "record/session.h"
#include "support.h"
#include "transport/variables.h"
#include "zymsim.h"

namespace {

using zymbench::FixedIterations;

const uint32_t kFrameLength = 64;
const int kWriterBatch = 1000;

std::string BenchPath(const char *what)
{
    return "/tmp/zymwlan-bench-" + std::to_string(getpid()) + what;
}

bool RingMode()
{
    const char *ring = std::getenv("ZYMWLAN_RECORD_RING");
    return ring && *ring;
}

void FillRing();

void EnsureRecording()
{
    static bool started = [] {
        std::string path = BenchPath(".pcapng");
        setenv("ZYMWLAN_RECORD", path.c_str(), 1);
        StartRecording();
        std::remove(path.c_str());
        if (RingMode())
            FillRing();
        return g_recording != 0;
    }();
    if (!started)
        std::abort();
}

/* Recording on while it lives (off for the baselines). */
struct RecordingState {
    explicit RecordingState(int on)
    {
        EnsureRecording(), g_recording = on;
    }
    ~RecordingState()
    {
        FlushRecording(), g_recording = 1;
    }
};

struct FrameFixture : zymbench::FrameEventFixture {
    FrameFixture() : FrameEventFixture(kFrameLength, zymbench::CountFrame, nullptr) {}
};

void FrameDispatch(benchmark::State &state, int recording)
{
    RecordingState on(recording);
    FrameFixture f;
    for (auto _ : state)
        OnWlanNotification(&f.notification, &f.context);
}

void BM_RecordedFrameDispatch(benchmark::State &state)
{
    FrameDispatch(state, 1);
}
BENCHMARK(BM_RecordedFrameDispatch)->Apply(FixedIterations);

void BM_RecordedFrameDispatchBaseline(benchmark::State &state)
{
    FrameDispatch(state, 0);
}
BENCHMARK(BM_RecordedFrameDispatchBaseline)->Apply(FixedIterations);

uint32_t AnswerAtOnce(void *, uint32_t, uint8_t *buffer, uint32_t size, uint32_t *bytesReturned)
{
    *bytesReturned = size < 20 ? size : 20;
    return ERROR_SUCCESS;
}

void QueryVariableLoop(benchmark::State &state, int recording)
{
    RecordingState on(recording);
    const InterfaceContext *context = zymbench::Adapter()->context;
    zymsim_set_responder(AnswerAtOnce, nullptr);
    for (auto _ : state) {
        uint32_t value = 0;
        if (QueryVariable(context, "p2p_dev", &value, sizeof value).kind != kResultOk)
            state.SkipWithError("QueryVariable failed");
        benchmark::DoNotOptimize(value);
    }
    zymsim_set_responder(nullptr, nullptr);
}

void BM_RecordedQueryVariable(benchmark::State &state)
{
    QueryVariableLoop(state, 1);
}
BENCHMARK(BM_RecordedQueryVariable)->Apply(FixedIterations);

void BM_RecordedQueryVariableBaseline(benchmark::State &state)
{
    QueryVariableLoop(state, 0);
}
BENCHMARK(BM_RecordedQueryVariableBaseline)->Apply(FixedIterations);

/* Notification records until the ring lets go of its oldest. */
void FillRing()
{
    FrameFixture f;
    while (DroppedRecords(RecordingQueue()) == 0)
        RecordNotification(&f.notification, nullptr, 0);
}

/* A dump of the full ring to a new file, removed after. */
void BM_RingDump(benchmark::State &state)
{
    RecordingState on(1);
    std::string path = BenchPath("-dump.pcapng");
    std::basic_string<WCHAR> wide(path.begin(), path.end());
    for (auto _ : state) {
        std::remove(path.c_str());
        if (WriteRingDump(RecordingQueue(), wide.c_str()))
            state.SkipWithError("the dump failed");
    }
    std::remove(path.c_str());
    state.counters["bytes"] = RecordingQueue()->capacity;
}
/* Only with ZYMWLAN_RECORD_RING set: a recording to a file has no ring. */
[[maybe_unused]] const bool kRingDumpRegistered =
    RingMode() &&
    benchmark::RegisterBenchmark("BM_RingDump", BM_RingDump)->Apply(FixedIterations)->UseRealTime();

/* Batches of notifications queued and then waited for until written. */
void BM_RecordWriter(benchmark::State &state)
{
    if (RingMode())
        return state.SkipWithError("nothing writes a ring");
    RecordingState on(1);
    FrameFixture f;
    for (auto _ : state) {
        for (int i = 0; i < kWriterBatch; i++)
            RecordNotification(&f.notification, nullptr, 0);
        FlushRecording();
    }
    state.counters["records_per_s"] = benchmark::Counter(
        kWriterBatch, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RecordWriter)->Apply(FixedIterations)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

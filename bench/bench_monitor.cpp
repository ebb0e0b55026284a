/* The monitor's capture path.  Its frame callback (stamp the frame, copy it
 * into the bounded queue) behind the library's dispatch, against the bare
 * dispatch baseline with the cheapest callback; and a burst of 100,000
 * frames from a simulated peer through the library, the queue and the pcap
 * writer on a thread of its own, as `zymwlan monitor --pcap` runs them. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "capture/frame_queue.h"
#include "capture/pcap.h"
#include "events/notification.h"
#include "support.h"
#include "zymsim.h"

namespace {

using zymbench::FixedIterations;

const uint32_t kFrameLength = 64;

void BM_MonitorFrameDispatch(benchmark::State &state)
{
    capture::FrameQueue queue((size_t)state.range(0));
    zymbench::FrameEventFixture f(kFrameLength, capture::QueueFrame, &queue);
    uint64_t before = zymbench::Allocations();
    size_t queued = 0;
    for (auto _ : state) {
        OnWlanNotification(&f.notification, &f.context);
        /* Emptying the queue is the monitor thread's work, not the callback's. */
        if (++queued == queue.capacity()) {
            state.PauseTiming();
            for (; queued; queued--)
                queue.Pop();
            state.ResumeTiming();
        }
    }
    zymbench::CountAllocations(state, "allocs_per_event", before);
    state.counters["dropped"] = (double)queue.dropped();
}
BENCHMARK(BM_MonitorFrameDispatch)
    ->Arg(capture::FrameQueue::kDefaultCapacity)
    ->Apply(FixedIterations);

void BM_MonitorFrameDispatchBaseline(benchmark::State &state)
{
    zymbench::FrameEventFixture f(kFrameLength, zymbench::CountFrame, nullptr);
    for (auto _ : state)
        zymbench::DispatchBaseline(&f.notification, f.handle.frameRxCallback,
                                   f.handle.frameRxContext);
}
BENCHMARK(BM_MonitorFrameDispatchBaseline)
    ->Arg(capture::FrameQueue::kDefaultCapacity)
    ->Apply(FixedIterations);

/* The monitor's thread on its own: take a 262-byte frame off a full queue,
 * stamp it and write it to the pcap file, per frame. */
void BM_MonitorPcapWrite(benchmark::State &state)
{
    const uint32_t frames = capture::FrameQueue::kDefaultCapacity;
    capture::FrameQueue queue(frames);
    std::vector<uint8_t> frame(262, 0x5a);
    const uint8_t peer[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01};
    ZymWlanFrameRxInfo info = {peer, 1, 16, frame.data(), (uint32_t)frame.size()};
    std::FILE *file = std::tmpfile();
    std::setvbuf(file, nullptr, _IONBF, 0); /* as the monitor: the writer holds the records */
    capture::PcapWriter writer(file);
    writer.Begin();
    for (auto _ : state) {
        state.PauseTiming();
        while (queue.Push(info)) {
        }
        state.ResumeTiming();
        while (capture::CapturedFrame *f = queue.Front()) {
            writer.Write(capture::UnixNanosNow(), f->data(), f->size());
            queue.Pop();
        }
        writer.Flush();
    }
    std::fclose(file);
    zymbench::CountSteps(state, frames);
}
BENCHMARK(BM_MonitorPcapWrite);

const uint32_t kBurstFrames = 100000;
/* The tablet of the built-in scenario; its frame 0 is a probe request. */
const uint8_t kBurstPeer[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01};

/* The monitor's own thread: frames off the queue into the pcap file until
 * `stop` is set and the queue is empty. */
uint64_t WriteCapture(capture::FrameQueue &queue, std::FILE *file, const std::atomic<bool> &stop)
{
    std::setvbuf(file, nullptr, _IONBF, 0); /* as the monitor: the writer holds the records */
    capture::PcapWriter writer(file);
    writer.Begin();
    uint64_t written = 0;
    for (;;) {
        while (capture::CapturedFrame *f = queue.Front()) {
            writer.Write(capture::UnixNanosNow(), f->data(), f->size());
            queue.Pop();
            written++;
        }
        writer.Flush();
        if (stop.load())
            break;
        queue.Wait(std::chrono::milliseconds(100));
    }
    return written;
}

/* Arg: the queue's capacity.  Counters: frames written to the file,
 * dropped at the queue, lost (sent, but neither: must be 0) and frames per
 * second from the first send to the last write. */
void BM_MonitorBurst(benchmark::State &state)
{
    ZymWlanHandle *handle = zymbench::Adapter();
    zymsim_set_periodic_frames(0);
    uint64_t written = 0, dropped = 0;
    double seconds = 0;
    for (auto _ : state) {
        capture::FrameQueue queue((size_t)state.range(0));
        std::FILE *file = std::tmpfile();
        std::atomic<bool> stop{false};
        RegisterForFrameRxNotifications(handle, capture::QueueFrame, &queue);
        auto start = std::chrono::steady_clock::now();
        uint64_t done = 0;
        std::thread writer([&] { done = WriteCapture(queue, file, stop); });
        for (uint32_t i = 0; i < kBurstFrames; i++)
            zymsim_send_peer_frame(kBurstPeer, 0);
        zymsim_drain();
        RegisterForFrameRxNotifications(handle, nullptr, nullptr);
        stop = true;
        writer.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        written += done;
        dropped += queue.dropped();
        std::fclose(file);
    }
    double runs = (double)state.iterations();
    state.counters["written"] = (double)written / runs;
    state.counters["dropped"] = (double)dropped / runs;
    state.counters["lost"] = ((double)kBurstFrames * runs - (double)(written + dropped)) / runs;
    state.counters["frames_per_s"] = (double)(written + dropped) / seconds;
}
BENCHMARK(BM_MonitorBurst)
    ->Arg(capture::FrameQueue::kDefaultCapacity)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

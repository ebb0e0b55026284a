#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "capture/frame_queue.h"
#include "capture/frame_time.h"

namespace {

TEST(FrameTime, IsoUtcWithMillisecondsCutNotRounded)
{
    const struct {
        int64_t nanos;
        const char *text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1798060483924999999LL, "2026-12-23T21:14:43.924Z"},
        {951782400000000000LL, "2000-02-29T00:00:00.000Z"},
        {4102444799999000000LL, "2099-12-31T23:59:59.999Z"},
        {4107542400000000000LL, "2100-03-01T00:00:00.000Z"}, /* 2100 has no 29 February */
        {1772323200000000000LL, "2026-03-01T00:00:00.000Z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(capture::IsoUtcTime(c.nanos), c.text) << c.nanos;
}

// A frame's time is when the callback queued it, not when the consumer took
// it: here 60 ms later, as when frames back up.
TEST(FrameTime, TakenWhenQueuedNotWhenTaken)
{
    capture::TickClock clock;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // some time to measure ticks by
    capture::FrameQueue queue(2);
    const uint8_t peer[6] = {2, 0xaa, 0xbb, 0xcc, 0xdd, 1};
    const uint8_t frame[24] = {0x40};
    int64_t before = capture::UnixNanosNow();
    ASSERT_TRUE(queue.Push({peer, 1, 16, frame, sizeof frame}));
    int64_t after = capture::UnixNanosNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    clock.Sample();
    int64_t stamped = clock.UnixNanos(queue.Front()->ticks);
    const int64_t slack = 5000000;  // 5 ms: the clocks' steps and this machine's load
    EXPECT_GE(stamped, before - slack);
    EXPECT_LE(stamped, after + slack);
}

}  // namespace

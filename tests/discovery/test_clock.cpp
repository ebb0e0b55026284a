/* The manual clock: a long discovery and periodic frames run in no wall
 * time, in order, the same way every run; waiting for the application. */
#include <atomic>
#include <thread>

#include "discovery_fixture.h"

using namespace zymtest;

namespace {

// Moves the simulator's clock by hand and checks what its timers have done at exact milliseconds,
// then checks zymsim_wait_for against an application on another thread. What falls due runs before
// zymsim_advance_clock returns, so the completions and the frame count can be read straight after
// it. The wait tests have no ready handle from their fixture, since opening one is what they wait
// for.
struct FrameCount {
    std::atomic<uint32_t> frames{0};
    static void ZYMWLAN_CALL Callback(void *context, const ZymWlanFrameRxInfo *)
    {
        static_cast<FrameCount *>(context)->frames++;
    }
};

/* A 30-second discovery and a peer that sends a probe request every 500 ms
 * (the built-in scenario's 02:aa:bb:cc:dd:01). */
const char kManualClock[] =
    R"({"clock": "manual", "adapter": {"discoveryDurationMs": 30000, "periodicFrames": true}})";

}  // namespace

TEST_F(DiscoveryTest, ManualClockRunsDiscoveryAndPeriodicFramesWhenAdvanced)
{
    FrameCount count;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCount::Callback, &count),
              ZymWlanSuccess);
    /* A load resets the driver's event mask: the registration's is put back. */
    uint8_t mask[16];
    // Has to be read after the registration and before the first load, or there would be nothing
    // to put back.
    zymsim_get_event_mask(mask);
    for (int run = 0; run < 100; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(PatchScenario(kManualClock));
        zymsim_set_event_mask(mask);
        ASSERT_EQ(zymsim_clock(), (uint32_t)ZYMSIM_CLOCK_MANUAL);
        count.frames = 0;
        completions.clear();
        ASSERT_EQ(Discover(), ZymWlanSuccess);

        ASSERT_EQ(zymsim_advance_clock(29999), 0);
        EXPECT_TRUE(completions.empty());
        EXPECT_EQ(zymsim_discovery_running(), 1);
        // One frame every 500 ms: 29999 / 500 gives 59 whole intervals. The last millisecond
        // brings both the sixtieth frame and the end of the discovery.
        EXPECT_EQ(count.frames, 59u);

        ASSERT_EQ(zymsim_advance_clock(1), 0);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].status, ZymWlanSuccess);
        EXPECT_EQ(completions[0].devices.size(), 3u);
        EXPECT_EQ(count.frames, 60u);
        EXPECT_EQ(zymsim_discovery_running(), 0);
    }
}

TEST_F(DiscoveryTest, SwitchingClocksKeepsEachTimersDelay)
{
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"discoveryDurationMs": 60000}})"));
    ASSERT_EQ(zymsim_clock(), (uint32_t)ZYMSIM_CLOCK_WALL);
    // Only the manual clock can be advanced; on the wall clock the call fails and leaves a
    // message.
    EXPECT_EQ(zymsim_advance_clock(1), -1);
    EXPECT_NE(std::string(zymsim_last_error()).find("wall clock"), std::string::npos);
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    ASSERT_EQ(zymsim_set_clock(ZYMSIM_CLOCK_MANUAL), 0);
    // The discovery began on the other clock, yet its delay still holds: 59000 of the 60000 ms
    // leave it running, and 1000 more complete it.
    ASSERT_EQ(zymsim_advance_clock(59000), 0);
    EXPECT_TRUE(completions.empty());
    ASSERT_EQ(zymsim_advance_clock(1000), 0);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(zymsim_set_clock(7), -1);
    /* A reset goes back to the starting scenario's clock. */
    zymsim_reset();
    EXPECT_EQ(zymsim_clock(), (uint32_t)ZYMSIM_CLOCK_WALL);
}

TEST(ClockScenario, RefusesAnUnknownClock)
{
    EXPECT_EQ(zymsim_check_scenario(R"({"clock": "fast"})"), -1);
    EXPECT_STREQ(zymsim_last_error(), "clock: expected \"wall\" or \"manual\", got \"fast\"");
}

class WaitTest : public SimTest {};

TEST_F(WaitTest, ReturnsOnceTheApplicationHasRegistered)
{
    // The last argument is the time to wait in ms, and 0 just asks. The answer is 1 when the
    // condition holds, 0 when the time ran out and -1 for a request that makes no sense.
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_REGISTERED, 0, 0), 0);
    ZymWlanHandle *handle = nullptr;
    std::thread app([&] {
        ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
        ASSERT_EQ(ZymWlanOpen(AdapterGuid().c_str(), &handle), ZymWlanSuccess);
    });
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_REGISTERED, 0, 60000), 1);
    // The thread writes the handle, and the wait can end before it has done so; only the join
    // makes the handle ready to use.
    app.join();
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_CLIENT_OPEN, 0, 0), 1);

    /* Bit 72 (received frames) is set only by a frame registration. */
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_EVENT_BIT, 72, 20), 0);
    FrameCount count;
    std::thread registration([&] {
        EXPECT_EQ(RegisterForFrameRxNotifications(handle, &FrameCount::Callback, &count),
                  ZymWlanSuccess);
    });
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_EVENT_BIT, 72, 60000), 1);
    registration.join();
    ZymWlanClose(handle);
    ZymWlanDeinitialize();
}

TEST_F(WaitTest, RefusesWhatItCannotWaitFor)
{
    EXPECT_EQ(zymsim_wait_for(0, 0, 0), -1);
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_DISCOVERY + 1, 0, 0), -1);
    // The mask has 16 bytes, so bits 0 to 127. Bit 127 is a valid question with the answer "not
    // set", while 128 is an error.
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_EVENT_BIT, 127, 0), 0);
    EXPECT_EQ(zymsim_wait_for(ZYMSIM_WAIT_EVENT_BIT, 128, 0), -1);
    EXPECT_NE(std::string(zymsim_last_error()).find("bits 0 to 127"), std::string::npos);
}

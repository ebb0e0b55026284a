/* The peer watcher on the manual clock: peers arrive, rename, leave and
 * return; failing starts and device lists; stop() from every side. */
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "zymtest.h"
#include "zymwlan.hpp"

using namespace zymtest;
using Kind = zymwlan::watch_event_kind;

namespace {

const uint8_t kPhone[6] = {0x02, 0x00, 0x5e, 0x00, 0x00, 0x01};

/* Discoveries of 30 s on the manual clock; the phone is in range. */
const char kScenario[] = R"({"clock": "manual",
  "adapter": {"discoveryDurationMs": 30000, "periodicFrames": false},
  "peers": [{"deviceAddress": "02:00:5e:00:00:01", "device": {"name": "Phone-A"}}]})";

std::string Peer(const char *address, const char *name)
{
    return std::string(R"({"deviceAddress": ")") + address + R"(", "device": {"name": ")" + name +
           R"(", "primaryDeviceType": "10-0050F204-5"}})";
}

/* An event as the test keeps it. */
struct Seen {
    Kind kind;
    std::string peer; /* address */
    std::string name;
    uint32_t changes = 0;
    std::error_code error;
    uint32_t lastError = 0;
    std::string call;
    long long retryMs = 0;
    zymwlan::stop_reason reason = zymwlan::stop_reason::requested;
};

class WatcherTest : public SimTest {
  protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_EQ(zymsim_load_scenario(kScenario), 0);
        adapter = zymwlan::adapter(zymsim_interface_guid());
        options.clock = [this] {
            return std::chrono::steady_clock::time_point() +
                   std::chrono::milliseconds(nowMs.load());
        };
    }
    void TearDown() override
    {
        watcher.reset();
        adapter = zymwlan::adapter();
        SimTest::TearDown();
    }

    void Start()
    {
        watcher = std::make_unique<zymwlan::peer_watcher>(
            adapter, [this](const zymwlan::watch_event &event) { Record(event); }, options);
    }

    void Record(const zymwlan::watch_event &event)
    {
        EXPECT_FALSE(zymwlan::in_library_callback());
        Seen seen{event.kind};
        if (event.peer) {
            seen.peer = zymwlan::to_string(event.peer->device_address);
            seen.name = event.peer->facts.name.value;
        }
        seen.changes = event.changes;
        seen.error = event.error;
        seen.lastError = event.last_error;
        seen.call = event.call ? event.call : "";
        seen.retryMs = event.retry_in.count();
        seen.reason = event.reason;
        if (inHandler)
            inHandler(event);
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(seen);
        arrived.notify_all();
    }

    /* Waits until the watcher has started its next discovery: every event
     * of the round before has been delivered by then. */
    void WaitForDiscovery()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!zymsim_discovery_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(zymsim_discovery_running(), 1);
    }

    /* Ends the running 30-second discovery, the watcher's clock moved by
     * `clockMs`, and waits for the next one. */
    void Round(uint32_t clockMs = 30000)
    {
        WaitForDiscovery();
        nowMs += clockMs;
        ASSERT_EQ(zymsim_advance_clock(30000), 0);
        WaitForDiscovery();
    }

    std::vector<Seen> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(events, {});
    }

    bool WaitForEvents(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(60), [&] { return events.size() >= n; });
    }

    zymwlan::adapter adapter;
    zymwlan::watch_options options;
    /* The watcher's clock: moved with the simulator's. */
    std::atomic<int64_t> nowMs{0};
    std::unique_ptr<zymwlan::peer_watcher> watcher;
    std::function<void(const zymwlan::watch_event &)> inHandler;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Seen> events;
};

}  // namespace

TEST_F(WatcherTest, PeersArriveRenameLeaveAndReturn)
{
    Start();
    Round();
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, Kind::added);
    EXPECT_EQ(seen[0].peer, "02:00:5e:00:00:01");
    EXPECT_EQ(seen[0].name, "Phone-A");
    EXPECT_EQ(seen[1].kind, Kind::enumeration_completed);

    /* A second peer comes; the first renames itself (and says a device type). */
    ASSERT_EQ(zymsim_add_peer(Peer("02:00:5e:00:00:02", "TV-B").c_str()), 0);
    ASSERT_EQ(zymsim_remove_peer(kPhone), 0);
    ASSERT_EQ(zymsim_add_peer(Peer("02:00:5e:00:00:01", "Phone-A2").c_str()), 0);
    Round();
    seen = Take();
    ASSERT_EQ(seen.size(), 2u); /* in the driver's order: the phone came back last */
    EXPECT_EQ(seen[0].kind, Kind::added);
    EXPECT_EQ(seen[0].name, "TV-B");
    EXPECT_EQ(seen[1].kind, Kind::updated);
    EXPECT_EQ(seen[1].name, "Phone-A2");
    EXPECT_EQ(seen[1].changes, zymwlan::peer_change::name | zymwlan::peer_change::device_types);

    Round(); /* nothing changed: nothing said */
    EXPECT_TRUE(Take().empty());

    /* The phone leaves at 90 s: it is removed once unseen for 60 s. */
    ASSERT_EQ(zymsim_set_peer_in_range(kPhone, 0), 0);
    Round();      /* 120 s */
    Round(29999); /* 149.999 s */
    EXPECT_TRUE(Take().empty());
    Round(1); /* 150 s */
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::removed);
    EXPECT_EQ(seen[0].name, "Phone-A2");

    ASSERT_EQ(zymsim_set_peer_in_range(kPhone, 1), 0);
    Round();
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::added);
    EXPECT_EQ(seen[0].peer, "02:00:5e:00:00:01");

    watcher->stop();
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::stopped);
    EXPECT_EQ(seen[0].reason, zymwlan::stop_reason::requested);
    EXPECT_FALSE(seen[0].error);
    /* The cancel asked for ends the pending discovery at once. */
    ASSERT_EQ(zymsim_advance_clock(5), 0);
    EXPECT_EQ(zymsim_discovery_running(), 0) << "the pending discovery is cancelled";
}

/* No expiry: a peer goes at the first round that does not see it, and one
 * seen in the round is never taken for gone. */
TEST_F(WatcherTest, ANoughtExpiryRemovesOnlyWhatTheRoundDidNotSee)
{
    options.expiry = std::chrono::milliseconds(0);
    Start();
    Round();
    Round();
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, Kind::added);
    EXPECT_EQ(seen[1].kind, Kind::enumeration_completed);
    ASSERT_EQ(zymsim_set_peer_in_range(kPhone, 0), 0);
    Round(0); /* the watcher's clock stands still: rounds, not times, tell */
    seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::removed);
}

TEST_F(WatcherTest, AFailingStartIsRetriedAfterABoundedDelay)
{
    ZymSimRule rule{};
    rule.match = ZYMSIM_MATCH_COMMAND;
    rule.commandCode = 0x0E050105u; /* discovery-start */
    rule.action = ZYMSIM_ACT_ERROR;
    rule.error = 31;
    rule.times = 3;
    ASSERT_EQ(zymsim_add_rule(&rule), 0);
    options.first_retry = std::chrono::milliseconds(1);
    options.max_retry = std::chrono::milliseconds(2);
    Start();
    Round();
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 5u);
    const long long delays[] = {1, 2, 2};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, Kind::discovery_failed);
        EXPECT_EQ(seen[i].error, zymwlan::status::failure);
        EXPECT_EQ(seen[i].lastError, 31u);
        EXPECT_EQ(seen[i].call, "ZymWlanDiscoverDevices");
        EXPECT_EQ(seen[i].retryMs, delays[i]);
    }
    EXPECT_EQ(seen[3].kind, Kind::added);
    EXPECT_EQ(seen[4].kind, Kind::enumeration_completed);
}

TEST_F(WatcherTest, AFailingDeviceListIsReportedAndTheNextRoundServes)
{
    options.first_retry = std::chrono::milliseconds(1);
    Start();
    ZymSimFault fault = Fault(1167);
    zymsim_fail_command(0x0E050106u, &fault); /* device-list */
    Round();
    Round();
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, Kind::discovery_failed);
    EXPECT_EQ(seen[0].call, "ZymWlanCreateDiscoveredDeviceList");
    EXPECT_EQ(seen[0].lastError, 1167u);
    EXPECT_EQ(seen[1].kind, Kind::added);
    EXPECT_EQ(seen[2].kind, Kind::enumeration_completed);
}

/* Stopped at the first of two peers: no event follows, and the round sends
 * nothing more (the second peer's IEs and signal are not read). */
TEST_F(WatcherTest, StopInsideTheHandlerEndsTheEventsAtOnce)
{
    ASSERT_EQ(zymsim_add_peer(Peer("02:00:5e:00:00:02", "TV-B").c_str()), 0);
    options.read_signal = true;
    std::atomic<uint32_t> requestsAtStop{0};
    inHandler = [&](const zymwlan::watch_event &) {
        requestsAtStop = zymsim_requests_made();
        watcher->stop();
    };
    Start();
    WaitForDiscovery();
    ASSERT_EQ(zymsim_advance_clock(30000), 0);
    ASSERT_TRUE(WaitForEvents(1));
    watcher.reset(); /* joins the thread */
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 1u) << "no event follows the one that stopped the watcher";
    EXPECT_EQ(seen[0].kind, Kind::added);
    EXPECT_EQ(zymsim_requests_made(), requestsAtStop.load()) << "a request after stop()";
}

TEST_F(WatcherTest, ACompletionAfterTheWatcherWentFindsNothingGone)
{
    ASSERT_TRUE(PatchScenario(R"({"clock": "manual", "adapter": {"discoveryDurationMs": 30000,
                                   "refuseDiscoveryCancel": true}})"));
    Start();
    WaitForDiscovery();
    watcher.reset();
    std::vector<Seen> seen = Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Kind::stopped);
    /* The refused cancel leaves the discovery running: it ends later, into
     * the context the watcher left with the adapter. */
    EXPECT_EQ(zymsim_discovery_running(), 1);
    ASSERT_EQ(zymsim_advance_clock(30000), 0);
    EXPECT_EQ(zymsim_discovery_running(), 0);
    EXPECT_TRUE(Take().empty());
}

/*
 * watch_test: a C++ application test on the test kit, beside app_test.  A
 * peer watcher (zymwlan.hpp) runs on app_test's scenario; the test moves
 * the kit's manual clock one 30-second discovery at a time, and between
 * rounds renames a peer and takes another out of range.  Each event is
 * printed and compared with what must come: the peers' arrival, the rename,
 * and the departure once the peer has been unseen for the watcher's expiry
 * of 60 seconds (measured on a clock that follows the kit's).
 *
 *   watch_test SCENARIO.json
 *
 * Exit status: 0 every event as expected, 1 otherwise, 2 usage or setup.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zymsim.h"
#include "zymwlan.hpp"

namespace {

const uint8_t kLinkedPeer[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
const uint8_t kProjector[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x03};
const uint32_t kDiscoveryMs = 30000;

std::atomic<int64_t> nowMs{0};
std::mutex mutex;
std::vector<std::string> lines;

std::string Name(const zymwlan::watched_peer &peer)
{
    return peer.facts.name.has_value() ? peer.facts.name.value
                                       : zymwlan::to_string(peer.device_address);
}

/* On the watcher's thread. */
void Record(const zymwlan::watch_event &event)
{
    std::string line;
    switch (event.kind) {
    case zymwlan::watch_event_kind::added:
        line = "+ " + Name(*event.peer);
        break;
    case zymwlan::watch_event_kind::updated:
        line = "~ " + Name(*event.peer) +
               (event.changes & zymwlan::peer_change::name ? " renamed" : "");
        break;
    case zymwlan::watch_event_kind::removed:
        line = "- " + Name(*event.peer);
        break;
    case zymwlan::watch_event_kind::enumeration_completed:
        line = "enumeration completed";
        break;
    case zymwlan::watch_event_kind::discovery_failed:
        line = std::string("failed: ") + event.call + ": " + event.error.message();
        break;
    case zymwlan::watch_event_kind::stopped:
        line = "stopped";
        break;
    }
    std::printf("     %s\n", line.c_str());
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
}

/* Waits until the watcher has started its next discovery: by then it has
 * reported everything of the round before. */
bool WaitForDiscovery()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!zymsim_discovery_running()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/* One round: the running discovery ends; the next one has started. */
bool Round()
{
    if (!WaitForDiscovery())
        return false;
    nowMs += kDiscoveryMs;
    return zymsim_advance_clock(kDiscoveryMs) == 0 && WaitForDiscovery();
}

int failures;

void Expect(const char *what, const std::vector<std::string> &expected)
{
    std::vector<std::string> got;
    {
        std::lock_guard<std::mutex> lock(mutex);
        got.swap(lines);
    }
    bool pass = got == expected;
    std::printf("%s %s\n", pass ? "ok  " : "FAIL", what);
    if (!pass) {
        for (const std::string &line : expected)
            std::printf("     expected: %s\n", line.c_str());
        failures++;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: watch_test SCENARIO.json\n");
        return 2;
    }
    if (zymsim_load_scenario_file(argv[1]) != 0) {
        std::fprintf(stderr, "watch_test: %s: %s\n", argv[1], zymsim_last_error());
        return 2;
    }
    std::error_code ec;
    zymwlan::adapter adapter(zymsim_interface_guid(), ec);
    if (ec) {
        std::fprintf(stderr, "watch_test: cannot open the simulated adapter: %s\n",
                     ec.message().c_str());
        return 2;
    }
    zymwlan::watch_options options;
    options.clock = [] {
        return std::chrono::steady_clock::time_point() + std::chrono::milliseconds(nowMs.load());
    };
    {
        zymwlan::peer_watcher watcher(adapter, Record, options);
        bool moved = Round();
        Expect("the peers in range arrive",
               {"+ Phone-A", "+ Meeting-Room-Projector", "enumeration completed"});
        zymsim_remove_peer(kProjector);
        zymsim_add_peer(
            R"({"deviceAddress": "02:00:5e:10:00:03", "device": {"name": "Board-Room"}})");
        moved = moved && Round();
        Expect("a peer renames itself", {"~ Board-Room renamed"});
        zymsim_set_peer_in_range(kLinkedPeer, 0);
        moved = moved && Round();
        Expect("a peer unseen for 30 s stays", {});
        moved = moved && Round();
        Expect("a peer unseen for 60 s leaves", {"- Phone-A"});
        if (!moved) {
            std::printf("FAIL the watcher did not start its next discovery\n");
            failures++;
        }
    }
    Expect("the watcher stops last", {"stopped"});
    if (failures) {
        std::printf("watch_test: %d check%s failed\n", failures, failures == 1 ? "" : "s");
        return 1;
    }
    std::printf("watch_test: all checks passed\n");
    return 0;
}

/*
 * peer_watch: prints Wi-Fi Direct peers by name as they come, change and
 * go, for a while, through the peer watcher of zymwlan.hpp.
 *
 *   peer_watch {INTERFACE-GUID} [SECONDS [EXPIRY]]
 *
 * It watches for SECONDS (default 60) and reports a peer gone once it has
 * been unseen for EXPIRY seconds (default 60).
 * Exit status: 0 done, 1 the adapter could not be opened, 2 usage.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "zymwlan.hpp"

/* The peer's name in its display form, or its address when it gives none. */
static std::string Name(const zymwlan::watched_peer &peer)
{
    if (peer.facts.name.has_value() && !peer.facts.name.value.empty())
        return peer.facts.name.value;
    return zymwlan::to_string(peer.device_address);
}

/* Runs on the watcher's thread, one event at a time. */
static void Print(const zymwlan::watch_event &event)
{
    using kind = zymwlan::watch_event_kind;
    switch (event.kind) {
    case kind::added:
        std::printf("+ %s (%s)\n", Name(*event.peer).c_str(),
                    zymwlan::to_string(event.peer->device_address).c_str());
        break;
    case kind::updated:
        std::printf("~ %s (%s)%s\n", Name(*event.peer).c_str(),
                    zymwlan::to_string(event.peer->device_address).c_str(),
                    event.changes & zymwlan::peer_change::name ? ": renamed" : "");
        break;
    case kind::removed:
        std::printf("- %s (%s)\n", Name(*event.peer).c_str(),
                    zymwlan::to_string(event.peer->device_address).c_str());
        break;
    case kind::enumeration_completed:
        std::printf("enumeration completed\n");
        break;
    case kind::discovery_failed:
        std::fprintf(stderr, "%s failed: %s (last error %u); retrying in %lld ms\n", event.call,
                     event.error.message().c_str(), (unsigned)event.last_error,
                     (long long)event.retry_in.count());
        break;
    case kind::stopped:
        std::printf("stopped\n");
        break;
    }
    std::fflush(stdout);
}

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: peer_watch {INTERFACE-GUID} [SECONDS [EXPIRY]]\n");
        return 2;
    }
    int seconds = argc >= 3 ? std::atoi(argv[2]) : 60;
    zymwlan::watch_options options;
    if (argc == 4)
        options.expiry = std::chrono::seconds(std::atoi(argv[3]));
    std::error_code ec;
    zymwlan::adapter adapter(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    zymwlan::peer_watcher watcher(adapter, Print, options);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    watcher.stop();
    return 0;
}

/* zymwlan discover --watch: the peer watcher of zymwlan.hpp on the run's
 * handle.  Its events come on the watcher's thread; this thread prints them
 * (a line each, or a JSON object each) and runs the action for them. */
#include "commands/discover_watch.h"

#include <condition_variable>
#include <iostream>
#include <mutex>
#include <vector>

#include "session/events.h"
#include "session/session.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "terminal/wait.h"
#include "text/text.h"
#include "zymwlan.hpp"

namespace cli {

namespace {

/* What a watcher event says, copied off its thread. */
struct WatchLine {
    std::string event; /* peer-added, peer-updated, peer-removed, ... */
    std::string peer;
    std::string name;
    std::vector<std::string> changes;
    std::string error;
};

const char *EventName(zymwlan::watch_event_kind kind)
{
    switch (kind) {
    case zymwlan::watch_event_kind::added:
        return "peer-added";
    case zymwlan::watch_event_kind::updated:
        return "peer-updated";
    case zymwlan::watch_event_kind::removed:
        return "peer-removed";
    case zymwlan::watch_event_kind::enumeration_completed:
        return "enumeration-completed";
    case zymwlan::watch_event_kind::discovery_failed:
        return "discovery-failed";
    case zymwlan::watch_event_kind::stopped:
        return "watch-stopped";
    }
    return "";
}

std::vector<std::string> ChangeNames(uint32_t changes)
{
    static const std::pair<uint32_t, const char *> names[] = {
        {zymwlan::peer_change::name, "name"},
        {zymwlan::peer_change::device_types, "device-types"},
        {zymwlan::peer_change::config_methods, "config-methods"},
        {zymwlan::peer_change::capabilities, "capabilities"},
        {zymwlan::peer_change::group, "group"},
        {zymwlan::peer_change::other_facts, "other-facts"},
        {zymwlan::peer_change::signal, "signal"},
    };
    std::vector<std::string> out;
    for (const auto &entry : names) {
        if (changes & entry.first)
            out.push_back(entry.second);
    }
    return out;
}

WatchLine LineOf(const zymwlan::watch_event &event)
{
    WatchLine line;
    line.event = EventName(event.kind);
    if (event.peer) {
        line.peer = zymwlan::to_string(event.peer->device_address);
        if (event.peer->facts.name.has_value())
            line.name = event.peer->facts.name.value;
    }
    line.changes = ChangeNames(event.changes);
    if (event.kind == zymwlan::watch_event_kind::discovery_failed)
        line.error = std::string(event.call) + " failed: " + event.error.message() +
                     ", retrying in " + std::to_string(event.retry_in.count()) + " ms";
    return line;
}

std::string Joined(const std::vector<std::string> &items, const char *separator)
{
    std::string out;
    for (const std::string &item : items)
        out += (out.empty() ? "" : separator) + item;
    return out;
}

std::string TextOf(const WatchLine &line)
{
    std::string text = line.peer;
    if (!line.name.empty())
        text += " " + JsonString(line.name);
    if (!line.changes.empty())
        text += " (" + Joined(line.changes, ", ") + ")";
    if (!line.error.empty())
        text += (text.empty() ? "" : " ") + line.error;
    return text;
}

std::string JsonOf(const WatchLine &line)
{
    std::string json = "{\"event\": " + JsonString(line.event);
    if (!line.peer.empty())
        json += ", \"peer\": " + JsonString(line.peer) + ", \"name\": " + JsonString(line.name);
    if (!line.changes.empty()) {
        std::vector<std::string> quoted;
        for (const std::string &change : line.changes)
            quoted.push_back(JsonString(change));
        json += ", \"changes\": [" + Joined(quoted, ", ") + "]";
    }
    if (!line.error.empty())
        json += ", \"error\": " + JsonString(line.error);
    return json + "}";
}

void Show(const Options &options, const WatchArgs &args, const WatchLine &line)
{
    std::string text = TextOf(line);
    if (options.json)
        std::cout << JsonOf(line) << "\n";
    else
        std::cout << line.event << (text.empty() ? "" : " " + text) << "\n";
    std::cout.flush();
    if (!args.action.empty())
        RunEventAction(
            args.action,
            {line.event,
             text,
             {{"PEER", line.peer}, {"NAME", line.name}, {"CHANGES", Joined(line.changes, ",")}}});
}

}  // namespace

int RunDiscoverWatch(const Options &options, const WatchArgs &args)
{
    Session session;
    if (int code = session.Open(options))
        return code;
    std::error_code ec;
    zymwlan::adapter adapter = zymwlan::adapter::borrow(session.handle(), ec);
    if (ec)
        return ReportError("the watch cannot start: " + ec.message(), kExitStatus);

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<WatchLine> pending;
    auto show = [&] {
        std::vector<WatchLine> lines;
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.swap(pending);
        }
        for (const WatchLine &line : lines)
            Show(options, args, line);
    };
    zymwlan::watch_options watch;
    watch.expiry = std::chrono::milliseconds((int64_t)(args.expiry * 1000));
    InstallInterruptHandler();
    {
        zymwlan::peer_watcher watcher(
            adapter,
            [&](const zymwlan::watch_event &event) {
                std::lock_guard<std::mutex> lock(mutex);
                pending.push_back(LineOf(event));
                wake.notify_all();
            },
            watch);
        std::unique_lock<std::mutex> lock(mutex);
        WaitFor(
            lock, wake, args.timeout, [] { return false; }, [&](double) { show(); });
        lock.unlock();
        watcher.stop(); /* its last event, watch-stopped, is queued by now */
    }
    show();
    return kExitOk;
}

}  // namespace cli

/* zymwlan discover: search for peer devices and print what was found. */
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "commands/command_table.h"
#include "commands/discover_watch.h"
#include "session/background.h"
#include "session/events.h"
#include "session/known_peers.h"
#include "session/peer_ies.h"
#include "text/text.h"
#include "platform/tool_platform.h"
#include "session/session.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "terminal/wait.h"
#include "text/parse.h"
#include "view/devices.h"

namespace cli {

namespace {

struct DiscoverArgs {
    std::string peer;
    uint32_t value = 0;
    double timeout = 30;
    bool background = false;
    bool watch = false;
    WatchArgs watching;
};

/* Filled by the completion callback on the notification thread. */
struct Outcome {
    // Guards the fields below. The callback writes them under it, and RunDiscover holds it from
    // the wait until the results are printed, except around the driver calls that cancel or close.
    std::mutex mutex;
    std::condition_variable wake;
    bool completed = false;
    ZymWlanStatus status = ZymWlanSuccess;
    ZymWlanStatus listStatus = ZymWlanSuccess;
    bool hasList = false;
    std::vector<DeviceRow> devices;
};

// The rows are read into a local vector before the lock is taken, so the command thread is not
// held up by the list walk. `completed` and the results change under one lock, so a waiter that
// sees the flag also sees the matching status and devices.
void ZYMWLAN_CALL OnCompletion(void *context, const ZymWlanDiscoverCompletion *completion)
{
    Outcome *outcome = static_cast<Outcome *>(context);
    ZymWlanStatus listStatus;
    std::vector<DeviceRow> devices = ReadDeviceList(completion->deviceList, listStatus);
    std::lock_guard<std::mutex> lock(outcome->mutex);
    outcome->completed = true;
    outcome->status = completion->status;
    outcome->listStatus = listStatus;
    outcome->hasList = completion->deviceList != nullptr;
    outcome->devices = devices;
    outcome->wake.notify_all();
}

/* The peers announced by name so far, as they come: from the driver's list
 * while the search runs, and from its end. */
class PeerAnnouncer {
  public:
    explicit PeerAnnouncer(bool show) : show_(show) {}
    void Announce(ZymWlanHandle *handle, const std::vector<DeviceRow> &devices)
    {
        for (const DeviceRow &row : devices) {
            std::string address = FormatAddress(row.address);
            if (!show_ || std::find(seen_.begin(), seen_.end(), address) != seen_.end())
                continue;
            seen_.push_back(address);
            std::string name = PeerName(handle, row);
            std::string shown = EscapeText(reinterpret_cast<const uint8_t *>(name.data()),
                                           name.size());
            std::cout << "found " << (name.empty() ? address : shown + " (" + address + ")")
                      << "\n";
            std::cout.flush();
        }
    }
    /* The driver's current list, read between waits. */
    void Poll(ZymWlanHandle *handle)
    {
        ZymWlanDiscoveredDeviceList *list = nullptr;
        if (!show_ || ZymWlanCreateDiscoveredDeviceList(handle, 0, &list) != ZymWlanSuccess)
            return;
        ZymWlanStatus status;
        std::vector<DeviceRow> devices = ReadDeviceList(list, status);
        ZymWlanDestroyDiscoveredDeviceList(list);
        Announce(handle, devices);
    }

  private:
    bool show_;
    // Addresses already printed, as text. They last for one run of the command, so a later
    // discover announces the same peers again.
    std::vector<std::string> seen_;
};

/* A discovery in the background: its peers and its end come as events. */
void ZYMWLAN_CALL OnBackgroundCompletion(void *, const ZymWlanDiscoverCompletion *completion)
{
    ZymWlanStatus listStatus;
    std::vector<DeviceRow> devices = ReadDeviceList(completion->deviceList, listStatus);
    RememberPeers(devices);
    for (const DeviceRow &row : devices)
        PostEvent(PeerFoundEvent(row));
    if (completion->status == ZymWlanCancelled)
        PostEvent({"discovery-cancelled", "", {}});
    else
        PostEvent({"discovery-completed",
                   std::to_string(devices.size()) + " peers",
                   {{"PEERS", std::to_string(devices.size())}}});
    BackgroundEnded();
}

void ShowProgress(double elapsed)
{
    // The index moves on ten times a second and wraps after four characters: 1.25 s gives 12 % 4 =
    // 0, the bar, and 1.35 s gives 13 % 4 = 1, the slash. The carriage return redraws the same
    // line, and stderr keeps it out of piped output.
    static const char kSpinner[] = "|/-\\";
    std::fprintf(stderr, "\rdiscovering %c %.1f s", kSpinner[(int)(elapsed * 10) % 4], elapsed);
    std::fflush(stderr);
}

void ClearProgress()
{
    // Overwrites the progress line with 30 blanks and returns to column 0. The line is about 20
    // characters at "12.3 s", so 30 leaves room for long waits.
    std::fprintf(stderr, "\r%30s\r", "");
    std::fflush(stderr);
}

// How long a cancelled search may take to call back before the handle is given up.
const double kCancelGraceSeconds = 5;
const double kPollSeconds = 0.5; /* how often the driver's list is read for new peers */

int RunDiscover(const Options &options, const DiscoverArgs &args)
{
    if (args.watch) {
        if (!args.peer.empty() || args.background)
            return ReportError("--watch searches for every peer, in the foreground: it takes "
                               "neither --peer nor --background",
                               kExitUsage);
        WatchArgs watching = args.watching;
        watching.timeout = args.timeout;
        return RunDiscoverWatch(options, watching);
    }
    uint8_t peer[6] = {};
    bool onePeer = !args.peer.empty();
    if (onePeer)
        ParseAddress(args.peer, peer); /* checked by the option */
    if (args.background && !InSession())
        return ReportError("--background is for a session (the prompt, or --script): its peers "
                           "come as events",
                           kExitUsage);
    /* The handle stays open after the command, so the callback may still be
     * returning when the command ends: the outcome lives for the run. */
    static Outcome outcome;
    {
        std::lock_guard<std::mutex> lock(outcome.mutex);
        outcome.completed = false;
        outcome.status = outcome.listStatus = ZymWlanSuccess;
        outcome.devices.clear();
    }
    Session session;
    if (int code = session.Open(options))
        return code;

    ZymWlanDiscoverParams params = {};
    params.size = sizeof params;
    params.peerAddress = onePeer ? peer : nullptr;
    params.discoveryCallback = args.background ? &OnBackgroundCompletion : &OnCompletion;
    params.discoveryContext = &outcome;
    params.discoverValue = args.value;
    InstallInterruptHandler();
    /* Before the start: its end may come before the call returns. */
    bool tracked = args.background && BackgroundStarted(session.handle(), args.timeout);
    ZymWlanStatus status = ZymWlanDiscoverDevices(session.handle(), &params);
    if (status != ZymWlanSuccess) {
        if (tracked)
            BackgroundEnded();
        return ReportStatus("ZymWlanDiscoverDevices", status);
    }
    if (args.background) {
        if (!options.json)
            std::cout << "discovery started; peers found and its end come as events\n";
        return kExitOk;
    }

    bool progress = platform::StderrIsTerminal() && !options.json;
    PeerAnnouncer announcer(!options.json);
    double polled = 0;
    ZymWlanHandle *handle = session.handle();
    auto tick = [&](double elapsed) {
        if (elapsed - polled >= kPollSeconds) {
            polled = elapsed;
            if (progress)
                ClearProgress();
            announcer.Poll(handle);
        }
        if (progress)
            ShowProgress(elapsed);
    };
    std::unique_lock<std::mutex> lock(outcome.mutex);
    auto completed = [] { return outcome.completed; };
    WaitEnd end = WaitFor(lock, outcome.wake, args.timeout, completed, tick);
    if (progress)
        ClearProgress();
    if (end != WaitEnd::Done) {
        if (!options.json)
            std::cerr << "zymwlan: "
                      << (end == WaitEnd::TimedOut ? "timed out"
                          : Terminated()           ? "terminated"
                                                   : "interrupted")
                      << ", cancelling the discovery\n";
        lock.unlock();
        status = ZymWlanDiscoverDevicesCancel(session.handle());
        lock.lock();
        if (status != ZymWlanSuccess && status != ZymWlanInvalidState) {
            lock.unlock();
            return ReportStatus("ZymWlanDiscoverDevicesCancel", status);
        }
        /* The driver still reports the end of a cancelled discovery. */
        outcome.wake.wait_for(lock, std::chrono::duration<double>(kCancelGraceSeconds), completed);
        if (!outcome.completed) {
            lock.unlock();
            session.Abandon(); /* no callback of the discovery comes after this */
            return ReportError("the discovery was cancelled, but the driver did not end it",
                               kExitTimeout);
        }
    }
    if (outcome.listStatus != ZymWlanSuccess)
        return ReportStatus("ZymWlanDiscoveredDeviceListEnum", outcome.listStatus);
    RememberPeers(outcome.devices);
    announcer.Announce(handle, outcome.devices);
    if (options.json) {
        std::cout << "{\"status\": "
                  << (outcome.status == ZymWlanCancelled ? "\"cancelled\"" : "\"completed\"")
                  << ", \"devices\": " << DevicesJson(outcome.devices) << "}\n";
    } else {
        if (outcome.status == ZymWlanCancelled)
            std::cout << "discovery cancelled; devices found so far:\n";
        PrintDevices(outcome.devices, false);
    }
    return end == WaitEnd::Done ? kExitOk : kExitTimeout;
}

}  // namespace

void AddDiscoverCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<DiscoverArgs>();
    CLI::App *discover = app.add_subcommand("discover",
                                            "Search for peer devices and list those found");
    discover
        ->add_option("--peer", args->peer,
                     "Search only for this device address, e.g. 02:11:22:33:44:55")
        ->type_name("ADDRESS")
        ->check(DeviceAddress());
    discover->add_option("--value", args->value, "Discover value passed to the driver unchanged")
        ->capture_default_str()
        ->transform(WholeNumber(0, 0xFFFFFFFFu));
    discover->add_option("--timeout", args->timeout, "Cancel the search after SECONDS (0: wait)")
        ->capture_default_str()
        ->transform(Seconds());
    discover->add_flag("--background", args->background,
                       "In a session: start the search and return; the peers found and its end\n"
                       "come as events ('events --help'), --timeout still cancels it, and the\n"
                       "session's end waits for it");
    discover->add_flag("--watch", args->watch,
                       "Keep discovering, and report peers as they come (peer-added), change\n"
                       "(peer-updated, with what changed) and go (peer-removed), one line\n"
                       "each (with --json one object each), until the timeout (0: Ctrl-C\n"
                       "or TERM); the timeout's default is then 0");
    discover
        ->add_option("--expiry", args->watching.expiry,
                     "With --watch: remove a peer unseen for SECONDS")
        ->capture_default_str()
        ->transform(Seconds());
    discover
        ->add_option("--action", args->watching.action,
                     "With --watch: run FILE for each event, as 'shell --action' does; the\n"
                     "peer is in ZYMWLAN_PEER, ZYMWLAN_NAME and ZYMWLAN_CHANGES")
        ->type_name("FILE")
        ->check(ProgramFile());
    discover->footer("Peers are shown by name as they come (\"found NAME (ADDRESS)\"), then the\n"
                     "table when the driver reports the search complete; Ctrl-C, TERM or the\n"
                     "timeout cancels it (exit code 3) and prints what the driver reported.\n"
                     "Examples:\n  zymwlan discover --timeout 10\n"
                     "  zymwlan discover --peer 02:11:22:33:44:55 --json\n"
                     "  zymwlan discover --watch --json --timeout 120");
    CLI::Option *timeout = discover->get_option("--timeout");
    discover->callback([&options, &run, args, timeout] {
        if (args->watch && timeout->count() == 0)
            args->timeout = 0; /* a watch runs until stopped */
        run = [&options, args] { return RunDiscover(options, *args); };
    });
}

}  // namespace cli

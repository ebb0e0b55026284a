/* zymwlan ies: the IEs that the adapter holds for one peer. */
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "session/device_list.h"
#include "session/peer_ies.h"
#include "session/session.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "terminal/wait.h"
#include "text/parse.h"
#include "text/text.h"
#include "view/decoded_view.h"

namespace cli {

namespace {

// Filters are kept as typed text and parsed in RunIes. `timeout` is in seconds and matters just
// with `discover`.
struct IesOptions {
    std::string peer;
    std::vector<std::string> filters;
    bool discover = false;
    bool raw = false;
    double timeout = 10;
};

// In an element with this id the first three data bytes are an OUI, which both printers split off.
const uint32_t kVendorSpecificId = 221;

// Splits at the first colon: "221:0x3" gives element id 221 and frame mask 3. Text without a
// colon, or an id above 255 such as "256:1", is refused. `out` may be partly written on failure,
// so callers must not use it then.
bool ParseFilter(const std::string &text, ZymWlanIeFilter &out)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    return ParseNumber(text.substr(0, colon), out.elementId) && out.elementId <= 255 &&
           ParseNumber(text.substr(colon + 1), out.frameMask);
}

/* Set by the completion callback on the notification thread. */
struct DiscoveryWait {
    std::mutex mutex;
    std::condition_variable wake;
    // Tells the end of the search apart from a spurious wake-up, and keeps an end that comes
    // before the wait begins.
    bool completed = false;
};

// Records just that the search ended. The device list in `completion` is not used, because RunIes
// asks the handle for a list of its own afterwards.
void ZYMWLAN_CALL OnDiscoveryDone(void *context, const ZymWlanDiscoverCompletion *completion)
{
    DiscoveryWait *wait = static_cast<DiscoveryWait *>(context);
    std::lock_guard<std::mutex> lock(wait->mutex);
    wait->completed = true;
    wait->wake.notify_all();
}

const double kCancelGraceSeconds = 5;

/* Runs a discovery for the peer and waits for its end; the timeout or
 * Ctrl-C cancels it and gives kExitTimeout. */
int RunDiscovery(ZymWlanHandle *handle, const uint8_t *peer, double timeout, DiscoveryWait &wait)
{
    ZymWlanDiscoverParams params = {};
    params.size = sizeof params;
    params.peerAddress = peer;
    params.discoveryCallback = OnDiscoveryDone;
    params.discoveryContext = &wait;
    // Must come before the search starts, so that Ctrl-C is turned into a cancel for its whole
    // length.
    InstallInterruptHandler();
    ZymWlanStatus status = ZymWlanDiscoverDevices(handle, &params);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanDiscoverDevices", status);
    std::unique_lock<std::mutex> lock(wait.mutex);
    auto completed = [&wait] { return wait.completed; };
    WaitEnd end = WaitFor(lock, wait.wake, timeout, completed);
    if (end == WaitEnd::Done)
        return kExitOk;
    // The callback needs this mutex, so it is released while the driver cancels and may call back.
    lock.unlock();
    ZymWlanDiscoverDevicesCancel(handle);
    lock.lock();
    // Neither this result nor that of the cancel changes the answer: the caller gets kExitTimeout
    // and closes the handle, whether or not the callback came in time.
    wait.wake.wait_for(lock, std::chrono::duration<double>(kCancelGraceSeconds), completed);
    return ReportError(end == WaitEnd::TimedOut ? "the discovery timed out" : "interrupted",
                       kExitTimeout);
}

const char *BlockName(int block)
{
    // Called just for entries with a non-zero block; zero marks an entry that has no block to
    // name.
    return block == 1 ? "device record block 1" : "device record block 2";
}

void PrintHead(size_t index, const IeEntry &e)
{
    // Written without a newline, as PrintText goes on with the block name or the raw data on the
    // same line. snprintf cuts an overlong head instead of running past the buffer.
    char head[80];
    std::snprintf(head, sizeof head, "  [%zu] id %u frames 0x%04x length %zu", index, e.elementId,
                  e.frameMask, e.data.size());
    std::cout << head;
}

void PrintText(const std::string &peer, const std::vector<IeEntry> &entries, bool raw)
{
    std::cout << "peer " << peer << ": " << entries.size()
              << (entries.size() == 1 ? " entry\n" : " entries\n");
    for (size_t i = 0; i < entries.size(); i++) {
        const IeEntry &e = entries[i];
        PrintHead(i, e);
        if (!raw) {
            std::cout << (e.block ? std::string(", ") + BlockName(e.block) : "") << "\n";
            // Decoded fields follow on their own lines, indented by six so that they stand under
            // the entry's head.
            PrintTree(std::cout, DecodedTree(IeEntrySource(e)), 6);
        } else if (e.elementId == kVendorSpecificId && e.data.size() >= 3) {
            std::cout << " oui " << FormatOui(e.data.data()) << " data "
                      << Hex(e.data.data() + 3, e.data.size() - 3) << "\n";
        } else {
            std::cout << " data " << Hex(e.data.data(), e.data.size()) << "\n";
        }
    }
}

void PrintJson(const std::string &peer, const std::vector<IeEntry> &entries, bool raw)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < entries.size(); i++) {
        const IeEntry &e = entries[i];
        // `data` holds the full bytes for each entry, so the `oui` and `vendorData` added below
        // repeat part of it in split form. The ordered type keeps the keys in the order written
        // here.
        nlohmann::ordered_json entry = {{"index", i},
                                        {"elementId", e.elementId},
                                        {"frameMask", e.frameMask},
                                        {"length", e.data.size()},
                                        {"data", Hex(e.data.data(), e.data.size())}};
        if (e.elementId == kVendorSpecificId && e.data.size() >= 3) {
            entry["oui"] = FormatOui(e.data.data());
            entry["vendorData"] = Hex(e.data.data() + 3, e.data.size() - 3);
        }
        // Left out when zero, so a reader of the JSON must treat `block` as optional.
        if (e.block)
            entry["block"] = e.block;
        // With --raw the decoded fields are dropped; the other keys stay the same.
        if (!raw)
            entry["fields"] = FieldJson(DecodedTree(IeEntrySource(e)));
        list.push_back(std::move(entry));
    }
    std::cout << JsonText({{"peer", peer}, {"entries", std::move(list)}}) << "\n";
}

/* The peer's row of the device list, if it is there. */
bool FindRow(ZymWlanDiscoveredDeviceList *devices, const uint8_t *peer, DeviceRow &out)
{
    // A failed list read is not reported apart: the peer then counts as not found unless its row
    // was among those returned.
    ZymWlanStatus status;
    for (const DeviceRow &row : ReadDeviceList(devices, status)) {
        if (std::equal(row.address, row.address + 6, peer)) {
            // Copied, because the rows are a temporary that ends with the loop. `out` is left
            // untouched when there is no match.
            out = row;
            return true;
        }
    }
    return false;
}

// Checks the address and filters first, so usage errors are reported before the adapter is opened.
// It then optionally runs a discovery, reads the entries, and prints them as text or JSON.
int RunIes(const Options &options, const IesOptions &ies)
{
    uint8_t peer[6];
    if (!ParseAddress(ies.peer, peer))
        return ReportError("bad peer address '" + ies.peer + "' (want 02:11:22:33:44:55)",
                           kExitUsage);
    std::vector<ZymWlanIeFilter> filters;
    for (const std::string &text : ies.filters) {
        ZymWlanIeFilter filter;
        if (!ParseFilter(text, filter))
            return ReportError("bad filter '" + text + "' (want ID:MASK, ID 0-255, e.g. 221:0x3)",
                               kExitUsage);
        filters.push_back(filter);
    }
    if (filters.size() > ZYMWLAN_MAX_IE_FILTERS)
        return ReportError("at most 16 filters take part", kExitUsage);
    // Filled in after the limit test, which therefore applies to the filters the user gave. With
    // none given, the default set asks for every IE.
    if (filters.empty())
        filters = AllPeerIeFilters();

    /* The handle stays open after the command, so the callback may still be
     * returning when the command ends: the wait lives for the run. */
    static DiscoveryWait wait;
    {
        // The static flag is still true after an earlier run in the same session, and would make
        // RunDiscovery return before the new search had ended.
        std::lock_guard<std::mutex> lock(wait.mutex);
        wait.completed = false;
    }
    Session session;
    if (int code = session.Open(options))
        return code;
    // Stays null without --discover. That tells ReadPeerIes that there is no list, and skips the
    // lookup and the destroy below.
    ZymWlanDiscoveredDeviceList *devices = nullptr;
    if (ies.discover) {
        if (int code = RunDiscovery(session.handle(), peer, ies.timeout, wait)) {
            /* The handle outlives this command: one whose discovery may not
             * have ended is closed, so that no callback finds `wait` gone. */
            session.Abandon();
            return code;
        }
        // Taken after the search has ended, so that it can hold what the search found.
        ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(session.handle(), 0, &devices);
        if (status != ZymWlanSuccess)
            return ReportStatus("ZymWlanCreateDiscoveredDeviceList", status);
    }

    DeviceRow row;
    // `row` has a meaning just when this is true, which is why a null pointer is passed on
    // otherwise.
    bool inList = devices && FindRow(devices, peer, row);
    std::vector<IeEntry> entries;
    ZymWlanStatus status = ReadPeerIes(session.handle(), peer, filters, devices,
                                       inList ? &row : nullptr, entries);
    // Destroyed before the status is tested, so the error return does not leak it. It must stay
    // alive through ReadPeerIes, and the entries printed later must not point into it.
    if (devices)
        ZymWlanDestroyDiscoveredDeviceList(devices);
    if (status != ZymWlanSuccess)
        return ReportStatus("reading the IEs of " + ies.peer, status);
    // Formatted from the parsed bytes, so the output has one spelling however the address was
    // typed.
    std::string address = FormatAddress(peer);
    if (options.json)
        PrintJson(address, entries, ies.raw);
    else
        PrintText(address, entries, ies.raw);
    return kExitOk;
}

}  // namespace

void AddIesCommand(CLI::App &app, Options &options, Command &run)
{
    // Shared ownership keeps the parsed values alive for the command, which runs after this
    // function has returned.
    auto ies = std::make_shared<IesOptions>();
    CLI::App *cmd = app.add_subcommand("ies", "Show the IEs that the adapter holds for a peer");
    cmd->add_option("PEER", ies->peer, "The peer's device address, e.g. 02:11:22:33:44:55")
        ->required()
        ->check(DeviceAddress());
    // Repeating the option appends to the vector. The ID:MASK form is not checked here but in
    // RunIes, which names the bad filter in its report.
    cmd->add_option("--filter", ies->filters,
                    "ID:MASK: element id and frame-kind bits wanted (repeatable, up to 16;\n"
                    "default 1:0xffffffff once and 221:0xffffffff 15 times: every IE)");
    cmd->add_flag("--raw", ies->raw, "Print each IE as hex instead of decoded fields");
    cmd->add_flag("--discover", ies->discover,
                  "Run a discovery first, so that the peer's device record blocks come first");
    cmd->add_option("--timeout", ies->timeout, "With --discover: cancel the search after SECONDS")
        ->capture_default_str()
        ->transform(Seconds());
    cmd->footer("Each IE is decoded: the device record blocks as P2P and WPS attributes,\n"
                "vendor-specific IEs by OUI (P2P, WPS, Wi-Fi Display), others by element id.\n"
                "Examples:\n  zymwlan ies 02:11:22:33:44:55 --filter 221:0x3 --filter 48:1\n"
                "  zymwlan ies 02:11:22:33:44:55 --discover --json\n"
                "  zymwlan ies 02:11:22:33:44:55 --raw");
    // The parser's callback just sets `run`. The inner lambda holds its own share of `ies` but
    // refers to the caller's `options`, so it sees their values at the time it runs.
    cmd->callback(
        [&options, &run, ies] { run = [&options, ies] { return RunIes(options, *ies); }; });
}

}  // namespace cli

/* zymwlan peers: the devices that the driver currently knows, with what
 * their device records and IEs say of them. */
#include <cstdio>
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "session/known_peers.h"
#include "session/peer_ies.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/text.h"
#include "view/decoded_view.h"
#include "view/devices.h"
#include "view/peer_facts.h"

namespace cli {

namespace {

// Lists the devices the driver knows, in one of three depths. RunPeers copies the driver's list
// into rows, releases the list and remembers the peers. It then prints addresses, prints the raw
// records, or builds a Peer for each row. For that last form GatherFacts combines the device
// record with the IEs read through the session handle, and PrintText or PrintJson shows the
// decoded result, so the session must stay open until the facts are gathered.
struct PeersArgs {
    bool raw = false;
    bool addresses = false;
};

// Pairs the raw record with its decoded text, because the JSON form prints both.
struct Peer {
    DeviceRow row;
    PeerText text;
};

/* What the peer says of itself, with a warning for what could not be read. */
PeerText GatherFacts(ZymWlanHandle *handle, const DeviceRow &row)
{
    ZymDecodePeerFacts facts;
    ZymWlanStatus status;
    ZymDecodeStatus decoded = ReadPeerFacts(handle, row, facts, status);
    /* ZymWlanInvalidState: the adapter holds no IEs for the peer. */
    if (status != ZymWlanSuccess && status != ZymWlanInvalidState) {
        std::cerr << "zymwlan: the IEs of " << FormatAddress(row.address) << " could not be read ("
                  << StatusName(status) << "); showing what its device record says\n";
    }
    if (decoded != ZymDecodeSuccess)
        std::cerr << "zymwlan: what " << FormatAddress(row.address) << " says could not be read ("
                  << ZymDecodeStatusName(decoded) << ")\n";
    return TextOf(facts);
}

// The result points into the argument when that is not empty, so the string must live until the
// text has been printed.
const char *Shown(const std::string &text)
{
    return text.empty() ? "-" : text.c_str();
}

void PrintText(const std::vector<Peer> &peers)
{
    if (peers.empty()) {
        std::cout << "no devices\n";
        return;
    }
    for (size_t i = 0; i < peers.size(); i++) {
        const Peer &p = peers[i];
        // A blank line goes before each device but the first, which leaves none at the end.
        std::printf("%s%s\n", i ? "\n" : "", FormatAddress(p.row.address).c_str());
        std::printf("  device name:         %s\n", Shown(p.text.deviceName));
        std::printf("  primary device type: %s\n", Shown(p.text.primaryDeviceType));
        std::printf("  config methods:      %s\n", Shown(p.text.configMethods));
        std::printf("  device capability:   %s\n", Shown(p.text.deviceCapability));
        std::printf("  group capability:    %s\n", Shown(p.text.groupCapability));
    }
    std::fflush(stdout);
}

void PrintJson(const std::vector<Peer> &peers)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Peer &p : peers) {
        const DeviceRow &r = p.row;
        list.push_back({{"address", FormatAddress(r.address)},
                        {"deviceName", p.text.deviceNameBytes},
                        {"deviceNameText", p.text.deviceNameDisplay},
                        {"primaryDeviceType", p.text.primaryDeviceType},
                        {"configMethods", p.text.configMethods},
                        {"deviceCapability", p.text.deviceCapability},
                        {"groupCapability", p.text.groupCapability},
                        {"deviceWord", r.deviceWord},
                        {"block1", Hex(r.block1.data(), r.block1.size())},
                        {"block2", Hex(r.block2.data(), r.block2.size())}});
    }
    std::cout << JsonText({{"devices", std::move(list)}}) << "\n";
}

int RunPeers(const Options &options, const PeersArgs &args)
{
    Session session;
    if (int code = session.Open(options))
        return code;
    ZymWlanDiscoveredDeviceList *list = nullptr;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(session.handle(), 0, &list);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanCreateDiscoveredDeviceList", status);
    std::vector<DeviceRow> devices = ReadDeviceList(list, status);
    // Released before the status is checked, so a failed enumeration frees the list as well; the
    // rows are used from here on.
    ZymWlanDestroyDiscoveredDeviceList(list);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanDiscoveredDeviceListEnum", status);
    RememberPeers(devices);
    // Both short forms return before GatherFacts, so they read no IEs. If both flags are given,
    // --addresses wins.
    if (args.addresses) {
        for (const DeviceRow &row : devices)
            std::cout << FormatAddress(row.address) << "\n";
        return kExitOk;
    }
    if (args.raw) {
        PrintDevices(devices, options.json);
        return kExitOk;
    }
    // All facts are gathered before any output, so warnings about single peers do not fall between
    // the printed devices.
    std::vector<Peer> peers;
    for (const DeviceRow &row : devices)
        peers.push_back({row, GatherFacts(session.handle(), row)});
    if (options.json)
        PrintJson(peers);
    else
        PrintText(peers);
    return kExitOk;
}

}  // namespace

void AddPeersCommand(CLI::App &app, Options &options, Command &run)
{
    // Held by the callback and by the stored command, so the flags outlive this function.
    auto args = std::make_shared<PeersArgs>();
    CLI::App *peers = app.add_subcommand("peers",
                                         "Show the devices that the driver currently knows");
    peers->add_flag("--raw", args->raw,
                    "The device records as they are: address, device word, block lengths");
    peers->add_flag("--addresses", args->addresses, "Only the device addresses, one a line");
    peers->footer("For each device: its name, primary device type, config methods and device\n"
                  "and group capability, from its device record and the IEs the adapter holds.\n"
                  "Examples:\n  zymwlan peers\n  zymwlan peers --json\n  zymwlan peers --raw");
    peers->callback(
        [&options, &run, args] { run = [&options, args] { return RunPeers(options, *args); }; });
}

}  // namespace cli

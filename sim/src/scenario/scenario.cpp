/* The built-in scenario, and what the platform derives from a scenario. */
#include "scenario/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/guid.h"

namespace zymsim {

const Scenario &DefaultScenario()
{
    // Built on the first call and kept for the life of the process. It is never deleted, so
    // references to it stay valid even during shutdown.
    static const Scenario *scenario = [] {
        Scenario *s = new Scenario;
        std::string error;
        // The built-in text goes through the same parser as a file. The function returns a
        // reference and has no way to report an error, so a failure ends the process.
        if (!ParseScenario(DefaultScenarioJson(), *s, error)) {
            std::fprintf(stderr, "zymsim: built-in scenario: %s\n", error.c_str());
            std::abort();
        }
        return s;
    }();
    return *scenario;
}

#ifdef ZYMSIM_TESTKIT
/* The test kit's driver never passes for the real adapter's. */
static const char kVersionSuffix[] = " (simulated)";
#else
static const char kVersionSuffix[] = "";
#endif

std::string DriverVersionText(const AdapterSpec &adapter)
{
    return adapter.version + kVersionSuffix;
}

bool LoadScenarioFile(const std::string &path, Scenario &out, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    /* Past the cap is enough for the reader to refuse the file. */
    std::string text;
    char chunk[16384];
    while (text.size() <= ZYMSIM_SCENARIO_MAX_BYTES) {
        file.read(chunk, sizeof chunk);
        text.append(chunk, (size_t)file.gcount());
        if (!file)
            break;
    }
    if (file.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return ParseScenario(text, out, error);
}

bool RulePeerKnown(const Rule &rule, const Surroundings &surroundings, std::string &error)
{
    // Rules with another action pass whatever their address holds. On success error is left
    // untouched.
    if (rule.action != ZYMSIM_ACT_PEER_RANGE || FindPeer(surroundings, rule.address))
        return true;
    error = FormatAddress(rule.address) + " is no peer of the scenario";
    return false;
}

const PeerSpec *FindPeer(const Surroundings &surroundings, const Address &address)
{
    for (const PeerSpec &peer : surroundings.peers) {
        // The result points into the peers vector, so adding or removing peers can invalidate it.
        if (peer.deviceAddress == address)
            return &peer;
    }
    return nullptr;
}

PeerSpec *FindPeer(Surroundings &surroundings, const Address &address)
{
    // The cast to const selects the other overload; without it this function would call itself
    // without end. Dropping const again is allowed because the caller passed a non-const object.
    return const_cast<PeerSpec *>(
        FindPeer(static_cast<const Surroundings &>(surroundings), address));
}

void MovePeers(Surroundings &surroundings, const std::vector<PeerMove> &moves)
{
    // Moves apply in order, so the last one for a peer wins. An address that no peer has is
    // skipped.
    for (const PeerMove &move : moves) {
        if (PeerSpec *peer = FindPeer(surroundings, move.address))
            peer->inRange = move.inRange;
    }
}

bool DescribePeer(PeerSpec &p, size_t &badFrame)
{
    if (!p.device)
        return true;
    const PeerDescription &d = *p.device;
    PeerIdentity who{p.deviceAddress, p.interfaceAddress};
    if (!p.block1Given)
        p.block1 = DescribedBlock1(d, who);
    if (!p.block2Given)
        p.block2 = DescribedBlock2(d);
    if (!p.iesGiven) {
        p.ies.clear();
        for (const DescribedIe &ie : DescribedIes(d, who))
            p.ies.push_back({221, ie.frameMask, ie.data});
    }
    for (size_t i = 0; i < p.frames.size(); i++) {
        FrameSpec &f = p.frames[i];
        if (!f.bodyGiven && !DescribedFrameBody(d, who, f.kind, f.dialogToken, f.body)) {
            badFrame = i;
            return false;
        }
    }
    return true;
}

const InterfaceSpec *FindInterface(const Surroundings &surroundings, const GUID &guid)
{
    for (const InterfaceSpec &i : surroundings.interfaces) {
        if (SameGuid(i.guid, guid))
            return &i;
    }
    return nullptr;
}

const GUID kWiFiDirectProperties = {
    0x1506935D, 0xE3E7, 0x450F, {0x86, 0x37, 0x82, 0x23, 0x3E, 0xBE, 0x5F, 0x6E}};

const std::optional<Bytes> *DeviceNodeProperty(const DeviceNodeSpec &node, const GUID &fmtid,
                                               uint32_t pid)
{
    // Null means that the key is none of these properties. A known property that the node lacks
    // gives a pointer to an empty optional instead, and callers must tell the two apart.
    if (!SameGuid(fmtid, kWiFiDirectProperties))
        return nullptr;
    switch (pid) {
    case kDeviceAddressProperty:
        return &node.deviceAddress;
    case kInterfaceAddressProperty:
        return &node.interfaceAddress;
    case kInterfaceGuidProperty:
        return &node.interfaceGuid;
    default:
        return nullptr;
    }
}

std::vector<DeviceNodeSpec> DeviceNodes(const Surroundings &surroundings)
{
    // Works on a copy, so nodes made for connected peers never enter the scenario's own list, and
    // a later change of connected shows up at the next call.
    std::vector<DeviceNodeSpec> nodes = surroundings.deviceNodes;
    for (const PeerSpec &peer : surroundings.peers) {
        if (!peer.connected)
            continue;
        DeviceNodeSpec node;
        node.deviceAddress = Bytes(peer.deviceAddress.begin(), peer.deviceAddress.end());
        node.interfaceAddress = Bytes(peer.interfaceAddress.begin(), peer.interfaceAddress.end());
        // A connected peer without a serving interface still gets a node, with its interfaceGuid
        // property absent.
        if (peer.servingInterface)
            node.interfaceGuid = GuidBytes(*peer.servingInterface);
        nodes.push_back(node);
    }
    return nodes;
}

}  // namespace zymsim

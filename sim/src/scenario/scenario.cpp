/* The built-in scenario, and what the platform derives from a scenario. */
#include "scenario/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/guid.h"

namespace zymsim {

const Scenario &DefaultScenario()
{
    static const Scenario *scenario = [] {
        Scenario *s = new Scenario;
        std::string error;
        if (!ParseScenario(DefaultScenarioJson(), *s, error)) {
            std::fprintf(stderr, "zymsim: built-in scenario: %s\n", error.c_str());
            std::abort();
        }
        return s;
    }();
    return *scenario;
}

bool LoadScenarioFile(const std::string &path, Scenario &out, std::string &error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScenario(text.str(), out, error);
}

const PeerSpec *FindPeer(const Scenario &scenario, const Address &address)
{
    for (const PeerSpec &peer : scenario.peers) {
        if (peer.deviceAddress == address)
            return &peer;
    }
    return nullptr;
}

PeerSpec *FindPeer(Scenario &scenario, const Address &address)
{
    return const_cast<PeerSpec *>(FindPeer(static_cast<const Scenario &>(scenario), address));
}

void MovePeers(Scenario &scenario, const std::vector<PeerMove> &moves)
{
    for (const PeerMove &move : moves) {
        if (PeerSpec *peer = FindPeer(scenario, move.address))
            peer->inRange = move.inRange;
    }
}

const InterfaceSpec *FindInterface(const Scenario &scenario, const GUID &guid)
{
    for (const InterfaceSpec &i : scenario.interfaces) {
        if (SameGuid(i.guid, guid))
            return &i;
    }
    return nullptr;
}

std::vector<DeviceNodeSpec> DeviceNodes(const Scenario &scenario)
{
    std::vector<DeviceNodeSpec> nodes = scenario.deviceNodes;
    for (const PeerSpec &peer : scenario.peers) {
        if (!peer.connected)
            continue;
        DeviceNodeSpec node;
        node.deviceAddress = Bytes(peer.deviceAddress.begin(), peer.deviceAddress.end());
        node.interfaceAddress = Bytes(peer.interfaceAddress.begin(), peer.interfaceAddress.end());
        if (peer.servingInterface)
            node.interfaceGuid = GuidBytes(*peer.servingInterface);
        nodes.push_back(node);
    }
    return nodes;
}

}  // namespace zymsim

/* What a scenario leaves out, filled in so that the platform stays
 * consistent; what cannot be filled in is refused with its path.  What a
 * scenario spells out is taken as given, so that it can describe a broken
 * platform too. */
#include <algorithm>

#include "base/guid.h"
#include "scenario/scenario.h"

namespace zymsim {

namespace {

/* The local Wi-Fi Direct interface that serves connected peers by default. */
const char kLocalP2pName[] = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
const uint8_t kAdapterMac[6] = {0x5a, 0x79, 0x6d, 0x00, 0x00, 0x01};
const uint8_t kLocalP2pMac[6] = {0x5a, 0x79, 0x6d, 0x00, 0x00, 0x02};
const uint32_t kLocalP2pIndex = 2;

std::string PeerPath(size_t index, const char *key)
{
    return "peers[" + std::to_string(index) + "]." + key;
}

/* The adapter's own interface and one local Wi-Fi Direct interface. */
std::vector<NetworkAdapterSpec> DefaultNetworkAdapters(const AdapterSpec &adapter)
{
    NetworkAdapterSpec own;
    own.name = FormatGuid(adapter.interfaceGuid);
    own.physicalAddress.assign(kAdapterMac, kAdapterMac + 6);
    NetworkAdapterSpec local;
    local.name = kLocalP2pName;
    local.physicalAddress.assign(kLocalP2pMac, kLocalP2pMac + 6);
    local.p2pIf = kLocalP2pIndex;
    return {own, local};
}

/* A local Wi-Fi Direct interface: it has a BSS configuration index. */
bool ServesPeers(const NetworkAdapterSpec &adapter, GUID *name)
{
    return adapter.p2pIf && ParseGuid(adapter.name, *name);
}

/* A connected peer that names no serving interface is served by the first
 * local Wi-Fi Direct interface.  One that names it is taken as given, even
 * when no adapter answers to it: that describes a broken platform. */
bool CompleteServingInterface(const Scenario &s, size_t index, PeerSpec &peer, std::string &error)
{
    if (peer.servingInterface)
        return true;
    GUID name;
    for (const NetworkAdapterSpec &a : s.surroundings.networkAdapters) {
        if (ServesPeers(a, &name)) {
            peer.servingInterface = name;
            return true;
        }
    }
    error = PeerPath(index, "servingInterface") +
            ": a connected peer needs a network adapter with a p2pIfIndex to serve it";
    return false;
}

}  // namespace

void CompleteInterfaceAddress(PeerSpec &peer)
{
    if (std::all_of(peer.interfaceAddress.begin(), peer.interfaceAddress.end(),
                    [](uint8_t b) { return b == 0; })) {
        peer.interfaceAddress = peer.deviceAddress;
        peer.interfaceAddress[5] ^= 0x80;
    }
}

bool CompleteScenario(Scenario &s, bool networkAdaptersGiven, std::string &error)
{
    if (s.adapter.version.empty()) {
        error = "adapter.version: the driver's version text must not be empty";
        return false;
    }
    size_t extra = DriverVersionText(s.adapter).size() - s.adapter.version.size();
    if (s.adapter.version.size() + extra > kVersionFieldSize) {
        error = "adapter.version: at most " + std::to_string(kVersionFieldSize - extra) +
                " bytes in UTF-8" +
                (extra ? " (the test kit's driver adds \" (simulated)\")" : "") + ", got " +
                std::to_string(s.adapter.version.size());
        return false;
    }
    if (!networkAdaptersGiven)
        s.surroundings.networkAdapters = DefaultNetworkAdapters(s.adapter);
    for (size_t i = 0; i < s.surroundings.peers.size(); i++) {
        PeerSpec &peer = s.surroundings.peers[i];
        if (peer.connected && !CompleteServingInterface(s, i, peer, error))
            return false;
    }
    return true;
}

}  // namespace zymsim

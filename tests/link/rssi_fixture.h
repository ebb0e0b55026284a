/* Scenarios for the signal-strength tests: device nodes, network adapters
 * and peers, each described by what the test needs of it. */
#ifndef LINK_RSSI_FIXTURE_H
#define LINK_RSSI_FIXTURE_H

#include "zymtest.h"

#include <string>
#include <vector>

namespace rssitest {

using zymtest::Bytes;

/* A device node; an empty property is absent. */
struct DeviceNode {
    bool present = true;
    Bytes deviceAddress;
    Bytes interfaceAddress;
    Bytes interfaceGuid; /* 16 bytes in memory layout */
};

/* A network adapter; bssIndex < 0: "p2p_if" does not know its address. */
struct NetworkAdapter {
    std::string name;
    Bytes address;
    int64_t bssIndex = -1;
};

/* A connected peer: the driver answers the RSSI command for its interface
 * address on the BSS configuration of the adapter that serves it. */
struct Peer {
    Bytes deviceAddress;
    Bytes interfaceAddress;
    std::string servingGuid; /* braced GUID text */
    int32_t rssi = -50;
    bool connected = true; /* connected peers have a device node of their own */
};

struct LinkScenario {
    std::vector<Peer> peers;
    std::vector<NetworkAdapter> adapters;
    std::vector<DeviceNode> extraNodes; /* enumerated before the peers' own nodes */
};

::testing::AssertionResult LoadLinkScenario(const LinkScenario &scenario);

/* GUID text → its 16 bytes in memory layout. */
Bytes GuidBytes(const std::string &text);

/* The usual case: one peer served by one GUID-named local adapter. */
extern const char kServingGuid[];
extern const Bytes kPeerDevice;
extern const Bytes kPeerInterface;
extern const Bytes kLocalAddress;
const uint32_t kBssIndex = 5;
LinkScenario OnePeer(int32_t rssi = -52);

}  // namespace rssitest

#endif

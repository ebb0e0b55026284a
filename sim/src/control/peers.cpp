/* Control of the peers, their frames and the discovery model (zymsim.h). */
#include <algorithm>
#include <cstring>

#include "control/last_error.h"
#include "driver/driver.h"
#include "notify/notify.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Adds, removes and changes the peers in the world's surroundings, sends their frames through the
// driver, and controls discovery. Peers are looked up by device address, which zymsim_add_peer
// keeps unique. Changes to the peer list or to the periodic setting are followed by a start of the
// periodic frames under the same lock.
static Address ToAddress(const uint8_t *bytes)
{
    Address a;
    std::memcpy(a.data(), bytes, a.size());
    return a;
}

// A null address finds no peer, so callers need only the one check for nullptr.
static PeerSpec *FindPeer(World &world, const uint8_t *address)
{
    return address ? zymsim::FindPeer(world.surroundings, ToAddress(address)) : nullptr;
}

int zymsim_add_peer(const char *peerJson)
{
    NoteControlCall();
    Scenario parsed;
    std::string error;
    // The text is wrapped as a one-peer scenario: {"a":1} becomes {"peers": [{"a":1}]}. Null gives
    // an empty list and "{..},{..}" gives two peers; the count check turns both away.
    std::string json = std::string("{\"peers\": [") + (peerJson ? peerJson : "") + "]}";
    if (!ParseScenario(json, parsed, error) || parsed.surroundings.peers.size() != 1) {
        // The error is empty when the text parsed but did not hold exactly one peer.
        SetLastErrorText(error.empty() ? "peer: expected one JSON object" : error);
        return -1;
    }
    WorldLock world;
    const PeerSpec &peer = parsed.surroundings.peers[0];
    std::vector<PeerSpec> &peers = world->surroundings.peers;
    if (zymsim::FindPeer(world->surroundings, peer.deviceAddress)) {
        SetLastErrorText("peer: device address " + FormatAddress(peer.deviceAddress) +
                         " is taken by a peer of the scenario");
        return -1;
    }
    peers.push_back(peer);
    Driver driver = DriverOf(*world);
    // Takes the address of the copy in the world's list, because `peer` belongs to `parsed` and
    // ends with this call.
    StartPeriodicFrames(driver, &peers.back());
    return 0;
}

int zymsim_remove_peer(const uint8_t address[6])
{
    NoteControlCall();
    if (!address)
        return -1;
    WorldLock world;
    return RemovePeer(*world, ToAddress(address)) ? 0 : -1;
}

int zymsim_set_peer_in_range(const uint8_t address[6], int inRange)
{
    NoteControlCall();
    WorldLock world;
    PeerSpec *peer = FindPeer(*world, address);
    if (!peer)
        return -1;
    peer->inRange = inRange != 0;
    return 0;
}

int zymsim_send_peer_frame(const uint8_t address[6], uint32_t frameIndex)
{
    NoteControlCall();
    if (!address)
        return -1;
    WorldLock world;
    Driver driver = DriverOf(*world);
    return SendPeerFrame(driver, ToAddress(address), frameIndex);
}

int32_t zymsim_get_peer_block(const uint8_t address[6], uint32_t block, uint8_t *out, uint32_t size)
{
    NoteControlCall();
    WorldLock world;
    const PeerSpec *peer = FindPeer(*world, address);
    if (!peer || (block != 1 && block != 2))
        return -1;
    const Bytes &bytes = block == 1 ? peer->block1 : peer->block2;
    // Copies at most `size` bytes but returns the full length: a 40-byte block read with size 16
    // copies 16 and returns 40. A null `out` just asks for the length.
    if (out)
        std::memcpy(out, bytes.data(), std::min<size_t>(size, bytes.size()));
    return (int32_t)bytes.size();
}

int zymsim_send_described_frame(const uint8_t address[6], const char *kind, uint32_t dialogToken)
{
    NoteControlCall();
    // The token is checked before it is narrowed to 8 bits, where 256 would turn into 0.
    if (!address || !kind || dialogToken > 255)
        return -1;
    WorldLock world;
    Driver driver = DriverOf(*world);
    return SendDescribedFrame(driver, ToAddress(address), kind, (uint8_t)dialogToken);
}

void zymsim_set_periodic_frames(int enabled)
{
    NoteControlCall();
    WorldLock world;
    Driver driver = DriverOf(*world);
    StopPeriodicFrames(driver);
    // Set between stop and start, so that the start already sees the new setting.
    world->driver.adapter.periodicFrames = enabled != 0;
    StartPeriodicFrames(driver, nullptr);
}

int zymsim_discovery_running(void)
{
    NoteControlCall();
    WorldLock world;
    return world->driver.discovery.running ? 1 : 0;
}

int zymsim_complete_discovery(const void *data, uint32_t length)
{
    NoteControlCall();
    WorldLock world;
    Driver driver = DriverOf(*world);
    return CompleteDiscoveryRun(driver, static_cast<const uint8_t *>(data), length) ? 1 : 0;
}

/* The driver's links: "p2p_if" maps a local interface address to its BSS
 * configuration, and the RSSI command reports a connected peer on one. */
#include <algorithm>
#include <cstring>

#include "base/guid.h"
#include "driver/driver.h"
#include "rules/commands.h"

namespace zymsim {

static const uint32_t kInterfaceReplySize = 20;
static const uint32_t kRssiAddressOffset = 4;

/* The local Wi-Fi Direct interface with this physical address. */
static const NetworkAdapterSpec *FindLocalInterface(const Driver &driver, const uint8_t *address)
{
    for (const NetworkAdapterSpec &a : driver.surroundings.networkAdapters) {
        if (a.p2pIf && a.physicalAddress.size() == 6 &&
            std::equal(a.physicalAddress.begin(), a.physicalAddress.end(), address))
            return &a;
    }
    return nullptr;
}

/* Parameter: the 6-byte local interface address.  Reply: the index, then
 * the address again and zeros. */
uint32_t GetP2pInterface(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (request.dataLength < 6)
        return ERROR_INVALID_PARAMETER;
    const NetworkAdapterSpec *local = FindLocalInterface(driver, request.data);
    if (!local)
        return ERROR_NOT_FOUND;
    AppendLe32(reply, *local->p2pIf);
    reply.insert(reply.end(), request.data, request.data + 6);
    reply.resize(kInterfaceReplySize, 0);
    return ERROR_SUCCESS;
}

/* The BSS configuration of the local adapter that serves a peer. */
static bool ServingIndex(const Driver &driver, const PeerSpec &peer, uint32_t *index)
{
    if (!peer.servingInterface)
        return false;
    for (const NetworkAdapterSpec &a : driver.surroundings.networkAdapters) {
        GUID name;
        if (a.p2pIf && ParseGuid(a.name, name) && SameGuid(name, *peer.servingInterface)) {
            *index = *a.p2pIf;
            return true;
        }
    }
    return false;
}

static const PeerSpec *FindConnectedPeer(const Driver &driver, uint32_t bssIndex,
                                         const uint8_t *interfaceAddress)
{
    for (const PeerSpec &peer : driver.surroundings.peers) {
        uint32_t index;
        if (peer.connected &&
            std::equal(peer.interfaceAddress.begin(), peer.interfaceAddress.end(),
                       interfaceAddress) &&
            ServingIndex(driver, peer, &index) && index == bssIndex)
            return &peer;
    }
    return nullptr;
}

/* A get on the peer's BSS configuration with the 12-byte payload {0, peer
 * interface address, 0}; the reply is the payload with the RSSI in word 0. */
uint32_t RssiCommand(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (request.isSet)
        return ERROR_NOT_SUPPORTED;
    if (request.dataLength < kRssiPayloadSize)
        return ERROR_INVALID_PARAMETER;
    const PeerSpec *peer = FindConnectedPeer(driver, request.parameter,
                                             request.data + kRssiAddressOffset);
    if (!peer)
        return ERROR_NOT_FOUND;
    reply.assign(request.data, request.data + kRssiPayloadSize);
    StoreLe32(reply.data(), (uint32_t)peer->rssi);
    return ERROR_SUCCESS;
}

}  // namespace zymsim

/* The IEs that the adapter holds for one peer, copied out of an IE list,
 * and how the tool decodes each of them. */
#ifndef ZYMWLAN_PEER_IES_H
#define ZYMWLAN_PEER_IES_H

#include <cstdint>
#include <string>
#include <vector>

#include "session/device_list.h"
#include "zymdecode.h"

namespace cli {

struct IeEntry {
    uint32_t elementId;
    uint32_t frameMask;
    std::vector<uint8_t> data;
    int block = 0; /* 1 or 2: the peer's device record block, else 0 */
};

/* Filters that reach every IE of the peer: element id 1 (the device record
 * blocks come under it), then ZymWlanFillIeFilters for vendor-specific IEs,
 * so that up to 15 of one frame kind each get a filter. */
std::vector<ZymWlanIeFilter> AllPeerIeFilters();

/* The entries of ZymWlanCreateIeInfoList for the peer, with `devices` (may
 * be NULL) as the device list.  Entries that are the peer's device record
 * blocks (`row`, when the peer is in the list) are marked as such. */
ZymWlanStatus ReadPeerIes(ZymWlanHandle *handle, const uint8_t *peer,
                          const std::vector<ZymWlanIeFilter> &filters,
                          ZymWlanDiscoveredDeviceList *devices, const DeviceRow *row,
                          std::vector<IeEntry> &out);

/* What the decoding library reads of an entry: block 1 as P2P attributes,
 * block 2 as WPS attributes, others as the element of their id.  It points
 * into `entry`. */
ZymDecodeSource IeEntrySource(const IeEntry &entry);
/* The device record's blocks as the decoding library reads them: its P2P
 * attributes, then its WPS attributes. */
std::vector<ZymDecodeSource> RecordSources(const DeviceRow &row);

/* What the peer says of itself: its device record's blocks, then every other
 * IE the adapter holds for it (AllPeerIeFilters), read by the decoding
 * library in one call.  `iesStatus` gets the status of reading the IEs
 * (ZymWlanInvalidState: the adapter holds none); the facts then come from
 * the device record alone. */
ZymDecodeStatus ReadPeerFacts(ZymWlanHandle *handle, const DeviceRow &row,
                              ZymDecodePeerFacts &facts, ZymWlanStatus &iesStatus);
/* The complete device name that ReadPeerFacts finds, or "". */
std::string PeerName(ZymWlanHandle *handle, const DeviceRow &row);

}  // namespace cli

#endif

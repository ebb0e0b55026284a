/* Peer IE data as the service extension answers them, and the vendor IEs
 * that the driver keeps in force. */
#ifndef ZYMSIM_IE_MODEL_H
#define ZYMSIM_IE_MODEL_H

#include <cstdint>
#include <vector>

#include "scenario/scenario.h"

namespace zymsim {

/* The IE info reply for a peer's records: 16-byte header (recordsLength at
 * offset 8), then one record each, data at offset 14, padded to 4 bytes. */
Bytes BuildIeReply(const std::vector<IeRecordSpec> &records);

struct VendorIe {
    uint32_t packetFlags = 0;
    uint8_t oui[3] = {0, 0, 0};
    Bytes data;
    bool operator==(const VendorIe &o) const;
};

/* Parses a "p2p_vndr_ie" value: an optional "del" block, then an optional
 * "add" block, each with at least one item; false for anything else. */
bool ParseVendorIeValue(const uint8_t *value, uint32_t length, std::vector<VendorIe> &deletes,
                        std::vector<VendorIe> &adds);

/* Removes the deleted IEs that are in force, then adds the new ones that
 * are not in force yet. */
void ApplyVendorIes(std::vector<VendorIe> &inForce, const std::vector<VendorIe> &deletes,
                    const std::vector<VendorIe> &adds);

}  // namespace zymsim

#endif

/* The simulator's model of peer IE data (answered by the service extension)
 * and of the vendor IEs in force (kept by the driver). */
#ifndef ZYMSIM_IE_MODEL_H
#define ZYMSIM_IE_MODEL_H

#include <cstdint>
#include <vector>

namespace zymsim {

struct IeRecordData {
    uint8_t elementId = 0;
    uint16_t frameMask = 0;
    std::vector<uint8_t> data;
};

/* The IE info reply for a peer's records: 16-byte header (recordsLength at
 * offset 8), then one record each, data at offset 14, padded to 4 bytes. */
std::vector<uint8_t> BuildIeReply(const std::vector<IeRecordData> &records);

/* What the control API asks of the next service answers. */
struct IeServiceControl {
    uint32_t growBytes = 0;      /* added after each armed probe */
    uint32_t growTimes = 0;
    uint32_t grownBytes = 0;     /* trailing bytes added so far */
    uint32_t overstateBy = 0;    /* 0: not armed */
    bool rawReply = false;
    std::vector<uint8_t> raw;
};

/* Checks the request header and IE query word by word.  Gives the offered
 * length and the peer address; false for a malformed request. */
bool DecodeIeRequest(const uint8_t *buffer, uint32_t inSize, uint32_t outSize,
                     uint32_t *offered, uint8_t peer[6]);

/* Answers a well-formed request with the reply data: writes them at offset
 * 28 when they fit the offered length (result 0), else leaves the query and
 * reports 234; the length word at offset 24 says how long the data are. */
uint32_t AnswerIeRequest(uint8_t *buffer, uint32_t offered, const std::vector<uint8_t> &reply,
                         IeServiceControl &control, uint32_t *bytesReturned);

struct VendorIe {
    uint32_t packetFlags = 0;
    uint8_t oui[3] = {0, 0, 0};
    std::vector<uint8_t> data;
    bool operator==(const VendorIe &o) const;
};

/* Parses a "p2p_vndr_ie" value: an optional "del" block, then an optional
 * "add" block, each with at least one item.  False for anything else. */
bool ParseVendorIeValue(const uint8_t *value, uint32_t length, std::vector<VendorIe> &deletes,
                        std::vector<VendorIe> &adds);

/* Removes the deleted IEs that are in force, then adds the new ones that
 * are not yet. */
void ApplyVendorIes(std::vector<VendorIe> &inForce, const std::vector<VendorIe> &deletes,
                    const std::vector<VendorIe> &adds);

}  // namespace zymsim

#endif

/* The driver's vendor IEs: the "p2p_vndr_ie" value parsed strictly, and the
 * set of IEs in force. */
#include <algorithm>
#include <cstring>

#include "ie_model.h"

namespace zymsim {

namespace {

const uint32_t kClass1Flags = 0x37u;
const uint32_t kClass2Flags = 0x1FF000u;

uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Packet flags name frames of exactly one class. */
bool ValidPacketFlags(uint32_t flags)
{
    // Zero has no bit outside either mask, so it would pass both tests below. A mix such as 0x1001
    // fails both, as each mask leaves the other class's bit over.
    if (flags == 0)
        return false;
    return (flags & ~kClass1Flags) == 0 || (flags & ~kClass2Flags) == 0;
}

bool ParseItem(const uint8_t *value, uint32_t length, uint32_t &pos, VendorIe &ie)
{
    // Callers keep pos at or below length, so the subtraction cannot wrap. Nine bytes are the six
    // before the OUI plus the OUI itself.
    if (length - pos < 9)
        return false;
    const uint8_t *item = value + pos;
    uint32_t ieLength = item[5];
    // The length byte counts the OUI and the data but not the six bytes before them. With 7 there,
    // 4 data bytes follow the OUI and pos moves on by 13.
    if (!ValidPacketFlags(Le32(item)) || item[4] != 0 || ieLength < 3 ||
        length - pos - 6 < ieLength)
        return false;
    ie.packetFlags = Le32(item);
    std::memcpy(ie.oui, item + 6, 3);
    ie.data.assign(item + 9, item + 6 + ieLength);
    pos += 6 + ieLength;
    return true;
}

/* One block with the given command text; false when the value does not
 * hold a well-formed one at pos. */
bool ParseBlock(const uint8_t *value, uint32_t length, uint32_t &pos, const char *command,
                std::vector<VendorIe> &items)
{
    if (length - pos < 8 || std::memcmp(value + pos, command, 4) != 0)
        return false;
    uint32_t count = Le32(value + pos + 4);
    pos += 8;
    if (count == 0)
        return false;
    // The count comes from the value and reserves nothing: each item uses up at least 9 bytes, so
    // an excessive count fails once the value runs out.
    for (uint32_t i = 0; i < count; i++) {
        VendorIe ie;
        if (!ParseItem(value, length, pos, ie))
            return false;
        items.push_back(ie);
    }
    return true;
}

bool StartsWith(const uint8_t *value, uint32_t length, uint32_t pos, const char *command)
{
    return length - pos >= 4 && std::memcmp(value + pos, command, 4) == 0;
}

}  // namespace

bool VendorIe::operator==(const VendorIe &o) const
{
    return packetFlags == o.packetFlags && std::memcmp(oui, o.oui, 3) == 0 && data == o.data;
}

bool ParseVendorIeValue(const uint8_t *value, uint32_t length, std::vector<VendorIe> &deletes,
                        std::vector<VendorIe> &adds)
{
    deletes.clear();
    adds.clear();
    uint32_t pos = 0;
    // Four bytes are compared, so the NUL after the command text must be there too. A missing
    // block leaves pos where it was.
    if (StartsWith(value, length, pos, "del") && !ParseBlock(value, length, pos, "del", deletes))
        return false;
    if (StartsWith(value, length, pos, "add") && !ParseBlock(value, length, pos, "add", adds))
        return false;
    // Leftover bytes make the value malformed, which also rejects an "add" block placed before a
    // "del" block. An empty value passes with both lists empty.
    return pos == length;
}

void ApplyVendorIes(std::vector<VendorIe> &inForce, const std::vector<VendorIe> &deletes,
                    const std::vector<VendorIe> &adds)
{
    // Deletes go first, so an IE named in both lists ends up in force, at the end of the order.
    for (const VendorIe &ie : deletes)
        inForce.erase(std::remove(inForce.begin(), inForce.end(), ie), inForce.end());
    for (const VendorIe &ie : adds) {
        if (std::find(inForce.begin(), inForce.end(), ie) == inForce.end())
            inForce.push_back(ie);
    }
}

}  // namespace zymsim

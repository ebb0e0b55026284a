/* The driver's vendor IEs: "p2p_vndr_ie" parsed strictly, and the set of
 * IEs in force.
 *
 * Value: an optional "del" block, then an optional "add" block.  Block:
 * "del\0" or "add\0", u32 item count (at least 1), the items back to back.
 * Item: u32 packet flags (class 1 in bits 0x37, class 2 in bits 0x1FF000,
 * never both), element id 0, length (3 + data bytes), OUI, data. */
#include <algorithm>
#include <cstring>

#include "driver/driver.h"

namespace zymsim {

static const uint32_t kItemHeaderSize = 9;
static const uint32_t kBlockHeaderSize = 8;

static bool ValidPacketFlags(uint32_t flags)
{
    const uint32_t class1 = 0x37u, class2 = 0x1FF000u;
    return flags != 0 && ((flags & ~class1) == 0 || (flags & ~class2) == 0);
}

static bool ParseItem(const uint8_t *value, uint32_t length, uint32_t &pos, VendorIe &ie)
{
    if (length - pos < kItemHeaderSize)
        return false;
    const uint8_t *item = value + pos;
    uint32_t ieLength = item[5];
    if (!ValidPacketFlags(LoadLe32(item)) || item[4] != 0 || ieLength < 3 ||
        length - pos - 6 < ieLength)
        return false;
    ie.packetFlags = LoadLe32(item);
    std::memcpy(ie.oui, item + 6, 3);
    ie.data.assign(item + kItemHeaderSize, item + 6 + ieLength);
    pos += 6 + ieLength;
    return true;
}

static bool StartsBlock(const uint8_t *value, uint32_t length, uint32_t pos, const char *command)
{
    return length - pos >= 4 && std::memcmp(value + pos, command, 4) == 0;
}

static bool ParseBlock(const uint8_t *value, uint32_t length, uint32_t &pos,
                       std::vector<VendorIe> &items)
{
    if (length - pos < kBlockHeaderSize)
        return false;
    uint32_t count = LoadLe32(value + pos + 4);
    pos += kBlockHeaderSize;
    if (count == 0)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        VendorIe ie;
        if (!ParseItem(value, length, pos, ie))
            return false;
        items.push_back(ie);
    }
    return true;
}

bool VendorIe::operator==(const VendorIe &o) const
{
    return packetFlags == o.packetFlags && std::memcmp(oui, o.oui, 3) == 0 && data == o.data;
}

/* Parses a "p2p_vndr_ie" value: an optional "del" block, then an optional
 * "add" block, each with at least one item; false for anything else. */
static bool ParseVendorIeValue(const uint8_t *value, uint32_t length,
                               std::vector<VendorIe> &deletes, std::vector<VendorIe> &adds)
{
    deletes.clear();
    adds.clear();
    uint32_t pos = 0;
    if (StartsBlock(value, length, pos, "del") && !ParseBlock(value, length, pos, deletes))
        return false;
    if (StartsBlock(value, length, pos, "add") && !ParseBlock(value, length, pos, adds))
        return false;
    return pos == length;
}

/* Removes the deleted IEs that are in force, then adds the new ones that
 * are not in force yet. */
static void ApplyVendorIes(std::vector<VendorIe> &inForce, const std::vector<VendorIe> &deletes,
                           const std::vector<VendorIe> &adds)
{
    for (const VendorIe &ie : deletes)
        inForce.erase(std::remove(inForce.begin(), inForce.end(), ie), inForce.end());
    for (const VendorIe &ie : adds) {
        if (std::find(inForce.begin(), inForce.end(), ie) == inForce.end())
            inForce.push_back(ie);
    }
}

/* A malformed value changes nothing. */
uint32_t SetVendorIes(Driver &driver, const DriverRequest &request)
{
    std::vector<VendorIe> deletes, adds;
    if (!ParseVendorIeValue(request.data, request.dataLength, deletes, adds))
        return ERROR_INVALID_PARAMETER;
    ApplyVendorIes(driver.state.vendorIes, deletes, adds);
    return ERROR_SUCCESS;
}

}  // namespace zymsim

/* Control of the IE service answers and a view of the vendor IEs in force
 * (zymsim.h). */
#include <algorithm>
#include <cstring>

#include "world.h"

using namespace zymsim;

// Stores how the IE service is to answer and copies out the vendor IEs the driver holds. The
// setters only write fields of world->ieService through a WorldLock, so a later call replaces what
// an earlier one set.
void zymsim_grow_ie_data(uint32_t bytes, uint32_t times)
{
    WorldLock world;
    world->ieService.growBytes = bytes;
    world->ieService.growTimes = times;
}

void zymsim_overstate_ie_reply(uint32_t extra)
{
    WorldLock world;
    world->ieService.overstateBy = extra;
}

void zymsim_set_ie_reply(const void *data, uint32_t length)
{
    WorldLock world;
    IeServiceControl &control = world->ieService;
    // The pointer decides, not the length: non-null data with length 0 gives an empty canned
    // reply, while null switches the canned reply off.
    control.cannedReply = data != nullptr;
    control.canned.clear();
    if (data)
        control.canned.assign((const uint8_t *)data, (const uint8_t *)data + length);
}

uint32_t zymsim_vendor_ie_count(void)
{
    WorldLock world;
    return (uint32_t)world->driver.vendorIes.size();
}

int zymsim_vendor_ie_get(uint32_t index, ZymSimVendorIe *out)
{
    WorldLock world;
    const std::vector<VendorIe> &inForce = world->driver.vendorIes;
    if (!out || index >= inForce.size())
        return -1;
    const VendorIe &ie = inForce[index];
    std::memset(out, 0, sizeof *out);
    out->packetFlags = ie.packetFlags;
    std::memcpy(out->oui, ie.oui, 3);
    // dataLength counts the bytes copied, so longer data is cut to the array in `out`.
    out->dataLength = (uint8_t)std::min<size_t>(ie.data.size(), sizeof out->data);
    std::memcpy(out->data, ie.data.data(), out->dataLength);
    return 0;
}

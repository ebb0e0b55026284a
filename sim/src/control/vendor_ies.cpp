/* A view of the vendor IEs in force (zymsim.h). */
#include <algorithm>
#include <cstring>

#include "world/world.h"

using namespace zymsim;

// Gives the number of vendor IEs the driver holds and copies one out by index. The lock is taken
// per call, so the list may change between count and get.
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
    // Longer data is cut to the array, and dataLength gives the bytes kept.
    out->dataLength = (uint8_t)std::min<size_t>(ie.data.size(), sizeof out->data);
    std::memcpy(out->data, ie.data.data(), out->dataLength);
    return 0;
}

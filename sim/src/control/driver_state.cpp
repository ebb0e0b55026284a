/* The driver's state as tests read and set it (zymsim.h): the event mask,
 * the retry settings and the vendor IEs in force. */
#include <algorithm>
#include <array>
#include <cstring>

#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

void zymsim_get_event_mask(uint8_t mask[16])
{
    NoteControlCall();
    WorldLock world;
    const std::array<uint8_t, 16> &inForce = world->driver.adapter.eventMask;
    std::copy(inForce.begin(), inForce.end(), mask);
}

void zymsim_set_event_mask(const uint8_t mask[16])
{
    NoteControlCall();
    WorldLock world;
    // Replaces the whole mask: to change one bit, read the mask with zymsim_get_event_mask, alter
    // it and pass all 16 bytes back.
    std::copy(mask, mask + 16, world->driver.adapter.eventMask.begin());
}

void zymsim_get_wme_tx_params(uint8_t table[24])
{
    NoteControlCall();
    WorldLock world;
    std::memcpy(table, world->driver.adapter.wmeTxParams.data(), 24);
}

int zymsim_get_tid_retry_limit(uint32_t tid)
{
    NoteControlCall();
    WorldLock world;
    const std::array<uint8_t, 8> &limits = world->driver.adapter.tidRetryLimits;
    // The int result keeps -1 apart from the stored limits, which run from 0 to 255; tid 7 is the
    // last valid one.
    return tid < limits.size() ? limits[tid] : -1;
}

void zymsim_set_tid_retry_limit(uint32_t tid, uint8_t limit)
{
    NoteControlCall();
    WorldLock world;
    std::array<uint8_t, 8> &limits = world->driver.adapter.tidRetryLimits;
    // A tid of 8 or more is ignored without a report; the getter answers -1 for it.
    if (tid < limits.size())
        limits[tid] = limit;
}

uint32_t zymsim_vendor_ie_count(void)
{
    NoteControlCall();
    WorldLock world;
    return (uint32_t)world->driver.vendorIes.size();
}

int zymsim_vendor_ie_get(uint32_t index, ZymSimVendorIe *out)
{
    NoteControlCall();
    WorldLock world;
    const std::vector<VendorIe> &inForce = world->driver.vendorIes;
    if (!out || index >= inForce.size())
        return -1;
    const VendorIe &ie = inForce[index];
    // Zeroed first, so that bytes of data beyond dataLength read as 0.
    std::memset(out, 0, sizeof *out);
    out->packetFlags = ie.packetFlags;
    std::memcpy(out->oui, ie.oui, 3);
    // Clamped to the room in out->data, which also bounds the memcpy below; a longer IE is cut
    // short.
    out->dataLength = (uint8_t)std::min<size_t>(ie.data.size(), sizeof out->data);
    std::memcpy(out->data, ie.data.data(), out->dataLength);
    return 0;
}

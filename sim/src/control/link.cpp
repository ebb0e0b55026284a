/* The control functions of the device and adapter lists, the RSSI reply and
 * the driver's retry state. */
#include <cstring>

#include "world.h"

using namespace zymsim;

namespace zymsim {

// Keeps a tally of calls per function name, and reads or sets the link and driver values that the
// other functions name. Each function takes its own WorldLock, and the setters overwrite the
// earlier value.
void CountApiCall(const char *function)
{
    WorldLock world;
    world->link.apiCalls[function]++;
}

}  // namespace zymsim

uint32_t zymsim_api_calls(const char *function)
{
    WorldLock world;
    auto it = world->link.apiCalls.find(function ? function : "");
    // The lookup goes through find, so asking about a function that was not counted gives 0 and
    // adds no entry.
    return it == world->link.apiCalls.end() ? 0 : it->second;
}

void zymsim_set_adapter_list_padding(uint32_t extra, uint32_t growth)
{
    WorldLock world;
    world->link.adapterListExtra = extra;
    world->link.adapterListGrowth = growth;
}

void zymsim_set_rssi_reply_length(uint32_t length)
{
    WorldLock world;
    world->link.rssiReplyLength = length;
}

void zymsim_get_wme_tx_params(uint8_t table[24])
{
    WorldLock world;
    std::memcpy(table, world->driver.wmeTxParams.data(), 24);
}

int zymsim_get_tid_retry_limit(uint32_t tid)
{
    WorldLock world;
    // A TID past the table gives -1; the setter ignores such a TID.
    return tid < world->driver.tidRetryLimits.size() ? world->driver.tidRetryLimits[tid] : -1;
}

void zymsim_set_tid_retry_limit(uint32_t tid, uint8_t limit)
{
    WorldLock world;
    if (tid < world->driver.tidRetryLimits.size())
        world->driver.tidRetryLimits[tid] = limit;
}

/* The count of platform function calls and the driver's retry state. */
#include <cstring>

#include "world/world.h"

using namespace zymsim;

uint32_t zymsim_api_calls(const char *function)
{
    WorldLock world;
    auto it = world->rules.calls.find(function ? function : "");
    return it == world->rules.calls.end() ? 0 : it->second;
}

void zymsim_get_wme_tx_params(uint8_t table[24])
{
    WorldLock world;
    std::memcpy(table, world->driver.adapter.wmeTxParams.data(), 24);
}

int zymsim_get_tid_retry_limit(uint32_t tid)
{
    WorldLock world;
    const std::array<uint8_t, 8> &limits = world->driver.adapter.tidRetryLimits;
    return tid < limits.size() ? limits[tid] : -1;
}

void zymsim_set_tid_retry_limit(uint32_t tid, uint8_t limit)
{
    WorldLock world;
    std::array<uint8_t, 8> &limits = world->driver.adapter.tidRetryLimits;
    if (tid < limits.size())
        limits[tid] = limit;
}

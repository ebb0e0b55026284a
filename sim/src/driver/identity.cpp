/* The driver's identity and its event mask: "ver", "p2p_dev", "event_msgs". */
#include "driver/driver.h"

namespace zymsim {

#ifdef ZYMSIM_TESTKIT
/* The test kit's driver never passes for the real adapter's. */
static const char kVersionSuffix[] = " (simulated)";
#else
static const char kVersionSuffix[] = "";
#endif

uint32_t GetVersion(World &world, const DriverRequest &request, Bytes &reply)
{
    const std::string version = world.scenario.adapter.version + kVersionSuffix;
    reply.assign(version.begin(), version.end());
    return ERROR_SUCCESS;
}

/* Only an adapter with a P2P device answers, with its BSS configuration index. */
uint32_t GetP2pDevice(World &world, const DriverRequest &request, Bytes &reply)
{
    const AdapterSpec &adapter = world.scenario.adapter;
    if (!adapter.hasP2pDevice)
        return ERROR_NOT_SUPPORTED;
    AppendLe32(reply, adapter.p2pDeviceIndex);
    return ERROR_SUCCESS;
}

uint32_t GetEventMask(World &world, const DriverRequest &request, Bytes &reply)
{
    return GetFixedValue(world.driver.eventMask, reply);
}

uint32_t SetEventMask(World &world, const DriverRequest &request)
{
    return SetFixedValue(world.driver.eventMask, request);
}

}  // namespace zymsim

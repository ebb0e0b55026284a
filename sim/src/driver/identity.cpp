/* The driver's identity: "ver" and "p2p_dev". */
#include "driver/driver.h"

namespace zymsim {

#ifdef ZYMSIM_TESTKIT
/* The test kit's driver never passes for the real adapter's. */
static const char kVersionSuffix[] = " (simulated)";
#else
static const char kVersionSuffix[] = "";
#endif

uint32_t GetVersion(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    const std::string version = driver.state.adapter.version + kVersionSuffix;
    reply.assign(version.begin(), version.end());
    return ERROR_SUCCESS;
}

/* Only an adapter with a P2P device answers, with its BSS configuration index. */
uint32_t GetP2pDevice(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    const AdapterSpec &adapter = driver.state.adapter;
    if (!adapter.hasP2pDevice)
        return ERROR_NOT_SUPPORTED;
    AppendLe32(reply, adapter.p2pDeviceIndex);
    return ERROR_SUCCESS;
}

}  // namespace zymsim

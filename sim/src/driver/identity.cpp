/* The driver's identity: "ver" and "p2p_dev". */
#include "driver/driver.h"

namespace zymsim {

/* The text with its NUL, as a driver writes it; a text that fills the
 * library's whole field has no room for the NUL. */
uint32_t GetVersion(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    const std::string version = DriverVersionText(driver.state.adapter);
    reply.assign(version.begin(), version.end());
    if (reply.size() < kVersionFieldSize)
        reply.push_back(0);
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

/* The driver's variables and commands: one row each.  Handlers are declared
 * in driver.h and defined in the file of what they serve. */
#include <vector>

#include "driver/driver.h"
#include "rules/commands.h"

namespace zymsim {

/* {name, get, set} */
static const DriverVariable kDriverVariables[] = {
    {"ver", GetVersion, nullptr},
    {"p2p_dev", GetP2pDevice, nullptr},
    {"event_msgs", GetEventMask, SetEventMask},
    {"ampdumac", GetAmpduMac, nullptr},
    {"wme_tx_params", GetWmeTxParams, SetWmeTxParams},
    {"ampdu_retry_limit_tid", GetTidRetryLimit, SetTidRetryLimit},
    {"p2p_if", GetP2pInterface, nullptr},
    {"p2p_vndr_ie", nullptr, SetVendorIes},
};

/* {code, handler}; rules name the codes (rules/commands.h) */
/* Never destroyed, as the notification thread may still answer during static destruction. */
static const std::vector<DriverCommand> &kDriverCommands = *new std::vector<DriverCommand>{
    {kCommandDiscoveryStart, StartDiscoveryCommand},
    {kCommandDeviceList, DeviceListCommand},
    {kCommandDiscoveryCancel, CancelDiscoveryCommand},
    {kCommandRssi, RssiCommand},
};

const DriverVariable *FindDriverVariable(const std::string &name)
{
    for (const DriverVariable &row : kDriverVariables) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const DriverCommand *FindDriverCommand(uint32_t code)
{
    for (const DriverCommand &row : kDriverCommands) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

}  // namespace zymsim

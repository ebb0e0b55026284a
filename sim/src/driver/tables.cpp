/* The driver's variables and commands: one row each.  Handlers are declared
 * in driver.h and defined in the file of what they serve. */
#include <vector>

#include "driver/driver.h"
#include "rules/commands.h"

namespace zymsim {

/* {name (zymsim.h), get, set} */
static const DriverVariable kDriverVariables[] = {
    {ZYMSIM_VARIABLE_VER, GetVersion, nullptr},
    {ZYMSIM_VARIABLE_P2P_DEV, GetP2pDevice, nullptr},
    {ZYMSIM_VARIABLE_EVENT_MSGS, GetEventMask, SetEventMask},
    {ZYMSIM_VARIABLE_AMPDUMAC, GetAmpduMac, nullptr},
    {ZYMSIM_VARIABLE_WME_TX_PARAMS, GetWmeTxParams, SetWmeTxParams},
    {ZYMSIM_VARIABLE_AMPDU_RETRY_LIMIT_TID, GetTidRetryLimit, SetTidRetryLimit},
    {ZYMSIM_VARIABLE_P2P_IF, GetP2pInterface, nullptr},
    {ZYMSIM_VARIABLE_P2P_VNDR_IE, nullptr, SetVendorIes},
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

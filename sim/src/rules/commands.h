/* The driver's commands (zymsim.h) by code and by the name that rules,
 * their descriptions and scenario JSON give them.  The driver's table
 * (driver/tables.cpp) answers these codes. */
#ifndef ZYMSIM_COMMANDS_H
#define ZYMSIM_COMMANDS_H

#include <cstdint>
#include <string>

#include "zymsim.h"

namespace zymsim {

const uint32_t kCommandDiscoveryStart = ZYMSIM_COMMAND_DISCOVERY_START;
const uint32_t kCommandDeviceList = ZYMSIM_COMMAND_DEVICE_LIST;
const uint32_t kCommandDiscoveryCancel = ZYMSIM_COMMAND_DISCOVERY_CANCEL;
const uint32_t kCommandRssi = ZYMSIM_COMMAND_RSSI;
/* The RSSI command's payload: the peer's address in, its signal out. */
const uint32_t kRssiPayloadSize = 12;

/* The command's name, or null for a code the driver does not know. */
const char *CommandName(uint32_t code);
/* False for a name that no command has. */
bool CommandByName(const std::string &name, uint32_t &code);

}  // namespace zymsim

#endif

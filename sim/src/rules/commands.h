/* The driver's commands by code and by the name that rules, their
 * descriptions and scenario JSON give them.  The driver's table
 * (driver/tables.cpp) answers these codes. */
#ifndef ZYMSIM_COMMANDS_H
#define ZYMSIM_COMMANDS_H

#include <cstdint>
#include <string>

namespace zymsim {

const uint32_t kCommandDiscoveryStart = 0x0E050105u;
const uint32_t kCommandDeviceList = 0x0E050106u;
const uint32_t kCommandDiscoveryCancel = 0x0E050112u;
const uint32_t kCommandRssi = 0xFFE4149Fu;
/* The RSSI command's payload: the peer's address in, its signal out. */
const uint32_t kRssiPayloadSize = 12;

/* The command's name, or null for a code the driver does not know. */
const char *CommandName(uint32_t code);
/* False for a name that no command has. */
bool CommandByName(const std::string &name, uint32_t &code);

}  // namespace zymsim

#endif

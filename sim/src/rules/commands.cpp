/*
 * Translates the driver's command codes to names and back through one table, so a new row serves
 * both directions. An unknown code gives null; an unknown name gives false and leaves `code` as it
 * was.
 */
#include "rules/commands.h"

namespace zymsim {

namespace {

struct CommandRow {
    uint32_t code;
    const char *name;
};

const CommandRow kCommands[] = {
    {kCommandDiscoveryStart, "discovery-start"},
    {kCommandDeviceList, "device-list"},
    {kCommandDiscoveryCancel, "discovery-cancel"},
    {kCommandRssi, "rssi"},
};

}  // namespace

const char *CommandName(uint32_t code)
{
    for (const CommandRow &row : kCommands) {
        if (row.code == code)
            return row.name;
    }
    return nullptr;
}

bool CommandByName(const std::string &name, uint32_t &code)
{
    for (const CommandRow &row : kCommands) {
        if (name == row.name) {
            code = row.code;
            return true;
        }
    }
    return false;
}

}  // namespace zymsim

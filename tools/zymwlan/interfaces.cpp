/* Choosing the wireless interface. */
#include "cli.h"
#include "sim_link.h"

namespace cli {

int ChooseInterface(const Options &options, std::string &guid)
{
    guid = options.interfaceGuid;
    if (guid.empty() && options.useSim)
        guid = SimulatedInterfaceGuid();
    if (guid.empty())
        return ReportError("no interface: give --interface {GUID}", kExitUsage);
    return kExitOk;
}

void AddInterfacesCommand(CLI::App &, Options &, Command &) {}

}  // namespace cli

/* zymwlan peers: the devices that the driver currently knows. */
#include "cli.h"

namespace cli {

static int RunPeers(const Options &options)
{
    Session session;
    if (int code = session.Open(options))
        return code;
    ZymWlanDiscoveredDeviceList *list = nullptr;
    ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(session.handle(), 0, &list);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanCreateDiscoveredDeviceList", status);
    // ReadDeviceList leaves its outcome in `status`, which is tested only after the list is
    // destroyed, so the list is released on failure too. The rows are printed after that and must
    // not point into it.
    std::vector<DeviceRow> devices = ReadDeviceList(list, status);
    ZymWlanDestroyDiscoveredDeviceList(list);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanDiscoveredDeviceListEnum", status);
    PrintDevices(devices, options.json);
    return kExitOk;
}

void AddPeersCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *peers = app.add_subcommand("peers", "List the devices that the driver currently knows");
    peers->footer("Examples:\n  zymwlan peers\n  zymwlan peers --json");
    // Parsing only stores the command in `run`; the adapter is opened when the caller runs it.
    peers->callback([&options, &run] { run = [&options] { return RunPeers(options); }; });
}

}  // namespace cli

/* zymwlan info: the driver's version text and whether there is a P2P device. */
#include <iostream>

#include "commands/commands.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/text.h"

namespace cli {

// Opens a session, asks the driver for its handle information and prints the version text and one
// flag bit, as text or JSON; parsing the subcommand merely stores this call in the shared Command.
static int RunInfo(const Options &options)
{
    Session session;
    if (int code = session.Open(options))
        return code;
    ZymWlanHandleInfoRecord info = {};
    // The record states its own size, so this is set before the call; the braces above have zeroed
    // the rest.
    info.size = sizeof info;
    ZymWlanStatus status = ZymWlanHandleInfo(session.handle(), &info);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanHandleInfo", status);
    std::string version = EscapeText(info.versionText, sizeof info.versionText);
    bool p2p = (info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE) != 0;
    if (options.json) {
        std::cout << "{\"version\": " << JsonString(version)
                  << ", \"p2pDevice\": " << (p2p ? "true" : "false") << "}\n";
    } else {
        std::cout << "driver version: " << version << "\n"
                  << "P2P device:     " << (p2p ? "yes" : "no") << "\n";
    }
    return kExitOk;
}

void AddInfoCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *info = app.add_subcommand(
        "info", "Show the driver version and whether the interface has a P2P device");
    info->footer("Examples:\n  zymwlan info\n  zymwlan --sim my-adapter.json info --json");
    // Options are captured by reference, so the stored call sees the values that parsing has put
    // there.
    info->callback([&options, &run] { run = [&options] { return RunInfo(options); }; });
}

}  // namespace cli

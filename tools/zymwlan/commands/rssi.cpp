/* zymwlan rssi: the signal strength of a connected peer. */
#include <iostream>

#include "commands/commands.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

// Opens a session, asks for one reading and turns each outcome into the exit code: a nonzero code
// from Open is passed on unchanged, a failed status goes through the report helpers, and a printed
// reading gives kExitOk.
static int RunRssi(const Options &options, const std::string &peer)
{
    uint8_t address[6];
    ParseAddress(peer, address); /* checked by the option */
    Session session;
    if (int code = session.Open(options))
        return code;
    int32_t rssi = 0;
    ZymWlanStatus status = ZymWlanGetRssi(session.handle(), address, &rssi);
    // Tested before the general failure, so that the user is told which address has no link and
    // not just which call failed.
    if (status == ZymWlanUnavailable)
        return ReportStatusMessage("no connected peer " + FormatAddress(address) +
                                       " (no device node or local adapter serves it)",
                                   status);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanGetRssi", status);
    if (options.json)
        std::cout << "{\"peer\": \"" << FormatAddress(address) << "\", \"rssi\": " << rssi << "}\n";
    else
        std::cout << FormatAddress(address) << " RSSI " << rssi << "\n";
    return kExitOk;
}

void AddRssiCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *rssi = app.add_subcommand("rssi", "Show the signal strength of a connected peer");
    auto peer = std::make_shared<std::string>();
    rssi->add_option("PEER", *peer, "The peer's device address, e.g. 02:11:22:33:44:55")
        ->required()
        ->type_name("ADDRESS")
        ->check(DeviceAddress());
    rssi->footer(
        "The peer needs a link to this system (a device node and a local adapter).\n"
        "Examples:\n  zymwlan rssi 02:11:22:33:44:55\n  zymwlan rssi 02:11:22:33:44:55 --json");
    // Parsing only stores the command in run. Both lambdas copy the shared pointer, so the address
    // string outlives this function; options is held by reference and must still exist when the
    // command runs.
    rssi->callback(
        [&options, &run, peer] { run = [&options, peer] { return RunRssi(options, *peer); }; });
}

}  // namespace cli

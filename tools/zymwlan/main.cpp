/* zymwlan: command-line access to the Wi-Fi Direct functions of the adapter. */
#include <iostream>

#include "cli.h"

int main(int argc, char **argv)
{
    CLI::App app{"zymwlan - Wi-Fi Direct functions of the ZYM wireless adapter"};
    app.require_subcommand(1);
    app.fallthrough();
    cli::Options options;
    std::string simScenario;
    app.add_option("--interface", options.interfaceGuid, "Wireless interface GUID, {xxxxxxxx-...}");
    CLI::Option *sim = app.add_option("--sim", simScenario,
                                      "Use the simulated adapter, with the built-in scenario or SCENARIO.json")
                           ->expected(0, 1);
    app.add_flag("--json", options.json, "Print JSON instead of text (any subcommand)");
    app.set_version_flag("--version", "zymwlan " ZYMWLAN_VERSION_STRING);
    app.footer("'zymwlan SUBCOMMAND --help' shows a subcommand's options and examples.\n"
               "Exit codes: 0 success, 1 the library returned a failure status, 2 usage error,\n"
               "3 a wait timed out or was interrupted, 4 the simulated adapter is unavailable.");

    cli::Command run;
    cli::AddInfoCommand(app, options, run);
    cli::AddMonitorCommand(app, options, run);
    cli::AddDiscoverCommand(app, options, run);
    cli::AddPeersCommand(app, options, run);
    cli::AddRssiCommand(app, options, run);
    cli::AddRetryCommand(app, options, run);
    cli::AddIesCommand(app, options, run);
    cli::AddVendorIeCommand(app, options, run);
    cli::AddScenarioCommand(app, options, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        int code = app.exit(e);
        return code == 0 ? 0 : cli::kExitUsage;
    }
    options.scenario = simScenario;
#ifdef _WIN32
    options.useSim = sim->count() > 0;
#else
    options.useSim = sim->count() > 0 || options.interfaceGuid.empty();
#endif
    return run ? run() : cli::kExitUsage;
}

/* The subcommands: each registers itself with the app (the table is in
 * command_table.cpp). */
#ifndef ZYMWLAN_COMMANDS_H
#define ZYMWLAN_COMMANDS_H

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "session/options.h"
#include "terminal/exit_codes.h"

namespace cli {

using Command = std::function<int()>; /* returns the exit code */
void AddInfoCommand(CLI::App &app, Options &options, Command &run);
void AddMonitorCommand(CLI::App &app, Options &options, Command &run);
void AddDecodeCommand(CLI::App &app, Options &options, Command &run);
/* The monitor as a capture source: pcapng to `path` and nothing else, until
 * TERM or Ctrl-C (exit 0) or a write fails. */
int RunMonitorCapture(const Options &options, const std::string &path);
void AddDiscoverCommand(CLI::App &app, Options &options, Command &run);
void AddPeersCommand(CLI::App &app, Options &options, Command &run);
void AddRssiCommand(CLI::App &app, Options &options, Command &run);
void AddRetryCommand(CLI::App &app, Options &options, Command &run);
void AddIesCommand(CLI::App &app, Options &options, Command &run);
void AddVendorIeCommand(CLI::App &app, Options &options, Command &run);
void AddInterfacesCommand(CLI::App &app, Options &options, Command &run);
void AddShellCommand(CLI::App &app, Options &options, Command &run);
void AddCompletionCommand(CLI::App &app, Options &options, Command &run);
void AddScenarioCommand(CLI::App &app, Options &options, Command &run);
void AddRecordCommand(CLI::App &app, Options &options, Command &run);
void AddSweepCommand(CLI::App &app, Options &options, Command &run);
void AddSendFrameCommand(CLI::App &app, Options &options, Command &run);
void AddEventsCommand(CLI::App &app, Options &options, Command &run);
void AddClockCommand(CLI::App &app, Options &options, Command &run);

}  // namespace cli

#endif

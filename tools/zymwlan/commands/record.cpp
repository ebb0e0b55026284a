/* zymwlan record FILE -- COMMAND...: runs a command (or --script FILE) with
 * the library recording to FILE (ZYMWLAN_RECORD, docs/recording.md). */
#include <iostream>

#include "commands/command_table.h"
#include "commands/commands.h"
#include "platform/tool_platform.h"
#include "session/session.h"
#include "terminal/exit_codes.h"
#include "terminal/report.h"

namespace cli {

namespace {

struct RecordArgs {
    std::string file;
    std::vector<std::string> command;
};

int RunRecord(const RecordArgs &args, Options &options)
{
    if (OpenHandle())
        return ReportError("record must come first: the library reads ZYMWLAN_RECORD once, "
                           "when it is first initialised",
                           kExitUsage);
    /* Looked at, not opened (a pipe would wait for a writer); the library
     * creates the file new. */
    if (platform::PathExists(args.file))
        return ReportError(args.file + " exists: a recording never replaces a file", kExitUsage);
    platform::SetEnvironment("ZYMWLAN_RECORD", args.file);
    int code = RunCommandLine(args.command, options, Where::Program);
    if (!platform::PathExists(args.file))
        Warn("nothing was recorded to " + args.file +
             " (the command did not use the library, or the library said why)");
    return code;
}

}  // namespace

void AddRecordCommand(CLI::App &app, Options &options, Command &run)
{
    static RecordArgs args;
    CLI::App *record = app.add_subcommand(
        "record", "Run a command (or --script FILE) with the library recording to a pcapng file");
    record->add_option("file", args.file, "The recording to create (never an existing file)")
        ->required()
        ->type_name("FILE");
    record->add_option("command", args.command, "The command line to run, after --")
        ->required()
        ->type_name("COMMAND");
    record->footer("Wireshark opens the recording; docs/recording.md describes it.\n"
                   "Examples:\n  zymwlan record session.pcapng -- discover\n"
                   "  zymwlan record session.pcapng -- --script commands.txt");
    record->callback([&options, &run] { run = [&options] { return RunRecord(args, options); }; });
}

}  // namespace cli

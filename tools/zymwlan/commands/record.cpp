/* zymwlan record FILE -- COMMAND...: runs a command (or --script FILE) with
 * the library recording to FILE (ZYMWLAN_RECORD, docs/recording.md).
 * zymwlan record --dump PID FILE: asks the flight recorder of process PID
 * (ZYMWLAN_RECORD_RING) to write what it keeps to FILE. */
#include <filesystem>
#include <iostream>
#include <system_error>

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
    int64_t dumpPid = -1;
};

const uint32_t kDumpWaitMs = 10000;

int RunDump(const RecordArgs &args)
{
    if (!args.command.empty())
        return ReportError("record --dump PID FILE takes no command", kExitUsage);
    /* Looked at, not opened; the library creates the file new, never
     * following a link.  Absolute: the other process has its own directory. */
    if (platform::PathExists(args.file))
        return ReportError(args.file + " exists: a dump never replaces a file", kExitUsage);
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(args.file),
                                                               failed);
    if (failed)
        return ReportError(args.file + ": " + failed.message(), kExitUsage);
    uint32_t error = 0;
    std::string why;
    std::string pid = std::to_string(args.dumpPid);
    if (!platform::RequestRecordingDump((uint32_t)args.dumpPid, absolute.u8string(), kDumpWaitMs,
                                        error, why))
        return ReportError(why, why.find("did not answer") != std::string::npos ? kExitTimeout
                                                                                : kExitStatus);
    if (error)
        return ReportError("process " + pid + " could not write " + args.file + ": " +
                               platform::ErrorText(error) + " (Windows error " +
                               std::to_string(error) + ")",
                           kExitOutput);
    std::cout << "process " << pid << " wrote its flight recording to " << args.file << "\n";
    return kExitOk;
}

int RunRecord(const RecordArgs &args, Options &options)
{
    if (args.dumpPid >= 0)
        return RunDump(args);
    if (args.command.empty())
        return ReportError("record FILE needs a command after --", kExitUsage);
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
        ->type_name("COMMAND");
    record
        ->add_option("--dump", args.dumpPid,
                     "Ask the flight recorder (ZYMWLAN_RECORD_RING) of process PID to write "
                     "what it keeps to FILE")
        ->type_name("PID")
        ->check(CLI::Range((int64_t)0, (int64_t)UINT32_MAX));
    record->footer("Wireshark opens the recording; docs/recording.md describes it.\n"
                   "Examples:\n  zymwlan record session.pcapng -- discover\n"
                   "  zymwlan record session.pcapng -- --script commands.txt\n"
                   "  zymwlan record --dump 4242 field.pcapng");
    record->callback([&options, &run] { run = [&options] { return RunRecord(args, options); }; });
}

}  // namespace cli

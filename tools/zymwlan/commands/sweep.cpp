/* zymwlan sweep -- COMMAND...: runs a program beside the test kit once clean,
 * then once per fault point of that run (ZYMSIM_FAULT, zymsim.h), and
 * judges how it took each. */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "commands/command_table.h"
#include "commands/commands.h"
#include "commands/fault_log.h"
#include "platform/tool_platform.h"
#include "terminal/exit_codes.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

struct SweepArgs {
    bool requests = false;
    bool allocations = false;
    double timeout = 30;
    uint32_t error = 31; /* ERROR_GEN_FAILURE */
    std::vector<uint32_t> accept;
    std::vector<std::string> command;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

/* One run of the program and what the kit logged of it. */
struct Run {
    platform::ProgramEnd end;
    bool logged = false; /* the kit wrote a log: it ran in the program */
    FaultLog log;
};

enum class Verdict {
    Passed,
    Failed,
    Crashed,
    Hung,
    Leaked
};

const char *VerdictName(Verdict verdict)
{
    static const char *const names[] = {"passed", "failed", "crashed", "hung", "leaked"};
    return names[(int)verdict];
}

std::string LogPath()
{
    std::random_device random;
    std::error_code ignored;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ignored);
    return (dir / ("zymwlan-sweep-" + std::to_string(random()) + ".log")).string();
}

Run RunOnce(const SweepArgs &args, const Environment &base, const std::string &fault)
{
    Run run;
    std::string log = LogPath();
    Environment env = base;
    env.emplace_back("ZYMSIM_FAULT_LOG", log);
    env.emplace_back("ZYMSIM_FAULT", fault);
    std::vector<std::string> rest(args.command.begin() + 1, args.command.end());
    run.end = platform::RunProgram(args.command[0], rest, env, (uint32_t)(args.timeout * 1000),
                                   Interrupted);
    run.logged = ReadFaultLog(log, run.log);
    std::error_code ignored;
    std::filesystem::remove(log, ignored);
    return run;
}

/* The kit ran and wrote no exit line: the program ended without passing
 * through exit (abort, _exit, a crash reported as an exit code). */
bool EndedAbruptly(const Run &run)
{
    return run.end.how == platform::ProgramEnd::Exited && run.logged && !run.log.ended;
}

/* Hung, crashed and leaked as the run shows them; failed for an exit code
 * outside `accepted`. */
Verdict Judge(const Run &run, const std::vector<uint32_t> &accepted)
{
    const platform::ProgramEnd &end = run.end;
    if (end.how == platform::ProgramEnd::TimedOut)
        return Verdict::Hung;
    if (end.how == platform::ProgramEnd::Signalled || platform::IsCrashCode(end.code) ||
        EndedAbruptly(run))
        return Verdict::Crashed;
    if (!run.log.outstanding.empty())
        return Verdict::Leaked;
    if (std::find(accepted.begin(), accepted.end(), end.code) == accepted.end())
        return Verdict::Failed;
    return Verdict::Passed;
}

std::string ResultText(const platform::ProgramEnd &end)
{
    switch (end.how) {
    case platform::ProgramEnd::Signalled:
        return "signal " + std::to_string(end.code);
    case platform::ProgramEnd::TimedOut:
        return "killed";
    default:
        if (platform::IsCrashCode(end.code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", (unsigned)end.code);
            return std::string("exit ") + hex;
        }
        return "exit " + std::to_string(end.code);
    }
}

std::string LeakText(const FaultLog &log)
{
    std::string text;
    for (const auto &count : log.outstanding)
        text += (text.empty() ? "" : ", ") + count.first + " " + std::to_string(count.second);
    return text;
}

void PrintPoint(const char *kind, uint32_t k, const std::string &name, const Run &run,
                Verdict verdict, bool json)
{
    if (json) {
        std::cout << "{\"k\": " << k;
        if (k)
            std::cout << ", \"" << kind << "\": " << JsonString(name);
        if (run.end.how == platform::ProgramEnd::Exited)
            std::cout << ", \"exit\": " << run.end.code;
        if (run.end.how == platform::ProgramEnd::Signalled)
            std::cout << ", \"signal\": " << run.end.code;
        if (EndedAbruptly(run))
            std::cout << ", \"exitLine\": false";
        std::cout << ", \"verdict\": \"" << VerdictName(verdict) << "\"";
        if (!run.log.outstanding.empty()) {
            std::cout << ", \"outstanding\": {";
            for (size_t i = 0; i < run.log.outstanding.size(); i++)
                std::cout << (i ? ", " : "") << JsonString(run.log.outstanding[i].first) << ": "
                          << run.log.outstanding[i].second;
            std::cout << "}";
        }
        std::cout << "}\n";
        return;
    }
    std::string shown = name.size() > 28 ? name.substr(0, 27) + "~" : name;
    std::string line = std::to_string(k);
    line.insert(0, line.size() < 5 ? 5 - line.size() : 0, ' ');
    line += "  " + shown + std::string(30 - shown.size(), ' ');
    std::string result = ResultText(run.end);
    line += result + std::string(result.size() < 12 ? 12 - result.size() : 1, ' ');
    line += VerdictName(verdict);
    if (EndedAbruptly(run))
        line += " (no exit line)";
    if (verdict == Verdict::Leaked)
        line += " (" + LeakText(run.log) + ")";
    std::cout << line << "\n";
}

/* Opted in to the kit (as a test), with the --sim scenario where given. */
Environment ChildEnvironment(const Options &options)
{
    Environment env;
    if (!options.scenario.empty())
        env.emplace_back("ZYMSIM_SCENARIO", options.scenario);
    else if (!std::getenv("ZYMSIM_SCENARIO") || !*std::getenv("ZYMSIM_SCENARIO"))
        env.emplace_back("ZYMSIM_SCENARIO", "builtin");
    return env;
}

int RunSweep(const SweepArgs &args, const Options &options)
{
    if (args.requests && args.allocations)
        return ReportError("--requests and --allocations exclude each other", kExitUsage);
    const char *kind = args.allocations ? "allocation" : "request";
    Environment env = ChildEnvironment(options);
    InstallInterruptHandler(); /* the run, in a group of its own, is killed first */
    Run clean = RunOnce(args, env, "");
    if (clean.end.how == platform::ProgramEnd::Stopped || Interrupted())
        return ReportError("interrupted", kExitTimeout);
    if (clean.end.how == platform::ProgramEnd::NotStarted)
        return ReportError(clean.end.error, kExitUsage);
    if (clean.end.how == platform::ProgramEnd::Lost)
        return ReportError(clean.end.error, kExitStatus);
    const std::vector<std::string> &points = args.allocations ? clean.log.allocations
                                                              : clean.log.requests;
    if (points.empty())
        Warn(args.command[0] + " made no " + kind +
             " beside the test kit (does it load the kit's library?)");
    std::vector<uint32_t> accepted = args.accept;
    accepted.push_back(1);
    accepted.push_back(clean.end.code);

    if (!options.json)
        std::cout << "    k  " << (args.allocations ? "allocation" : "request")
                  << std::string(args.allocations ? 20 : 23, ' ') << "result      verdict\n";
    Verdict cleanVerdict = Judge(clean, accepted);
    PrintPoint(kind, 0, "(clean run)", clean, cleanVerdict, options.json);
    uint32_t passed = 0;
    for (uint32_t k = 1; k <= points.size(); k++) {
        std::string fault = std::string(kind) + ":" + std::to_string(k);
        if (!args.allocations)
            fault += ":" + std::to_string(args.error);
        Run run = RunOnce(args, env, fault);
        if (run.end.how == platform::ProgramEnd::Stopped || Interrupted())
            return ReportError("interrupted", kExitTimeout);
        if (run.end.how == platform::ProgramEnd::NotStarted ||
            run.end.how == platform::ProgramEnd::Lost)
            return ReportError(run.end.error, kExitStatus); /* no verdict for it */
        Verdict verdict = Judge(run, accepted);
        passed += verdict == Verdict::Passed;
        PrintPoint(kind, k, points[k - 1], run, verdict, options.json);
    }
    if (!options.json)
        std::cout << points.size() << " " << kind << (points.size() == 1 ? "" : "s") << ": "
                  << passed << " passed\n";
    bool allPassed = cleanVerdict == Verdict::Passed && passed == points.size();
    return allPassed ? kExitOk : kExitStatus;
}

}  // namespace

void AddSweepCommand(CLI::App &app, Options &options, Command &run)
{
    static SweepArgs args;
    CLI::App *sweep = app.add_subcommand(
        "sweep", "Run a program beside the test kit once per fault point of a clean run");
    sweep->add_flag("--requests", args.requests,
                    "Fail each driver or service request in turn (the default)");
    sweep->add_flag("--allocations", args.allocations,
                    "Fail each heap or WLAN buffer allocation in turn");
    sweep
        ->add_option("--timeout", args.timeout,
                     "Kill a run after SECONDS and call it hung (0: wait)")
        ->capture_default_str()
        ->transform(Seconds())
        ->type_name("SECONDS");
    sweep->add_option("--error", args.error, "The Windows error a failed request gives")
        ->capture_default_str()
        ->transform(WholeNumber(1, 0xFFFFFFFFu))
        ->type_name("CODE");
    sweep
        ->add_option("--accept", args.accept,
                     "An exit code that also passes (besides 1 and the clean run's)")
        ->transform(WholeNumber(0, 0xFFFFFFFFu))
        ->type_name("CODE");
    sweep->add_option("command", args.command, "The program and its arguments, after --")
        ->required()
        ->type_name("COMMAND");
    sweep->footer(
        "The program runs with ZYMSIM_FAULT set to each point (docs: zymsim.h) and its\n"
        "output discarded.  A point passed when the program ended by itself with exit\n"
        "code 1, the clean run's or an --accept code, and the kit found nothing\n"
        "outstanding; else it crashed (a signal, a Windows crash code, or an end that\n"
        "skipped exit: the kit ran and wrote no exit line), hung (killed after\n"
        "--timeout), leaked (heap blocks, WLAN buffers, device lists or client\n"
        "handles left) or failed (another exit code).  The clean run is point 0.\n"
        "Each run has a process group (on Windows a job) of its own, killed when\n"
        "the run ends: nothing it started outlives it.\n"
        "Exit code 0 when every point passed, else 1 (also when a run cannot be\n"
        "started or waited for after the clean run, which ends the sweep); 3 when\n"
        "interrupted (Ctrl-C, TERM), the run under way killed first.\n"
        "Examples:\n  zymwlan sweep -- zymwlan info\n"
        "  zymwlan --json sweep --allocations --timeout 5 -- ./discover_peers {GUID} 200");
    sweep->callback([&options, &run] { run = [&options] { return RunSweep(args, options); }; });
}

}  // namespace cli

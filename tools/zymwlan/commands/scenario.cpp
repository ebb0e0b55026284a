/* zymwlan scenario: the built-in scenario of the simulated adapter, the
 * check of a scenario file, or a scenario made from a recording. */
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "platform/tool_platform.h"
#include "session/sim_link.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "text/text.h"

namespace cli {

// Prints nothing but the scenario text on standard output, so that the output can be redirected
// straight into a scenario file.
static int PrintDefaultScenario()
{
    std::string text, error;
    if (!SimDefaultScenario(text, error))
        return ReportError(error, kExitSimulator);
    std::cout << text << "\n";
    return kExitOk;
}

// With --json a bad file is a normal answer: the object is printed with "valid": false and the
// error, and only the exit code is that of a failure. Without it, a bad file is reported as an
// error that names the path.
static int CheckScenario(const std::string &path, const Options &options)
{
    std::string error;
    bool valid = CheckScenarioFile(path, error);
    if (options.json) {
        std::cout << "{\"file\": " << JsonString(path)
                  << ", \"valid\": " << (valid ? "true" : "false");
        if (!valid)
            std::cout << ", \"error\": " << JsonString(error);
        std::cout << "}\n";
        return valid ? kExitOk : kExitSimulator;
    }
    if (!valid)
        return ReportError(path + ": " + error, kExitSimulator);
    std::cout << path << ": a valid scenario\n";
    return kExitOk;
}

struct FromRecording {
    std::string recording, output;
    bool anonymize = false, verify = false;
};

static int MakeFromRecording(const FromRecording &args)
{
    std::FILE *in = platform::OpenFile(args.recording, "rb");
    if (!in)
        return ReportError(args.recording + ": cannot open it", kExitUsage);
    std::fclose(in);
    std::string text, notes, error;
    uint32_t flags = (args.anonymize ? ZYMSIM_SCENARIO_ANONYMIZE : 0) |
                     (args.verify ? ZYMSIM_SCENARIO_VERIFY : 0);
    if (!SimScenarioFromRecording(args.recording, flags, text, notes, error))
        return ReportError(error, kExitUsage);
    for (size_t at = 0, end; (end = notes.find('\n', at)) != std::string::npos; at = end + 1)
        Warn(args.recording + ": " + notes.substr(at, end - at));
    if (args.output.empty()) {
        std::cout << text;
        return kExitOk;
    }
    std::FILE *out = CreateOutputFile(args.output, error);
    if (!out)
        return ReportError(error, kExitUsage);
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written)
        return ReportError(args.output + ": the write failed", kExitUsage);
    return kExitOk;
}

void AddScenarioCommand(CLI::App &app, Options &options, Command &run)
{
    auto path = std::make_shared<std::string>();
    CLI::App *scenario = app.add_subcommand(
        "scenario", "Print the simulated adapter's built-in scenario, or check a scenario file");
    CLI::Option *check = scenario->add_option(
        "--check", *path, "Check FILE: exit 0 when it loads, else 4 with the message");
    auto from = std::make_shared<FromRecording>();
    CLI::Option *recording = scenario
                                 ->add_option(
                                     "--from-recording", from->recording,
                                     "Make a scenario that reproduces what the recording FILE saw "
                                     "(docs/recording.md)")
                                 ->type_name("FILE")
                                 ->excludes(check);
    CLI::Option *anonymize =
        scenario
            ->add_flag("--anonymize", from->anonymize,
                       "With --from-recording: replace every device address and device name")
            ->needs(recording);
    scenario
        ->add_flag("--verify", from->verify,
                   "With --anonymize: read the scenario back and fail (exit 2) if it still holds "
                   "an address, name, serial number or UUID of the recording")
        ->needs(anonymize);
    scenario
        ->add_option("-o,--output", from->output,
                     "With --from-recording: write to FILE, "
                     "never replacing one")
        ->type_name("FILE")
        ->needs(recording);
    scenario->footer(
        "Examples:\n  zymwlan scenario > my-adapter.json\n"
        "  zymwlan scenario --check my-adapter.json\n"
        "  zymwlan record session.pcapng -- --script commands.txt\n"
        "  zymwlan scenario --from-recording session.pcapng -o seen.json\n"
        "  zymwlan scenario --from-recording session.pcapng --anonymize --verify > shared.json");
    scenario->callback([&options, &run, check, recording, path, from] {
        run = [&options, check, recording, path, from] {
            if (recording->count())
                return MakeFromRecording(*from);
            return check->count() ? CheckScenario(*path, options) : PrintDefaultScenario();
        };
    });
}

}  // namespace cli

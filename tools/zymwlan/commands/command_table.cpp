#include "commands/command_table.h"

#include <algorithm>
#include <iostream>

#include "platform/tool_platform.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

using AddCommand = void (*)(CLI::App &, Options &, Command &);

/* Every subcommand, in the order of the help text. */
static const AddCommand kCommands[] = {
    AddInterfacesCommand, AddInfoCommand,       AddDiscoverCommand,  AddPeersCommand,
    AddIesCommand,        AddMonitorCommand,    AddDecodeCommand,    AddRssiCommand,
    AddRetryCommand,      AddVendorIeCommand,   AddScenarioCommand,  AddRecordCommand,
    AddSweepCommand,      AddClockCommand,      AddSendFrameCommand, AddEventsCommand,
    AddShellCommand,      AddCompletionCommand,
};

static const char kSubcommandHelp[] =
    "'zymwlan SUBCOMMAND --help' shows a subcommand's options and examples.\n";
// Kept apart from the other footer texts so that HideOutsideSession can leave it out.
static const char kSessions[] =
    "Without a subcommand on a terminal (or with 'shell') zymwlan opens a prompt;\n"
    "--script FILE runs one command a line in one session.\n";
static const char kExitCodes[] =
    "Exit codes: 0 success, 1 the library returned a failure status, 2 usage error,\n"
    "3 a wait timed out or was interrupted, 4 the simulated adapter is unavailable,\n"
    "5 an output file or pipe could not be created or written.";

// Binds the parser to the caller's objects by reference: parsing writes into them, so they must
// live as long as `app` is used.
void DefineApp(CLI::App &app, Options &options, GlobalArgs &globals, Command &run)
{
    app.description("zymwlan - Wi-Fi Direct functions of the ZYM wireless adapter");
    app.name("zymwlan");
    app.require_subcommand(0, 1);
    // Subcommands take over this setting and the next one when they are created, so both must come
    // before the loop at the end. Falling through is what lets a global option follow the
    // subcommand, as in `zymwlan peers --json`.
    app.fallthrough();
    app.allow_windows_style_options(false); /* "/path" is a path, not an option */
    app.add_option("--interface", options.interfaceGuid,
                   "Wireless interface: its GUID {xxxxxxxx-...}, its index in\n"
                   "'zymwlan interfaces' or its description (default: the one that answers)")
        ->type_name("INTERFACE");
    // The value is optional, so a bare --sim leaves `scenario` as it was. RunCommandLine therefore
    // counts uses of the option to learn whether it was given.
    app.add_option("--sim", options.scenario,
                   "Use the simulated adapter, with the built-in scenario or SCENARIO.json")
        ->expected(0, 1)
        ->type_name("[SCENARIO]");
    app.add_flag("--json", options.json, "Print JSON instead of text (any subcommand)");
    app.add_option("--script", globals.script,
                   "Run the commands of FILE (- for standard input), one a line, in one session")
        ->type_name("FILE");
    app.add_flag("--keep-going", globals.keepGoing,
                 "With --script: run every line, also after one that fails; the exit code\n"
                 "is the first failure's");
    app.add_flag("--version", globals.version,
                 "Print the versions of the tool, the library header and the driver");
    AddExtcapOptions(app, globals.extcap);
    app.footer(std::string(kSubcommandHelp) + kSessions + kExitCodes);
    for (AddCommand add : kCommands)
        add(app, options, run);
}

/* Inside a session: what starts another session or serves only outside one
 * is hidden from help and completion (still refused with its reason). */
static void HideOutsideSession(CLI::App &app)
{
    // An empty group hides an entry from the help while it still parses. These lookups throw when
    // a name does not exist, so they must follow DefineApp and keep to the names registered there.
    app.get_subcommand("shell")->group("");
    app.get_subcommand("completion")->group("");
    app.get_subcommand("record")->group("");
    app.get_option("--script")->group("");
    app.get_option("--keep-going")->group("");
    app.footer(std::string(kSubcommandHelp) + kExitCodes);
}

static std::vector<std::string> SubcommandNames(const CLI::App &app, bool shown = false)
{
    std::vector<std::string> names;
    // The filter that accepts everything matters: without one, CLI11 returns only the subcommands
    // already parsed, and nothing has been parsed yet.
    for (const CLI::App *sub : app.get_subcommands([](const CLI::App *) { return true; })) {
        if (!shown || !sub->get_group().empty())
            names.push_back(sub->get_name());
    }
    return names;
}

// Has to agree with the options in DefineApp that always take a value. If one were missing, the 2
// in `--interface 2 peers` would be taken for an unknown subcommand. The --sim option is handled
// apart because its value is optional.
static bool TakesValue(const std::string &option)
{
    return option == "--interface" || option == "--script" || IsExtcapValueOption(option);
}

/* Walks the words that name subcommands: `path` gets those found ("retry
 * get "), and the result is "unknown subcommand ..." where a word stands in
 * the place of a subcommand and names none, else "". */
static std::string WalkSubcommands(const CLI::App &app, const std::vector<std::string> &args,
                                   std::string &path)
{
    const CLI::App *level = &app;
    path.clear();
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &word = args[i];
        std::vector<std::string> names = SubcommandNames(*level);
        // A level without subcommands is a final command, so its remaining words are its own
        // arguments and are left to the parser.
        if (names.empty() || word == "--")
            return "";
        if (!word.empty() && word[0] == '-') {
            if (TakesValue(word))
                i++;
            /* --sim takes a following word that names no subcommand. */
            else if (word == "--sim" && i + 1 < args.size() && args[i + 1][0] != '-' &&
                     std::find(names.begin(), names.end(), args[i + 1]) == names.end() &&
                     NearestName(args[i + 1], names).empty())
                i++;
            continue;
        }
        if (std::find(names.begin(), names.end(), word) == names.end()) {
            std::string nearest = NearestName(word, names);
            std::string message = "unknown subcommand '" + path + word + "'";
            if (!nearest.empty())
                message += "; did you mean '" + path + nearest + "'?";
            return message + " ('zymwlan " + path + "--help' lists them)";
        }
        // Goes one level down, so in `retry get vo` the word "get" is looked up among the actions
        // of `retry`, and "vo" is not checked at all.
        level = level->get_subcommand(word);
        path += word + " ";
    }
    return "";
}

static bool HasWord(const std::vector<std::string> &args, const char *word)
{
    return std::find(args.begin(), args.end(), word) != args.end();
}

/* The tool's and header's versions, and the driver's where an adapter opens
 * (that none does is no error here). */
static int PrintVersion(const Options &options)
{
    std::string driver;
    {
        // Reports are silenced only within this block, and the session closes at its end, before
        // anything is printed.
        QuietReports quiet;
        Session session;
        ZymWlanHandleInfoRecord info = {};
        // The record carries its own size, set before the call. `driver` stays empty if opening or
        // the query fails, and the output then leaves it out.
        info.size = sizeof info;
        if (session.Open(options) == kExitOk &&
            ZymWlanHandleInfo(session.handle(), &info) == ZymWlanSuccess)
            driver = EscapeText(info.versionText, sizeof info.versionText);
    }
    if (options.json) {
        std::cout << "{\"tool\": \"" ZYMWLAN_TOOL_VERSION
                     "\", \"header\": \"" ZYMWLAN_VERSION_STRING "\"";
        if (!driver.empty())
            std::cout << ", \"driver\": " << JsonString(driver);
        std::cout << "}\n";
    } else {
        std::cout << "zymwlan " ZYMWLAN_TOOL_VERSION "\n"
                  << "zymwlanapi.h " ZYMWLAN_VERSION_STRING "\n";
        if (!driver.empty())
            std::cout << "driver " << driver << "\n";
    }
    return kExitOk;
}

int RunCommandLine(const std::vector<std::string> &args, Options &options, Where where)
{
    CLI::App app;
    // Parsing works on a copy, so a session's own options act as defaults and a flag on one line
    // does not carry over to the next.
    Options line = options;
    GlobalArgs globals;
    Command run;
    DefineApp(app, line, globals, run);
    if (where == Where::Session)
        HideOutsideSession(app);
    // Errors can occur before --json has been parsed, so the raw words are searched to choose
    // their format. After parsing, the real value replaces this guess.
    SetJsonErrors(line.json || HasWord(args, "--json"));

    std::string path;
    std::string unknown = WalkSubcommands(app, args, path);
    if (!unknown.empty())
        return ReportError(unknown, kExitUsage);
    try {
        // CLI11 takes a vector of arguments in reverse order, with the first word at the back.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError &e) {
        // CLI11 also signals a request for help by an exception, with exit code 0; app.exit prints
        // the text for it.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        return ReportError(
            std::string(e.what()) + " ('zymwlan " + path + "--help' shows the usage)", kExitUsage);
    }
    // Settled after parsing and before anything opens a session. Any one source is enough: the
    // platform, the session's options, or --sim on this line.
    line.useSim = platform::SimulatorIsPlatform() || options.useSim ||
                  app.get_option("--sim")->count() > 0;
    SetJsonErrors(line.json);
    // Global requests come before the subcommand and the first match wins, so with --version a
    // subcommand on the same line does not run.
    if (globals.version)
        return PrintVersion(line);
    if (ExtcapRequested(globals.extcap))
        return RunExtcap(line, globals.extcap);
    if (!globals.script.empty()) {
        if (where == Where::Session)
            return ReportError("--script cannot be used inside a session", kExitUsage);
        return RunScript(globals.script, line, SessionArgs{globals.keepGoing, ""});
    }
    // `run` is empty when no subcommand was given. Only the program itself on a terminal then
    // opens a prompt; a session line or piped input gets a usage error.
    if (!run) {
        if (where == Where::Program && platform::StdinIsTerminal())
            return RunShell(line, SessionArgs());
        return ReportError("a subcommand is required ('zymwlan --help' lists them)", kExitUsage);
    }
    return run();
}

int RunProgram(const std::vector<std::string> &args)
{
    Options options;
    // Drops the program's name, the first word; the test keeps an empty list from being advanced
    // past its end.
    std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    return RunCommandLine(rest, options, Where::Program);
}

// Adds one entry for this level, then one for each visible level below it, parents first: "", then
// for example "retry", then "retry get". Hidden subcommands are not entered.
static void Collect(const CLI::App &app, const std::string &path, std::vector<CommandNames> &out)
{
    CommandNames level;
    level.path = path;
    level.names = SubcommandNames(app, true);
    for (const CLI::Option *option : app.get_options()) {
        if (option->get_group().empty())
            continue;
        // Only long names are listed. A type size of 0 marks a plain flag, so `valued` holds the
        // options that can take a value.
        for (const std::string &name : option->get_lnames()) {
            level.options.push_back("--" + name);
            if (option->get_type_size() != 0)
                level.valued.push_back("--" + name);
        }
    }
    out.push_back(level);
    for (const std::string &name : level.names)
        Collect(*app.get_subcommand(name), path.empty() ? name : path + " " + name, out);
}

std::vector<CommandNames> ListCommandNames(Where where)
{
    // The parser is built only to be read: nothing is parsed, and the locals are there because
    // DefineApp needs objects to bind to.
    CLI::App app;
    Options options;
    GlobalArgs globals;
    Command run;
    DefineApp(app, options, globals, run);
    if (where == Where::Session)
        HideOutsideSession(app);
    std::vector<CommandNames> out;
    Collect(app, "", out);
    return out;
}

}  // namespace cli

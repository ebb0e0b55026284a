/* Sessions: a script of commands, or the interactive prompt.  Every line
 * runs in the run's one library session (see session/session.cpp), so what one
 * command changes on the adapter the next one sees. */
#include <iostream>
#include <memory>

#include "commands/command_table.h"
#include "commands/completion.h"
#include "session/background.h"
#include "session/events.h"
#include "session/known_peers.h"
#include "platform/tool_platform.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "terminal/signals.h"
#include "view/event_view.h"

namespace cli {

// Runs many command lines in one process: a script or the prompt supplies a line, SplitWords cuts
// it into words and RunLine executes them. RunScript and RunShell set this flag around their loops
// and refuse to start while it is set, so sessions do not nest; InSession lets other code ask.
// TakeEventLines collects waiting events and frames as text. The script prints them after each
// line, while the prompt hands the same function to ReadLine.
static bool g_inSession = false;

bool InSession()
{
    return g_inSession;
}

/* The events come so far: their lines, with the action run for each. */
static std::vector<std::string> TakeEventLines(const std::string &action)
{
    // Frames are appended after the other events, so lines of one batch are not in order of
    // arrival across the two kinds.
    std::vector<Event> events = TakeEvents();
    TakeFrames(
        [&events](const capture::CapturedFrame &frame) { events.push_back(FrameEvent(frame)); });
    std::vector<std::string> lines;
    // The action runs here, while the lines are being gathered, so it runs before the caller has
    // printed any of them.
    for (const Event &event : events) {
        lines.push_back(EventLine(event));
        if (!action.empty())
            RunEventAction(action, event);
    }
    return lines;
}

bool SplitWords(const std::string &line, std::vector<std::string> &words, std::string &error)
{
    words.clear();
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (c == '\0') {
            error = "a NUL byte at column " + std::to_string(i + 1);
            return false;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < line.size())
                word.push_back(line[++i]);
            else
                word.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word.push_back(line[++i]);
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (quote) {
        error = std::string("unterminated ") + quote + " quote";
        return false;
    }
    if (inWord)
        words.push_back(word);
    return true;
}

static const char kShellHelp[] =
    "Type a subcommand as after 'zymwlan', e.g. 'retry get be' or 'discover --timeout 5';\n"
    "'help' lists them, 'SUBCOMMAND --help' shows one, Tab completes, 'quit' leaves.\n"
    "Ctrl-C stops a running monitor or discovery.\n";

/* The words that only a session knows: false for quit (or exit), which
 * ends it; help shows the session's help and the commands. */
static bool TakeSessionWords(std::vector<std::string> &words)
{
    if (words[0] == "quit" || words[0] == "exit")
        return false;
    if (words[0] == "help") {
        std::cout << kShellHelp;
        words = {"--help"};
    }
    return true;
}

/* The end of a session: a discovery started in the background is waited
 * for, and its events are shown. */
static void FinishSession(const std::string &action)
{
    if (FinishBackground()) {
        for (const std::string &event : TakeEventLines(action))
            std::cout << event << "\n";
    }
}

static int RunLine(const std::vector<std::string> &words, const Options &options)
{
    // Drops an interrupt left from an earlier line, which would otherwise count against this one.
    ClearInterrupt();
    // Each line gets its own copy, so options changed while running it do not carry over to the
    // next.
    Options lineOptions = options;
    int code = RunCommandLine(words, lineOptions, Where::Session);
    // Uses the session's options, not the copy that the line may have changed.
    RenewFrameEvents(options);
    std::cout.flush();
    return code;
}

int RunScript(const std::string &file, const Options &options, const SessionArgs &args)
{
    if (g_inSession)
        return ReportError("a session cannot start another", kExitUsage);
    std::string text, error;
    if (!ReadWholeFile(file, text, error))
        return ReportError(error, kExitUsage);
    g_inSession = true;
    InstallInterruptHandler();
    size_t start = 0;
    int code = kExitOk;
    for (unsigned number = 1; start < text.size() && (code == kExitOk || args.keepGoing);
         number++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string where = file + ":" + std::to_string(number) + ": ";
        std::vector<std::string> words;
        int lineCode = kExitOk;
        if (!SplitWords(line, words, error)) {
            lineCode = ReportError(where + error, kExitUsage);
            words.clear();
        } else if (!words.empty() && !TakeSessionWords(words)) {
            break;
        } else if (!words.empty())
            lineCode = RunLine(words, options);
        for (const std::string &event : TakeEventLines(args.action))
            std::cout << event << "\n";
        if (lineCode != kExitOk && !words.empty())
            ReportError(where + (args.keepGoing ? "failed (exit " : "the script stops (exit ") +
                            std::to_string(lineCode) + ")",
                        lineCode);
        if (code == kExitOk)
            code = lineCode;
        if (Interrupted()) {
            code = ReportError("interrupted; the script stops after line " + std::to_string(number),
                               kExitTimeout);
            break;
        }
    }
    if (!Interrupted())
        FinishSession(args.action);
    g_inSession = false;
    return code;
}

int RunShell(const Options &options, const SessionArgs &args)
{
    if (g_inSession)
        return ReportError("a session cannot start another", kExitUsage);
    g_inSession = true;
    std::vector<CommandNames> names = ListCommandNames(Where::Session);
    platform::StartLineInput([names, &options](const std::string &before) {
        return PromptCompletions(names, before, [&options] { return KnownPeerAddresses(options); });
    });
    std::cout << "zymwlan " ZYMWLAN_TOOL_VERSION
                 " interactive session; 'help' lists the commands\n";
    std::string line;
    while (platform::ReadLine("zymwlan> ", line, [&args] { return TakeEventLines(args.action); })) {
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            ReportError(error, kExitUsage);
            continue;
        }
        if (words.empty())
            continue;
        platform::RememberLine(line);
        if (!TakeSessionWords(words))
            break;
        RunLine(words, options);
        RestoreDefaultSignals();
        if (Terminated())
            break;
    }
    platform::EndLineInput();
    if (!Terminated())
        FinishSession(args.action);
    g_inSession = false;
    return Terminated() ? kExitTimeout : kExitOk;
}

void AddShellCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<SessionArgs>();
    CLI::App *shell = app.add_subcommand("shell", "Open an interactive prompt (one session)");
    shell
        ->add_option("--action", args->action,
                     "Run FILE for each event (see 'events --help'), as given: no shell, no\n"
                     "search of PATH; the event's name is its one argument, and the event\n"
                     "is in its environment: ZYMWLAN_EVENT, ZYMWLAN_TEXT (the line after the\n"
                     "name), ZYMWLAN_PEER, ZYMWLAN_NAME, and for frames ZYMWLAN_TIME,\n"
                     "ZYMWLAN_FRAME_KIND, ZYMWLAN_LENGTH, ZYMWLAN_SUMMARY, ZYMWLAN_SUBTYPE,\n"
                     "ZYMWLAN_P2P_FRAME_TYPE, ZYMWLAN_DIALOG_TOKEN where the frame has them.\n"
                     "The prompt waits for it.  On Windows it gets no argument (only the\n"
                     "environment)")
        ->type_name("FILE")
        ->check(ProgramFile());
    shell->footer("Line editing, history (~/.zymwlan_history) and Tab completion of commands;\n"
                  "events print as they come ('events --help'); 'quit' or Ctrl-D leaves.\n"
                  "Examples:\n  zymwlan shell\n  zymwlan --sim my-adapter.json shell\n"
                  "  zymwlan shell --action ./on-event");
    shell->callback(
        [&options, &run, args] { run = [&options, args] { return RunShell(options, *args); }; });
}

}  // namespace cli

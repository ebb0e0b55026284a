/* Sessions: a script of commands, or the interactive prompt.  Every line
 * runs in the run's one library session (see session/session.cpp), so what one
 * command changes on the adapter the next one sees. */
#include <iostream>

#include "commands/command_table.h"
#include "commands/completion.h"
#include "session/known_peers.h"
#include "platform/tool_platform.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "terminal/signals.h"

namespace cli {

static bool g_inSession = false;

bool SplitWords(const std::string &line, std::vector<std::string> &words, std::string &error)
{
    words.clear();
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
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

static int RunLine(const std::vector<std::string> &words, const Options &options)
{
    ClearInterrupt();
    Options lineOptions = options;
    int code = RunCommandLine(words, lineOptions, Where::Session);
    std::cout.flush();
    return code;
}

int RunScript(const std::string &file, const Options &options)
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
    for (unsigned number = 1; start < text.size() && code == kExitOk; number++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> words;
        if (!SplitWords(line, words, error)) {
            code = ReportError(file + ":" + std::to_string(number) + ": " + error, kExitUsage);
            break;
        }
        if (words.empty())
            continue;
        code = RunLine(words, options);
        if (code != kExitOk)
            ReportError(file + ":" + std::to_string(number) + ": the script stops (exit " +
                            std::to_string(code) + ")",
                        code);
        else if (Interrupted())
            code = ReportError("interrupted; the script stops after line " + std::to_string(number),
                               kExitTimeout);
    }
    g_inSession = false;
    return code;
}

static const char kShellHelp[] =
    "Type a subcommand as after 'zymwlan', e.g. 'retry get be' or 'discover --timeout 5';\n"
    "'help' lists them, 'SUBCOMMAND --help' shows one, Tab completes, 'quit' leaves.\n"
    "Ctrl-C stops a running monitor or discovery.\n";

int RunShell(const Options &options)
{
    if (g_inSession)
        return ReportError("a session cannot start another", kExitUsage);
    g_inSession = true;
    std::vector<CommandNames> names = ListCommandNames(Where::Session);
    platform::StartLineInput([names, &options](const std::string &before) {
        return PromptCompletions(names, before, [&options] { return KnownPeerAddresses(options); });
    });
    std::cout << "zymwlan " ZYMWLAN_TOOL_VERSION " interactive session; 'help' lists the commands\n";
    std::string line;
    while (platform::ReadLine("zymwlan> ", line)) {
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            ReportError(error, kExitUsage);
            continue;
        }
        if (words.empty())
            continue;
        platform::RememberLine(line);
        if (words[0] == "quit" || words[0] == "exit")
            break;
        if (words[0] == "help") {
            std::cout << kShellHelp;
            words = {"--help"};
        }
        RunLine(words, options);
        RestoreDefaultSignals();
        if (Terminated())
            break;
    }
    platform::EndLineInput();
    g_inSession = false;
    return Terminated() ? kExitTimeout : kExitOk;
}

void AddShellCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *shell = app.add_subcommand("shell", "Open an interactive prompt (one session)");
    shell->footer("Line editing, history (~/.zymwlan_history) and Tab completion of commands;\n"
                  "'quit' or Ctrl-D leaves.\nExamples:\n  zymwlan shell\n  zymwlan --sim my-adapter.json shell");
    shell->callback([&options, &run] { run = [&options] { return RunShell(options); }; });
}

}  // namespace cli

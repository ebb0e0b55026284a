/* Sessions: a script of commands, or the interactive prompt.  Every line
 * runs in the run's one library session (see session.cpp), so what one
 * command changes on the adapter the next one sees. */
#include <iostream>

#include "commands/command_table.h"
#include "terminal/console.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <cstring>
#include <editline/readline.h>
#endif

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

#ifdef _WIN32
/* The console's own line input: cooked mode edits the line and keeps a
 * history (arrows, F7). */
static bool ReadLine(const char *prompt, std::string &line)
{
    std::cout << prompt;
    std::cout.flush();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!GetConsoleMode(input, &mode))
        return static_cast<bool>(std::getline(std::cin, line));
    std::wstring wide;
    wchar_t buffer[512];
    DWORD got = 0;
    do {
        if (!ReadConsoleW(input, buffer, 512, &got, nullptr) || got == 0)
            return false;
        wide.append(buffer, got);
    } while (wide.back() != L'\n');
    line = Utf8FromWide(wide.data(), wide.size());
    return true;
}

static void SetUpLineEditing() {}
static void RememberLine(const std::string &) {}
static void SaveHistory() {}
#else
static std::vector<CommandNames> g_names;
static std::vector<std::string> g_candidates;

/* Names that fit the word being completed: subcommands and options of the
 * command named by the words before it. */
static char *NextCandidate(const char *text, int state)
{
    static size_t next;
    if (state == 0) {
        next = 0;
        std::vector<std::string> before;
        std::string error;
        SplitWords(std::string(rl_line_buffer, rl_point), before, error);
        if (!before.empty() && rl_point > 0 && rl_line_buffer[rl_point - 1] != ' ')
            before.pop_back();
        std::string path;
        for (const std::string &word : before) {
            if (word[0] == '-')
                continue;
            std::string longer = path.empty() ? word : path + " " + word;
            for (const CommandNames &level : g_names) {
                if (level.path == longer)
                    path = longer;
            }
        }
        g_candidates.clear();
        for (const CommandNames &level : g_names) {
            if (level.path != path)
                continue;
            g_candidates = level.names;
            g_candidates.insert(g_candidates.end(), level.options.begin(), level.options.end());
        }
        if (path.empty()) {
            g_candidates.push_back("quit");
            g_candidates.push_back("help");
        }
    }
    std::string typed = text;
    while (next < g_candidates.size()) {
        const std::string &candidate = g_candidates[next++];
        if (candidate.compare(0, typed.size(), typed) == 0)
            return ::strdup(candidate.c_str());
    }
    return nullptr;
}

static char **Complete(const char *text, int, int)
{
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, NextCandidate);
}

static std::string HistoryFile()
{
    const char *home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.zymwlan_history" : "";
}

static void SetUpLineEditing()
{
    g_names = ListCommandNames();
    rl_readline_name = const_cast<char *>("zymwlan");
    rl_attempted_completion_function = Complete;
    using_history();
    std::string history = HistoryFile();
    if (!history.empty())
        read_history(history.c_str());
}

static bool ReadLine(const char *prompt, std::string &line)
{
    char *text = readline(prompt);
    if (!text)
        return false;
    line = text;
    std::free(text);
    return true;
}

static void RememberLine(const std::string &line)
{
    add_history(line.c_str());
}

static void SaveHistory()
{
    std::string history = HistoryFile();
    if (!history.empty()) {
        write_history(history.c_str());
        history_truncate_file(history.c_str(), 500);
    }
}
#endif

static const char kShellHelp[] =
    "Type a subcommand as after 'zymwlan', e.g. 'retry get be' or 'discover --timeout 5';\n"
    "'help' lists them, 'SUBCOMMAND --help' shows one, Tab completes, 'quit' leaves.\n"
    "Ctrl-C stops a running monitor or discovery.\n";

int RunShell(const Options &options)
{
    if (g_inSession)
        return ReportError("a session cannot start another", kExitUsage);
    g_inSession = true;
    SetUpLineEditing();
    std::cout << "zymwlan " ZYMWLAN_TOOL_VERSION " interactive session; 'help' lists the commands\n";
    std::string line;
    while (ReadLine("zymwlan> ", line)) {
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, words, error)) {
            ReportError(error, kExitUsage);
            continue;
        }
        if (words.empty())
            continue;
        RememberLine(line);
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
    SaveHistory();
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

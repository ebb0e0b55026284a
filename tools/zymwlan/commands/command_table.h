/* The command line of the tool: global options, the table of subcommands,
 * and running one command, alone or as a line of a session. */
#ifndef ZYMWLAN_APP_H
#define ZYMWLAN_APP_H

#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/extcap.h"

namespace cli {

/* Where a command line runs. */
enum class Where {
    Program,
    Session
};

/* Defines the global options and every subcommand on `app`. */
struct GlobalArgs {
    std::string script;     /* --script FILE */
    bool keepGoing = false; /* --keep-going */
    bool version = false;   /* --version */
    ExtcapArgs extcap;      /* --extcap-interfaces, --capture, ... */
};
void DefineApp(CLI::App &app, Options &options, GlobalArgs &globals, Command &run);

/* Parses and runs one command line (without the program name); `options`
 * holds the defaults and keeps what the line sets.  Returns the exit code. */
int RunCommandLine(const std::vector<std::string> &args, Options &options, Where where);

/* The whole program: one command, a script, or the interactive prompt. */
int RunProgram(const std::vector<std::string> &args);

/* Sessions (shell.cpp): the lines of FILE ("-": standard input), or the
 * interactive prompt. */
struct SessionArgs {
    bool keepGoing = false; /* a script: on after a failing line */
    std::string action;     /* the prompt: the program run for each event */
};
int RunScript(const std::string &file, const Options &options, const SessionArgs &args);
int RunShell(const Options &options, const SessionArgs &args);
bool InSession();
/* Splits a line into words as a shell would: blanks separate, '...' and
 * "..." quote, a backslash escapes the next character, '#' starts a comment.
 * False with `error` set for an unterminated quote or a NUL byte. */
bool SplitWords(const std::string &line, std::vector<std::string> &words, std::string &error);

/* The names of the subcommands at each level, for completion. */
struct CommandNames {
    std::string path;                 /* "" for the top level, else e.g. "retry" */
    std::vector<std::string> names;   /* subcommands */
    std::vector<std::string> options; /* long options, "--json" */
    std::vector<std::string> valued;  /* those of them that take a value */
};
/* In a session, without what has no use there (shell, completion, --script). */
std::vector<CommandNames> ListCommandNames(Where where = Where::Program);

}  // namespace cli

#endif

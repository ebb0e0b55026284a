/* zymwlan interfaces: the wireless interfaces of the system and those that
 * answer this library. */
#include <cstdio>
#include <iostream>

#include "commands/commands.h"
#include "session/interfaces.h"
#include "text/text.h"

namespace cli {

namespace {

// Probes the wireless interfaces into rows and prints them as one JSON object or as a table. The
// parsed subcommand stores a call to RunInterfaces, which stops with the probe's exit code or
// hands the filled rows to PrintInterfaces. Row numbers are positions in that vector counted from
// 1, so table, problem notes and JSON agree on them.
void PrintInterfaces(const std::vector<InterfaceRow> &rows, bool json)
{
    if (json) {
        std::cout << "{\"interfaces\": [";
        for (size_t i = 0; i < rows.size(); i++) {
            const InterfaceRow &r = rows[i];
            std::cout << (i ? ", " : "") << "{\"index\": " << i + 1
                      << ", \"guid\": " << JsonString(r.guid)
                      << ", \"description\": " << JsonString(r.description)
                      << ", \"state\": " << JsonString(r.state)
                      << ", \"answers\": " << (r.answers ? "true" : "false");
            // A row carries either p2pDevice or problem, never both: the P2P flag means something
            // only for an interface that answered.
            if (r.answers)
                std::cout << ", \"p2pDevice\": " << (r.p2pDevice ? "true" : "false");
            else
                std::cout << ", \"problem\": " << JsonString(r.problem);
            std::cout << "}";
        }
        std::cout << "]}\n";
        return;
    }
    if (rows.empty()) {
        std::cout << "no wireless interfaces\n";
        return;
    }
    // The fixed columns and their gaps take 74 characters when no value exceeds its width. The
    // description has no bounded length, so it is streamed after the buffer and cannot be cut by
    // it.
    char line[160];
    std::snprintf(line, sizeof line, "%-2s  %-38s  %-14s  %-7s  %-3s  %s\n", "#", "GUID", "STATE",
                  "ANSWERS", "P2P", "DESCRIPTION");
    std::cout << line;
    for (size_t i = 0; i < rows.size(); i++) {
        const InterfaceRow &r = rows[i];
        std::snprintf(line, sizeof line, "%-2zu  %-38s  %-14s  %-7s  %-3s  ", i + 1, r.guid.c_str(),
                      r.state.c_str(), r.answers ? "yes" : "no",
                      r.answers ? (r.p2pDevice ? "yes" : "no") : "-");
        std::cout << line << r.description << "\n";
    }
    // Problems follow the table as "2: text", where 2 is the row's # column, so long messages do
    // not break the columns.
    for (size_t i = 0; i < rows.size(); i++) {
        if (!rows[i].problem.empty())
            std::cout << i + 1 << ": " << rows[i].problem << "\n";
    }
}

int RunInterfaces(const Options &options)
{
    std::vector<InterfaceRow> rows;
    if (int code = ProbeInterfaces(options, rows))
        return code;
    PrintInterfaces(rows, options.json);
    return kExitOk;
}

}  // namespace

void AddInterfacesCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *cmd = app.add_subcommand(
        "interfaces", "List the wireless interfaces and those that answer this library");
    cmd->footer("An interface answers when the library opens it and reads its driver's\n"
                "information; without --interface the tool uses the one that answers.\n"
                "--interface takes the GUID, the number (#) or the description.\n"
                "Examples:\n  zymwlan interfaces\n  zymwlan interfaces --json\n"
                "  zymwlan --interface 1 info");
    cmd->callback([&options, &run] { run = [&options] { return RunInterfaces(options); }; });
}

}  // namespace cli

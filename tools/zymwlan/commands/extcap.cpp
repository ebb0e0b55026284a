/*
 * Answers the calls that Wireshark makes to an extcap program, where one run does one step and
 * prints its answer to stdout. Flags and values are bound to one ExtcapArgs, ExtcapRequested tells
 * whether a step was asked for, and RunExtcap carries it out. No state is kept between runs: the
 * name printed in the interface list comes back in later calls, and is matched by probing the
 * adapters again and rebuilding their names. A capture is handed to RunMonitorCapture with the
 * interface found this way.
 */
#include "commands/extcap.h"

#include <cctype>
#include <csignal>
#include <iostream>

#include "commands/commands.h"
#include "platform/tool_platform.h"
#include "session/interfaces.h"
#include "terminal/report.h"

namespace cli {

namespace {

const char kGroup[] = "Wireshark extcap (Wireshark runs zymwlan with these)";

/* Value options, by name: what the option sets. */
struct ValueOption {
    const char *name;
    // A pointer to member, so one loop can bind each row to its own string in ExtcapArgs.
    std::string ExtcapArgs::*field;
    const char *help;
};
// Drives both AddExtcapOptions and IsExtcapValueOption, so an option that takes a value needs a
// row here to be known to both.
const ValueOption kValueOptions[] = {
    {"--extcap-version", &ExtcapArgs::version, "The Wireshark version asking"},
    {"--extcap-interface", &ExtcapArgs::interface,
     "The interface of --extcap-dlts, --extcap-config or --capture"},
    {"--fifo", &ExtcapArgs::fifo, "With --capture: the pipe to write pcapng to"},
    {"--extcap-capture-filter", &ExtcapArgs::captureFilter,
     "With --capture: a capture filter (not supported)"},
    {"--extcap-control-in", &ExtcapArgs::controlIn,
     "With --capture: Wireshark's control pipe (unused)"},
    {"--extcap-control-out", &ExtcapArgs::controlOut,
     "With --capture: Wireshark's control pipe (unused)"},
};

/* "zymwlan-6b29fc40-ca47-1067-b31d-00dd010662da" for {6B29FC40-...}. */
std::string ExtcapName(const std::string &guid)
{
    // The result must be the same in each run, as FindInterface compares it with what an earlier
    // run printed. Braces are dropped because they delimit fields in the extcap line format.
    std::string name = "zymwlan-";
    for (char c : guid) {
        if (c != '{' && c != '}')
            name.push_back((char)std::tolower((unsigned char)c));
    }
    return name;
}

/* Braces and newlines would break the line format: they become spaces. */
std::string Plain(const std::string &text)
{
    std::string out = text;
    for (char &c : out) {
        if (c == '{' || c == '}' || c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

int ListInterfaces(const Options &options)
{
    // Printed before the probe, so the version line comes out even when no adapter is found.
    std::cout << "extcap {version=" ZYMWLAN_TOOL_VERSION "}{display=zymwlan}\n";
    std::vector<InterfaceRow> rows;
    if (ProbeInterfaces(options, rows) != kExitOk)
        return kExitOk; /* no adapter: no interfaces, and Wireshark goes on */
    for (const InterfaceRow &row : rows) {
        // Interfaces that did not answer the probe are left out of the list.
        if (row.answers)
            std::cout << "interface {value=" << ExtcapName(row.guid)
                      << "}{display=" << Plain(row.description)
                      << ": Wi-Fi Direct frames (zymwlan)}\n";
    }
    return kExitOk;
}

/* The GUID of the interface Wireshark names; 0 or the exit code after a report. */
int FindInterface(const Options &options, const std::string &name, std::string &guid)
{
    if (name.empty())
        return ReportError("--extcap-interface is required", kExitUsage);
    std::vector<InterfaceRow> rows;
    if (int code = ProbeInterfaces(options, rows))
        return code;
    for (const InterfaceRow &row : rows) {
        // Names are compared in their generated form, and the GUID is handed back in its own
        // spelling, with braces and case intact.
        if (ExtcapName(row.guid) == name) {
            guid = row.guid;
            return kExitOk;
        }
    }
    return ReportError("--extcap-interface: no interface " + name +
                           " ('zymwlan --extcap-interfaces' lists them)",
                       kExitUsage);
}

}  // namespace

// The parser keeps references into `args`, so it must outlive the parsing of `app`.
void AddExtcapOptions(CLI::App &app, ExtcapArgs &args)
{
    app.add_flag("--extcap-interfaces", args.interfaces, "List the interfaces for Wireshark")
        ->group(kGroup);
    app.add_flag("--extcap-dlts", args.dlts, "List the link types of --extcap-interface")
        ->group(kGroup);
    app.add_flag("--extcap-config", args.config, "List the settings of --extcap-interface")
        ->group(kGroup);
    app.add_flag("--capture", args.capture, "Capture from --extcap-interface into --fifo")
        ->group(kGroup);
    for (const ValueOption &option : kValueOptions)
        app.add_option(option.name, args.*option.field, option.help)->group(kGroup);
}

bool ExtcapRequested(const ExtcapArgs &args)
{
    // Value options do not count: --fifo alone does not select this mode.
    return args.interfaces || args.dlts || args.config || args.capture;
}

bool IsExtcapValueOption(const std::string &word)
{
    for (const ValueOption &option : kValueOptions) {
        if (word == option.name)
            return true;
    }
    return false;
}

int RunExtcap(const Options &options, const ExtcapArgs &args)
{
    // Comes first because listing needs no interface name; the steps below all do.
    if (args.interfaces)
        return ListInterfaces(options);
    // A copy, so the chosen interface replaces the GUID for this run without changing the caller's
    // options.
    Options chosen = options;
    if (int code = FindInterface(options, args.interface, chosen.interfaceGuid))
        return code;
    if (args.dlts) {
        std::cout << "dlt {number=105}{name=IEEE802_11}{display=IEEE 802.11 frames that the "
                     "driver reports}\n";
        return kExitOk;
    }
    if (args.config)
        return kExitOk; /* nothing to set */
    // With the other flags handled above, what remains is --capture.
    if (args.fifo.empty())
        return ReportError("--capture needs --fifo PATH", kExitUsage);
    // A filter does not stop the capture; it runs on unfiltered after the warning.
    if (!args.captureFilter.empty())
        Warn("capture filters are not supported; '" + args.captureFilter + "' is ignored");
    platform::IgnoreBrokenPipe(); /* Wireshark closing the pipe ends the capture */
    return RunMonitorCapture(chosen, args.fifo);
}

}  // namespace cli

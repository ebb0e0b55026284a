/* zymwlan events: which events a session prints as they come. */
#include <iostream>
#include <memory>

#include "commands/command_table.h"
#include "session/events.h"
#include "terminal/report.h"

namespace cli {

namespace {

// Both stay empty for a plain "events", which shows the settings without changing them.
struct EventsArgs {
    std::string kind;
    std::string state;
};

int RunEvents(const Options &options, const EventsArgs &args)
{
    // Refused outside a session before anything is read or changed.
    if (!InSession())
        return ReportError("events are for a session: the prompt, or --script", kExitUsage);
    // The option check admits no kind but "frames", so a non-empty kind needs no further test. A
    // kind without a state is a usage error, not a query.
    if (!args.kind.empty()) {
        if (args.state.empty())
            return ReportError("events frames: give on or off", kExitUsage);
        // The state is "on" or "off" by the option check, so anything but "on" means off here.
        if (int code = SetFrameEvents(args.state == "on", options))
            return code;
    }
    // Read after the change, so the output shows the setting in force.
    const char *frames = FrameEventsOn() ? "on" : "off";
    // Peers and discovery are fixed at true, as this command has no switch for them.
    if (options.json)
        std::cout << "{\"peers\": true, \"discovery\": true, \"frames\": "
                  << (FrameEventsOn() ? "true" : "false") << "}\n";
    else
        std::cout << "events: peers found and discovery ends on (discover --background); frames "
                  << frames << "\n";
    return kExitOk;
}

}  // namespace

void AddEventsCommand(CLI::App &app, Options &options, Command &run)
{
    auto args = std::make_shared<EventsArgs>();
    CLI::App *cmd = app.add_subcommand(
        "events", "Show or choose the events that a session prints as they come");
    // KIND and STATE are positional and fill in order: "events frames on" sets kind to "frames"
    // and state to "on".
    cmd->add_option("KIND", args->kind, "frames")->check(CLI::IsMember({"frames"}));
    cmd->add_option("STATE", args->state, "on or off")->check(CLI::IsMember({"on", "off"}));
    cmd->footer("At an idle prompt each event is one line, \"<event> NAME ...\", printed above\n"
                "the line being typed: peer-found ADDRESS \"NAME\", discovery-completed N peers,\n"
                "discovery-cancelled, and with 'events frames on' frame LINE (as monitor\n"
                "prints it).  A script prints them after each of its lines.  With --action\n"
                "FILE (shell, monitor) FILE runs for each event: see 'zymwlan shell --help'.\n"
                "Examples:\n  events\n  events frames on\n  discover --background");
    cmd->callback(
        [&options, &run, args] { run = [&options, args] { return RunEvents(options, *args); }; });
}

}  // namespace cli

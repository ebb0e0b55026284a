/* zymwlan clock advance TARGET MS, zymwlan clock wait TARGET CONDITION:
 * moves the manual clock of a program run beside the test kit, or waits
 * until it has done something, from outside it (zymsim.h's clock control). */
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "commands/commands.h"
#include "platform/tool_platform.h"
#include "terminal/report.h"
#include "text/parse.h"

namespace cli {

namespace {

struct ClockArgs {
    std::string target;
    uint32_t ms = 0;
    std::string condition;
    uint32_t value = 0;
    double timeout = 30;
};

const uint32_t kErrorTimeout = 1460;
const uint32_t kErrorInvalidState = 5023;
const uint32_t kAbsentRetryMs = 20;
/* Beyond a wait's own timeout, the time its answer may take to come. */
const uint32_t kAnswerGraceMs = 5000;

struct Condition {
    const char *name;
    uint32_t what;
    const char *reached; /* printed once it is */
};
const Condition kConditions[] = {
    {"open", ZYMSIM_WAIT_CLIENT_OPEN, "has VALUE WLAN client handles open"},
    {"registered", ZYMSIM_WAIT_REGISTERED, "has VALUE clients registered for notifications"},
    {"event-bit", ZYMSIM_WAIT_EVENT_BIT, "has set bit VALUE of the event mask"},
    {"discovery", ZYMSIM_WAIT_DISCOVERY, "has a discovery running"},
};

const Condition *FindCondition(const std::string &name)
{
    for (const Condition &c : kConditions) {
        if (name == c.name)
            return &c;
    }
    return nullptr;
}

/* Sends the request; the exit code of its answer. */
int Request(const ClockArgs &args, const uint32_t (&request)[4], uint32_t waitMs,
            const std::string &done)
{
    if (!zymsim_clock_control_name_valid(args.target.c_str()))
        return ReportError("a TARGET is a process id or a ZYMSIM_CLOCK_CONTROL name (1 to " +
                               std::to_string(ZYMSIM_CLOCK_CONTROL_NAME_MAX) +
                               " letters, digits, '.', '_' or '-'), not '" + args.target + "'",
                           kExitUsage);
    platform::ClockRequest bytes;
    for (size_t i = 0; i < sizeof bytes; i++)
        bytes[i] = (uint8_t)(request[i / 4] >> (8 * (i % 4)));
    uint32_t answer = 0;
    std::string why;
    platform::Delivery delivery;
    /* A wait also waits for the program to open its clock control. */
    bool waits = request[0] == ZYMSIM_CLOCK_CONTROL_WAIT;
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(waits ? request[3] : 0);
    while ((delivery = platform::RequestClockControl(args.target, bytes, waitMs, answer, why)) ==
               platform::Delivery::Absent &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kAbsentRetryMs));
    if (delivery == platform::Delivery::Absent)
        return ReportError(why, kExitSimulator);
    if (delivery == platform::Delivery::Failed)
        return ReportError(why, kExitTimeout);
    if (answer == kErrorTimeout)
        return ReportError(args.target + " did not reach it within the timeout", kExitTimeout);
    if (answer == kErrorInvalidState)
        return ReportError(args.target + " is on the wall clock now", kExitSimulator);
    if (answer)
        return ReportError(args.target + " refused the request: " + platform::ErrorText(answer) +
                               " (Windows error " + std::to_string(answer) + ")",
                           kExitStatus);
    std::cout << args.target << " " << done << "\n";
    return kExitOk;
}

int RunAdvance(const ClockArgs &args)
{
    const uint32_t request[4] = {ZYMSIM_CLOCK_CONTROL_ADVANCE, args.ms, 0, 0};
    return Request(args, request, (uint32_t)(args.timeout * 1000),
                   "advanced its clock by " + std::to_string(args.ms) + " ms");
}

int RunWait(const ClockArgs &args)
{
    const Condition *condition = FindCondition(args.condition);
    if (!condition)
        return ReportError("a CONDITION is open, registered, event-bit or discovery, not '" +
                               args.condition + "'",
                           kExitUsage);
    if (condition->what == ZYMSIM_WAIT_EVENT_BIT && args.value > 127)
        return ReportError("an event bit is 0 to 127, not " + std::to_string(args.value),
                           kExitUsage);
    uint32_t timeoutMs = (uint32_t)(args.timeout * 1000);
    const uint32_t request[4] = {ZYMSIM_CLOCK_CONTROL_WAIT, condition->what, args.value, timeoutMs};
    std::string done = condition->reached;
    size_t at = done.find("VALUE");
    if (at != std::string::npos)
        done.replace(at, 5, std::to_string(args.value ? args.value : 1));
    return Request(args, request, timeoutMs + kAnswerGraceMs, done);
}

CLI::App *AddTarget(CLI::App *command, ClockArgs &args)
{
    command
        ->add_option("TARGET", args.target,
                     "The program's process id, or the name its ZYMSIM_CLOCK_CONTROL gives")
        ->required();
    command->add_option("--timeout", args.timeout, "Give up after SECONDS")
        ->capture_default_str()
        ->transform(Seconds());
    return command;
}

}  // namespace

void AddClockCommand(CLI::App &app, Options &, Command &run)
{
    auto args = std::make_shared<ClockArgs>();
    CLI::App *clock = app.add_subcommand(
        "clock", "Move the manual clock of a program beside the test kit, or wait for it");
    clock->require_subcommand(1);
    clock->footer(
        "The test kit listens in a program from the moment it is on the manual clock\n"
        "(\"clock\": \"manual\" in its scenario), under its process id or under the name\n"
        "that ZYMSIM_CLOCK_CONTROL gives it, for its own user only.\n"
        "Examples:\n  zymwlan clock wait 4242 discovery\n  zymwlan clock advance 4242 30000\n"
        "  ZYMSIM_CLOCK_CONTROL=app1 ZYMSIM_SCENARIO=timeline.json app.exe &\n"
        "  zymwlan clock advance app1 5000");
    CLI::App *advance = AddTarget(
        clock->add_subcommand("advance", "Move its clock on by MS milliseconds; returns once "
                                         "what fell due ran, in order"),
        *args);
    advance->add_option("MS", args->ms, "Milliseconds, 0 to 4294967295")
        ->required()
        ->transform(WholeNumber(0, UINT32_MAX));
    advance->callback([&run, args] { run = [args] { return RunAdvance(*args); }; });
    CLI::App *wait = AddTarget(
        clock->add_subcommand("wait", "Wait until it has got as far as CONDITION says"), *args);
    wait->add_option("CONDITION", args->condition,
                     "open (VALUE client handles open), registered (VALUE clients registered\n"
                     "for notifications), event-bit (bit VALUE of the event mask set) or\n"
                     "discovery (a discovery runs); also waits for the program to listen")
        ->required();
    wait->add_option("VALUE", args->value, "The count (0 counts as 1) or the event bit")
        ->transform(WholeNumber(0, UINT32_MAX));
    wait->callback([&run, args] { run = [args] { return RunWait(*args); }; });
}

}  // namespace cli

/* zymwlan scenario: the built-in scenario of the simulated adapter, or the
 * check of a scenario file. */
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "session/sim_link.h"
#include "terminal/report.h"
#include "text/text.h"

namespace cli {

static int PrintDefaultScenario()
{
    std::string text, error;
    if (!SimDefaultScenario(text, error))
        return ReportError(error, kExitSimulator);
    std::cout << text << "\n";
    return kExitOk;
}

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

void AddScenarioCommand(CLI::App &app, Options &options, Command &run)
{
    auto path = std::make_shared<std::string>();
    CLI::App *scenario = app.add_subcommand(
        "scenario", "Print the simulated adapter's built-in scenario, or check a scenario file");
    CLI::Option *check = scenario->add_option(
        "--check", *path, "Check FILE: exit 0 when it loads, else 4 with the message");
    scenario->footer("Examples:\n  zymwlan scenario > my-adapter.json\n"
                     "  zymwlan scenario --check my-adapter.json");
    scenario->callback([&options, &run, check, path] {
        run = [&options, check, path] {
            return check->count() ? CheckScenario(*path, options) : PrintDefaultScenario();
        };
    });
}

}  // namespace cli

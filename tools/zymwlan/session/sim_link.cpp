#include "session/sim_link.h"

#include "platform/tool_platform.h"
#include "terminal/files.h"

namespace cli {

static bool FindSimulator(platform::SimFunctions &f, std::string &error)
{
    if (platform::LoadSimFunctions(f))
        return true;
    error = "the simulated adapter is not available "
            "(neither ZYMWLANAPI.dll nor wlanapi.dll is the simulator's)";
    return false;
}

bool StartSimulator(const std::string &scenario, std::string &error)
{
    platform::SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    std::string text;
    if (!scenario.empty() && !ReadWholeFile(scenario, text, error))
        return false;
    f.reset();
    if (!scenario.empty() && f.load(text.c_str()) != 0) {
        error = "cannot load scenario " + scenario + ": " + f.lastError();
        return false;
    }
    return true;
}

bool SimDefaultScenario(std::string &text, std::string &error)
{
    platform::SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    text = f.defaultScenario();
    return true;
}

bool CheckScenarioFile(const std::string &path, std::string &error)
{
    platform::SimFunctions f;
    std::string text;
    if (!FindSimulator(f, error) || !ReadWholeFile(path, text, error))
        return false;
    if (f.check(text.c_str()) == 0)
        return true;
    error = f.lastError();
    return false;
}

}  // namespace cli

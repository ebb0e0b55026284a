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
    if (!scenario.empty() && !ReadWholeFile(scenario, text, error, ZYMSIM_SCENARIO_MAX_BYTES))
        return false;
    f.reset();
    /* The whole file, as read: the simulator's reading rules apply to it. */
    if (!scenario.empty() && f.load(text.data(), text.size()) != 0) {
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
    if (!FindSimulator(f, error) || !ReadWholeFile(path, text, error, ZYMSIM_SCENARIO_MAX_BYTES))
        return false;
    if (f.check(text.data(), text.size()) == 0)
        return true;
    error = f.lastError();
    return false;
}

bool SimScenarioText(const std::string &scenario, std::string &text, std::string &error)
{
    // With a file named, its text is returned unchecked by the loader and no simulator is needed.
    return scenario.empty() ? SimDefaultScenario(text, error)
                            : ReadWholeFile(scenario, text, error);
}

bool SimScenarioFromRecording(const std::string &path, uint32_t flags, std::string &text,
                              std::string &notes, std::string &error)
{
    platform::SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    if (!f.scenarioFromRecording || !f.scenarioNotes)
        return error = "this simulator cannot make a scenario from a recording", false;
    int64_t length = f.scenarioFromRecording(path.c_str(), flags, nullptr, 0);
    if (length >= 0) {
        text.assign((size_t)length + 1, '\0');
        length = f.scenarioFromRecording(path.c_str(), flags, &text[0], text.size());
    }
    if (length < 0)
        return error = f.lastError(), false;
    if ((size_t)length >= text.size())
        return error = path + ": it changed while it was read", false;
    text.resize((size_t)length);
    notes.assign(f.scenarioNotes(nullptr, 0) + 1, '\0');
    notes.resize(f.scenarioNotes(&notes[0], (uint32_t)notes.size()));
    return true;
}

static const char kNoFrames[] = "this simulated adapter cannot make its peers send frames";

const char kPeerFrameKinds[] =
    "probe-request probe-response beacon go-negotiation-request go-negotiation-response "
    "go-negotiation-confirm invitation-request invitation-response "
    "device-discoverability-request device-discoverability-response "
    "provision-discovery-request provision-discovery-response";

bool SimSendFrame(const uint8_t address[6], uint32_t index, const std::string &kind, uint32_t token,
                  int &result, std::string &error)
{
    platform::SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    // These two functions may be null even when the lookup succeeded. Both are required, whichever
    // one the call below would use.
    if (!f.sendPeerFrame || !f.sendDescribedFrame) {
        error = kNoFrames;
        return false;
    }
    // An empty kind uses `index` and ignores `token`; a named kind does the reverse. True means
    // only that the call was made, so the caller must still look at `result`.
    result = kind.empty() ? f.sendPeerFrame(address, index)
                          : f.sendDescribedFrame(address, kind.c_str(), token);
    return true;
}

}  // namespace cli

/* Scenario JSON: every field checked, every error named by its JSON path.
 * The readers of its parts are in the json_*.cpp files (json_reader.h). */
#include "scenario/scenario.h"

#include "scenario/json_reader.h"

namespace zymsim {

namespace scenario_json {
namespace {

void ReadScenario(const json &v, const std::string &path, Scenario &s)
{
    ObjectReader r(v, path);
    r.Read("adapter", s.adapter);
    r.Read("networkAdapters", s.surroundings.networkAdapters);
    r.Read("deviceNodes", s.surroundings.deviceNodes);
    r.Read("peers", s.surroundings.peers);
    r.Read("rules", s.rules);
    r.Read("timeline", s.timeline);
    bool listed = r.Take("interfaces") != nullptr;
    r.Read("interfaces", s.surroundings.interfaces);
    std::string clock = "wall";
    r.Read("clock", clock);
    if (clock != "wall" && clock != "manual")
        Fail(r.Path("clock"), "expected \"wall\" or \"manual\", got \"" + clock + "\"");
    s.manualClock = clock == "manual";
    r.Finish();
    if (listed)
        CheckInterfaces(s, r.Path("interfaces"));
    else
        s.surroundings.interfaces = {AdapterInterface(s.adapter)};
    CheckPeerAddresses(s.surroundings.peers, r.Path("peers"));
    CheckRulePeers(s, r.Path("rules"));
    CheckTimeline(s, r.Path("timeline"));
}

}  // namespace
}  // namespace scenario_json

bool ParseScenario(const std::string &text, Scenario &out, std::string &error)
{
    using scenario_json::ScenarioError;
    try {
        nlohmann::json document = scenario_json::ParseDocument(text);
        // Filled locally and copied to `out` only after everything has passed, so a failed parse
        // leaves the caller's scenario as it was.
        Scenario scenario;
        scenario_json::ReadScenario(document, "", scenario);
        if (!CompleteScenario(scenario, document.contains("networkAdapters"), error))
            return false;
        out = scenario;
        return true;
    } catch (const ScenarioError &e) {
        // Only ScenarioError is turned into error text; an exception of another type passes
        // through to the caller.
        error = e.what();
        return false;
    }
}

bool ParseRule(const std::string &text, Rule &out, std::string &error)
{
    using scenario_json::ScenarioError;
    try {
        nlohmann::json document = scenario_json::ParseDocument(text);
        Rule rule;
        scenario_json::ReadValue(document, "rule", rule);
        out = rule;
        return true;
    } catch (const ScenarioError &e) {
        error = e.what();
        return false;
    }
}

}  // namespace zymsim

/* The rules of a scenario: match, action and its fields, how often. */
#include "scenario/json_reader.h"

#include <algorithm>
#include <iterator>

#include "rules/commands.h"

namespace zymsim {
namespace scenario_json {

namespace {

/* {"command": code or name} | {"variable": name} | {"service": true} |
 * {"function": name}; commands and variables take a "direction". */
void ReadMatch(const json &v, const std::string &path, Rule &rule)
{
    ObjectReader r(v, path);
    const char *const kinds[] = {"command", "variable", "service", "function"};
    int found = 0;
    // The index into kinds is stored as rule.match, so the names must stay in the order of the
    // match constants. The test for "direction" further down also relies on command and variable
    // coming first.
    for (uint32_t kind = 0; kind < 4; kind++) {
        if (v.contains(kinds[kind])) {
            rule.match = kind;
            found++;
        }
    }
    // Counting all four keys catches both mistakes: a match with "command" and "variable" counts
    // 2, an empty one counts 0. Past this point rule.match names the one key that is there.
    if (found != 1)
        Fail(path, "expected one of \"command\", \"variable\", \"service\" or \"function\"");
    const json *command = r.Take("command");
    if (command && command->is_string()) {
        if (!CommandByName(command->get<std::string>(), rule.commandCode))
            Fail(r.Path("command"), "unknown command \"" + command->get<std::string>() + "\"");
    } else if (command) {
        ReadValue(*command, r.Path("command"), rule.commandCode);
    }
    // Both keys fill rule.name. They can't overwrite each other, because the count above lets
    // through only one of them.
    r.Read("variable", rule.name);
    r.Read("function", rule.name);
    if (const json *service = r.Take("service")) {
        if (*service != true)
            Fail(r.Path("service"), "expected true");
    }
    // A service or function match has no direction, so the key isn't taken from the object for
    // those and rule.direction keeps its value.
    if (rule.match <= ZYMSIM_MATCH_VARIABLE) {
        std::string direction = "any";
        r.Read("direction", direction);
        const char *const directions[] = {"any", "get", "set"};
        auto it = std::find(std::begin(directions), std::end(directions), direction);
        if (it == std::end(directions))
            Fail(r.Path("direction"), "expected \"get\", \"set\" or \"any\"");
        // The position in the list is the stored value: "any" gives 0, "get" 1 and "set" 2.
        // Reordering the names changes what a rule matches.
        rule.direction = (uint32_t)(it - std::begin(directions));
    }
    r.Finish();
}

/* Each action's own fields (zymsim.h lists them). */
void ReadActionFields(ObjectReader &r, const std::string &action, Rule &rule)
{
    std::string why = "for action \"" + action + "\"";
    // The length, the byte count and the inRange flag share rule.value, so its meaning depends on
    // rule.action, which must be set before this call.
    switch (rule.action) {
    case ZYMSIM_ACT_ERROR:
        r.Need("error", rule.error, why);
        break;
    case ZYMSIM_ACT_ERROR_WITH_LENGTH:
        r.Need("error", rule.error, why);
        r.Need("length", rule.value, why);
        break;
    case ZYMSIM_ACT_REPLY:
        r.Need("data", rule.data, why);
        break;
    case ZYMSIM_ACT_CUT_REPLY:
        r.Need("length", rule.value, why);
        break;
    case ZYMSIM_ACT_PAD_REPLY:
    case ZYMSIM_ACT_OVERSTATE_LENGTH:
    case ZYMSIM_ACT_GROW_AFTER_PROBE:
        r.Need("bytes", rule.value, why);
        break;
    case ZYMSIM_ACT_PEER_RANGE: {
        bool inRange = false;
        r.Need("peer", rule.address, why);
        r.Need("inRange", inRange, why);
        // The flag is read as a JSON boolean first and then stored as a number, true as 1 and
        // false as 0.
        rule.value = inRange;
        break;
    }
    default:
        break;
    }
}

/* "times": a count from 1, or "always". */
void ReadTimes(const json *v, const std::string &path, uint32_t &times)
{
    // Without "times" the rule keeps the count it came with.
    if (!v)
        return;
    if (*v == "always") {
        times = ZYMSIM_ALWAYS;
        return;
    }
    if (!v->is_number_integer())
        Fail(path, "expected a count or \"always\"");
    // Stopping one below ZYMSIM_ALWAYS keeps a plain count from being taken for the "always"
    // marker. A count of 0 is refused.
    times = (uint32_t)ReadInteger(*v, path, 1, ZYMSIM_ALWAYS - 1);
}

}  // namespace

void ReadValue(const json &v, const std::string &path, Rule &rule)
{
    ObjectReader r(v, path);
    const json *match = r.Take("match");
    if (!match)
        Fail(r.Path("match"), "required");
    ReadMatch(*match, r.Path("match"), rule);
    std::string action;
    r.Need("action", action, "");
    // ActionByName fills rule.action, which ReadActionFields switches on, so the name must be
    // resolved before the action's fields are read.
    if (!ActionByName(action, rule.action))
        Fail(r.Path("action"), "unknown action \"" + action + "\"");
    ReadActionFields(r, action, rule);
    r.Read("after", rule.skip);
    ReadTimes(r.Take("times"), r.Path("times"), rule.times);
    r.Finish();
    std::string error;
    // This check looks at the rule as a whole, so it runs once every field is in place, and its
    // error names the rule's path and not a single member.
    if (!CheckRule(rule, error))
        Fail(path, error);
}

void CheckRulePeers(const Scenario &s, const std::string &path)
{
    // Peers can be looked up only when the surroundings are known, so this is a pass over the
    // finished scenario, apart from reading each rule. The first rule with an unknown peer ends
    // it.
    for (size_t i = 0; i < s.rules.size(); i++) {
        std::string error;
        if (!RulePeerKnown(s.rules[i], s.surroundings, error))
            Fail(Member(Element(path, i), "peer"), error);
    }
}

}  // namespace scenario_json
}  // namespace zymsim

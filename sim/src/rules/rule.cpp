/* What a rule may say: the actions, where each applies, the platform
 * functions that rules can match, and a rule's one-line description. */
#include "rules/rule.h"

#include <cstdio>

#include "rules/commands.h"

namespace zymsim {

namespace {

/* Where an action applies. */
enum : unsigned {
    // Single bits, so that they can be joined: an action is allowed when its mask shares at least
    // one bit with the scope of the rule's match.
    kDriverGet = 1, /* command or variable get */
    kDriverSet = 2, /* command or variable set */
    kService = 4,
    kAnyFunction = 8,
    kAdapterList = 16, /* GetAdaptersAddresses */
    kRequests = kDriverGet | kDriverSet | kService,
    kReplies = kDriverGet | kService,
};

struct ActionRow {
    uint32_t action;
    const char *name; /* as in scenario JSON */
    unsigned applies;
};

// Codes and names are looked up by search, so the order of the rows does not matter. An action
// without a row here is refused by CheckRule.
const ActionRow kActions[] = {
    {ZYMSIM_ACT_ERROR, "error", kRequests | kAnyFunction},
    {ZYMSIM_ACT_EMPTY_REPLY, "empty-reply", kRequests},
    {ZYMSIM_ACT_ERROR_WITH_LENGTH, "error-with-length", kRequests},
    {ZYMSIM_ACT_REPLY, "reply", kReplies},
    {ZYMSIM_ACT_CUT_REPLY, "cut-reply", kReplies},
    {ZYMSIM_ACT_PAD_REPLY, "pad-reply", kReplies | kAdapterList},
    {ZYMSIM_ACT_OVERSTATE_LENGTH, "overstate-length", kReplies},
    {ZYMSIM_ACT_GROW_AFTER_PROBE, "grow-after-probe", kReplies | kAdapterList},
    {ZYMSIM_ACT_PEER_RANGE, "peer-range", kRequests},
};

const char *const kFunctions[] = {
    "WlanOpenHandle",       "WlanCloseHandle",       "WlanRegisterNotification",
    "WlanUnregister",       "WlanEnumInterfaces",    "GetAdaptersAddresses",
    "SetupDiGetClassDevsW", "SetupDiEnumDeviceInfo",
};

// Both tables are indexed by the rule's own numbers, so their order must follow the ZYMSIM_MATCH_
// and ZYMSIM_DIR_ values.
const char *const kMatches[] = {"command", "variable", "service", "function"};
const char *const kDirections[] = {"any", "get", "set"};

const ActionRow *FindAction(uint32_t action)
{
    for (const ActionRow &row : kActions) {
        if (row.action == action)
            return &row;
    }
    return nullptr;
}

bool KnownFunction(const std::string &name)
{
    for (const char *function : kFunctions) {
        if (name == function)
            return true;
    }
    return false;
}

/* Where the rule's match lies, as the applies bits see it. */
unsigned MatchScope(const Rule &rule)
{
    switch (rule.match) {
    case ZYMSIM_MATCH_COMMAND:
    case ZYMSIM_MATCH_VARIABLE:
        if (rule.direction == ZYMSIM_DIR_GET)
            return kDriverGet;
        // Any direction yields both bits, and one shared bit is enough. A "reply" action has mask
        // 5, so it passes with any direction (5 & 3 is 1) but not with set alone (5 & 2 is 0).
        return rule.direction == ZYMSIM_DIR_SET ? kDriverSet : kDriverGet | kDriverSet;
    case ZYMSIM_MATCH_SERVICE:
        return kService;
    default:
        // This function alone also takes the adapter list actions. "pad-reply" has mask 21:
        // against 24 here it shares 16, against the plain 8 of another function nothing.
        return rule.name == "GetAdaptersAddresses" ? kAnyFunction | kAdapterList : kAnyFunction;
    }
}

std::string Format(const char *format, uint32_t value)
{
    // Longer text would be cut at 31 characters. The longest produced here, an unknown direction
    // with ten digits, takes 28.
    char text[32];
    std::snprintf(text, sizeof text, format, (unsigned)value);
    return text;
}

// Indexes the name tables without a check, so match and direction must be in range already;
// CheckRule tests both before it calls this for a message.
std::string DescribeMatch(const Rule &rule)
{
    std::string text = kMatches[rule.match];
    if (rule.match == ZYMSIM_MATCH_COMMAND) {
        text += Format(" 0x%08X", rule.commandCode);
        if (const char *name = CommandName(rule.commandCode))
            text += std::string(" (") + name + ")";
    } else if (rule.match != ZYMSIM_MATCH_SERVICE) {
        text += " \"" + rule.name + "\"";
    }
    // Covers command and variable, the two matches for which MatchScope looks at the direction.
    if (rule.match <= ZYMSIM_MATCH_VARIABLE)
        text += std::string(" ") + kDirections[rule.direction];
    return text;
}

std::string DescribeAction(const Rule &rule)
{
    // The lookup's result is used without a test, so only a rule with a known action may come
    // here, as CheckRule makes sure.
    std::string text = FindAction(rule.action)->name;
    switch (rule.action) {
    case ZYMSIM_ACT_ERROR:
        return text + Format(" %u", rule.error);
    case ZYMSIM_ACT_ERROR_WITH_LENGTH:
        return text + Format(" %u", rule.error) + Format(", length %u", rule.value);
    case ZYMSIM_ACT_REPLY:
        return text + Format(" of %u bytes", (uint32_t)rule.data.size());
    case ZYMSIM_ACT_CUT_REPLY:
        return text + Format(" to %u bytes", rule.value);
    case ZYMSIM_ACT_PAD_REPLY:
    case ZYMSIM_ACT_OVERSTATE_LENGTH:
    case ZYMSIM_ACT_GROW_AFTER_PROBE:
        return text + Format(" by %u bytes", rule.value);
    case ZYMSIM_ACT_PEER_RANGE:
        return text + " " + FormatAddress(rule.address) +
               (rule.value ? " into range" : " out of range");
    default:
        return text;
    }
}

}  // namespace

// Copies the name and the data, so the caller's structure need not outlive the rule. Nothing is
// validated here; that is left to CheckRule.
Rule RuleFrom(const ZymSimRule &rule)
{
    Rule r;
    r.match = rule.match;
    r.commandCode = rule.commandCode;
    r.name = rule.name ? rule.name : "";
    r.direction = rule.direction;
    r.action = rule.action;
    r.error = rule.error;
    r.value = rule.value;
    if (rule.data)
        r.data.assign(rule.data, rule.data + rule.dataLength);
    std::copy(rule.address, rule.address + 6, r.address.begin());
    r.skip = rule.skip;
    // A count of 0, as in a structure that was only zeroed, means once.
    r.times = rule.times ? rule.times : 1;
    return r;
}

// Reports the first problem found and leaves `error` alone when there is none. The order matters:
// the scope test at the end relies on a known action and on a match and direction in range.
bool CheckRule(const Rule &rule, std::string &error)
{
    if (rule.match > ZYMSIM_MATCH_FUNCTION) {
        error = Format("unknown match %u", rule.match);
        return false;
    }
    if (rule.direction > ZYMSIM_DIR_SET) {
        error = Format("unknown direction %u", rule.direction);
        return false;
    }
    if (rule.match == ZYMSIM_MATCH_VARIABLE && rule.name.empty()) {
        error = "a variable rule needs the variable's name";
        return false;
    }
    if (rule.match == ZYMSIM_MATCH_FUNCTION && !KnownFunction(rule.name)) {
        error = "no rule can match function \"" + rule.name + "\"";
        return false;
    }
    const ActionRow *action = FindAction(rule.action);
    if (!action) {
        error = Format("unknown action %u", rule.action);
        return false;
    }
    if (!(action->applies & MatchScope(rule))) {
        error = std::string("action \"") + action->name + "\" does not apply to " +
                DescribeMatch(rule);
        return false;
    }
    return true;
}

// A device-list command rule for get with error 5, skip 2 and times 1 reads "command 0x0E050106
// (device-list) get: error 5, after 2 more, once".
std::string DescribeRule(const Rule &rule)
{
    std::string text = DescribeMatch(rule) + ": " + DescribeAction(rule);
    if (rule.skip)
        text += Format(", after %u more", rule.skip);
    // Tested ahead of the count, or the special value would be printed as a number of times.
    if (rule.times == ZYMSIM_ALWAYS)
        return text + ", always";
    return text + (rule.times == 1 ? std::string(", once") : Format(", %u times", rule.times));
}

// Leaves `action` unchanged when the name is unknown. The comparison is exact, so case and hyphens
// count.
bool ActionByName(const std::string &name, uint32_t &action)
{
    for (const ActionRow &row : kActions) {
        if (name == row.name) {
            action = row.action;
            return true;
        }
    }
    return false;
}

}  // namespace zymsim

/* The rule table: matching, skipping, firing and spending rules. */
#include "rules/table.h"

#include <algorithm>
#include <initializer_list>

namespace zymsim {

using Actions = std::initializer_list<uint32_t>;

// Compares the kind first, then only the key that kind uses: the command code for commands, the
// name for variables and functions. The action, skip and times play no part, so growth entries can
// be tested with it too.
static bool Matches(const Rule &rule, const RuleRequest &request)
{
    if (rule.match != request.match)
        return false;
    if (rule.match == ZYMSIM_MATCH_COMMAND && rule.commandCode != request.commandCode)
        return false;
    if ((rule.match == ZYMSIM_MATCH_VARIABLE || rule.match == ZYMSIM_MATCH_FUNCTION) &&
        rule.name != request.name)
        return false;
    // Relies on the numeric order of the match constants: kinds above ZYMSIM_MATCH_VARIABLE ignore
    // the direction altogether.
    if (rule.match > ZYMSIM_MATCH_VARIABLE || rule.direction == ZYMSIM_DIR_ANY)
        return true;
    return (rule.direction == ZYMSIM_DIR_SET) == request.isSet;
}

static bool Applies(const Rule &rule, const RuleRequest &request, Actions actions)
{
    return std::find(actions.begin(), actions.end(), rule.action) != actions.end() &&
           Matches(rule, request);
}

/* Counts a firing; a spent rule leaves the table. */
static std::vector<Rule>::iterator Spend(RuleTable &table, std::vector<Rule>::iterator rule)
{
    // With times 2 a firing leaves 1 and the rule stays; with times 1 it reaches 0 and the rule is
    // erased, which shifts later rules down. A caller that keeps walking must go on from the
    // returned iterator.
    table.fired++;
    if (rule->times != ZYMSIM_ALWAYS && --rule->times == 0)
        return table.rules.erase(rule);
    return rule + 1;
}

/* The rules of `actions` that fire on this request, in table order; a rule
 * still skipping counts the request instead.  With `exclusive` only the
 * first ready rule fires, and then no other rule counts the request. */
static std::vector<Rule> Fire(RuleTable &table, const RuleRequest &request, Actions actions,
                              bool exclusive)
{
    std::vector<Rule> fired;
    std::vector<Rule> &rules = table.rules;
    if (exclusive) {
        auto ready = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) {
            return r.skip == 0 && Applies(r, request, actions);
        });
        if (ready != rules.end()) {
            // The copy comes before Spend, which may erase the rule.
            fired.push_back(*ready);
            Spend(table, ready);
            return fired;
        }
    }
    // Reached in exclusive mode only when no applicable rule was ready, so there each one just
    // counts down. A rule with skip 2 lets two requests pass and fires on the third.
    for (auto it = rules.begin(); it != rules.end();) {
        if (!Applies(*it, request, actions)) {
            ++it;
        } else if (it->skip) {
            it->skip--;
            ++it;
        } else {
            fired.push_back(*it);
            it = Spend(table, it);
        }
    }
    return fired;
}

bool AddRule(RuleTable &table, const Rule &rule, std::string &error)
{
    if (!CheckRule(rule, error))
        return false;
    table.rules.push_back(rule);
    return true;
}

bool TakeAnswerRule(RuleTable &table, const RuleRequest &request, Rule &fired)
{
    std::vector<Rule> rules = Fire(
        table, request, {ZYMSIM_ACT_ERROR, ZYMSIM_ACT_EMPTY_REPLY, ZYMSIM_ACT_ERROR_WITH_LENGTH},
        true);
    if (rules.empty())
        return false;
    fired = rules[0];
    return true;
}

uint32_t AnswerByRule(const Rule &rule, uint32_t headerSize, uint32_t markerOffset, bool isSet,
                      uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    switch (rule.action) {
    case ZYMSIM_ACT_EMPTY_REPLY:
        if (!isSet)
            *bytesReturned = headerSize;
        return ERROR_SUCCESS;
    case ZYMSIM_ACT_ERROR_WITH_LENGTH:
        // The length is written only when all four bytes fit; the error is returned either way.
        if (out && markerOffset + 4 <= outSize)
            StoreLe32(out + markerOffset, rule.value);
        return rule.error;
    default:
        return rule.error;
    }
}

bool TakeReplacement(RuleTable &table, const RuleRequest &request, Bytes &reply)
{
    std::vector<Rule> rules = Fire(table, request, {ZYMSIM_ACT_REPLY}, true);
    if (rules.empty())
        return false;
    reply = rules[0].data;
    return true;
}

// Each call spends padding rules and counts down their skips, so call it once per request. Growth
// entries are only read and keep applying.
uint32_t ExtraRoom(RuleTable &table, const RuleRequest &request)
{
    // The sum is 64 bits wide so that large values do not wrap before the clamp to 2147483647.
    uint64_t extra = 0;
    for (const Rule &pad : Fire(table, request, {ZYMSIM_ACT_PAD_REPLY}, false))
        extra += pad.value;
    for (const Growth &growth : table.growth) {
        if (Matches(growth.match, request))
            extra += growth.bytes;
    }
    return (uint32_t)std::min<uint64_t>(extra, UINT32_MAX / 2);
}

void ResizeReply(RuleTable &table, const RuleRequest &request, Bytes &reply)
{
    // Padding comes before the cut, so the cut bounds the final size and never lengthens it: 100
    // bytes with 20 of padding become 50 under a cut of 50 and stay 120 under a cut of 500.
    reply.resize(reply.size() + ExtraRoom(table, request), 0);
    std::vector<Rule> cut = Fire(table, request, {ZYMSIM_ACT_CUT_REPLY}, true);
    if (!cut.empty())
        reply.resize(std::min<size_t>(reply.size(), cut[0].value));
}

bool ReshapesReply(const RuleTable &table, const RuleRequest &request)
{
    Actions reshaping = {ZYMSIM_ACT_REPLY, ZYMSIM_ACT_PAD_REPLY, ZYMSIM_ACT_CUT_REPLY};
    for (const Rule &rule : table.rules) {
        if (Applies(rule, request, reshaping))
            return true;
    }
    for (const Growth &growth : table.growth) {
        if (growth.bytes && Matches(growth.match, request))
            return true;
    }
    return false;
}

// Entries with the same match key are summed, so two firings of 8 bytes give one entry of 16. The
// entry copies the rule and so outlives its removal from the table.
static void Grow(RuleTable &table, const Rule &rule)
{
    for (Growth &growth : table.growth) {
        if (growth.match.match == rule.match && growth.match.commandCode == rule.commandCode &&
            growth.match.name == rule.name && growth.match.direction == rule.direction) {
            growth.bytes += rule.value;
            return;
        }
    }
    table.growth.push_back(Growth{rule, rule.value});
}

// Growth recorded after a probe first shows in a later ExtraRoom call, so the room that the probe
// asked for may no longer be enough. Peer moves fire on every outcome.
Aftermath AfterAnswer(RuleTable &table, const RuleRequest &request, Outcome outcome)
{
    Aftermath after;
    if (outcome == Outcome::Probe) {
        for (const Rule &rule : Fire(table, request, {ZYMSIM_ACT_GROW_AFTER_PROBE}, false))
            Grow(table, rule);
    }
    for (const Rule &rule : Fire(table, request, {ZYMSIM_ACT_PEER_RANGE}, false))
        after.peerMoves.push_back(PeerMove{rule.address, rule.value != 0});
    // Overstating rules neither fire nor count down skips unless the answer was filled.
    if (outcome != Outcome::Filled)
        return after;
    std::vector<Rule> overstate = Fire(table, request, {ZYMSIM_ACT_OVERSTATE_LENGTH}, true);
    after.overstate = overstate.empty() ? 0 : overstate[0].value;
    return after;
}

bool CallFails(RuleTable &table, const char *function, uint32_t *error)
{
    // Counted before the rules are asked, so calls that no rule fails count too.
    table.calls[function]++;
    RuleRequest request;
    request.match = ZYMSIM_MATCH_FUNCTION;
    request.name = function;
    Rule fired;
    if (!TakeAnswerRule(table, request, fired))
        return false;
    *error = fired.error;
    return true;
}

}  // namespace zymsim

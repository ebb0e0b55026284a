/* The rule table: matching, skipping, firing and spending rules. */
#include "rules/table.h"

#include <algorithm>
#include <initializer_list>

namespace zymsim {

using Actions = std::initializer_list<uint32_t>;

static bool Matches(const Rule &rule, const RuleRequest &request)
{
    if (rule.match != request.match)
        return false;
    if (rule.match == ZYMSIM_MATCH_COMMAND && rule.commandCode != request.commandCode)
        return false;
    if ((rule.match == ZYMSIM_MATCH_VARIABLE || rule.match == ZYMSIM_MATCH_FUNCTION) &&
        rule.name != request.name)
        return false;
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
static std::vector<Rule>::iterator Spend(World &world, std::vector<Rule>::iterator rule)
{
    world.rulesFired++;
    if (rule->times != ZYMSIM_ALWAYS && --rule->times == 0)
        return world.rules.erase(rule);
    return rule + 1;
}

/* The rules of `actions` that fire on this request, in table order; a rule
 * still skipping counts the request instead.  With `exclusive` only the
 * first ready rule fires, and then no other rule counts the request. */
static std::vector<Rule> Fire(World &world, const RuleRequest &request, Actions actions,
                              bool exclusive)
{
    std::vector<Rule> fired;
    std::vector<Rule> &rules = world.rules;
    if (exclusive) {
        auto ready = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) {
            return r.skip == 0 && Applies(r, request, actions);
        });
        if (ready != rules.end()) {
            fired.push_back(*ready);
            Spend(world, ready);
            return fired;
        }
    }
    for (auto it = rules.begin(); it != rules.end();) {
        if (!Applies(*it, request, actions)) {
            ++it;
        } else if (it->skip) {
            it->skip--;
            ++it;
        } else {
            fired.push_back(*it);
            it = Spend(world, it);
        }
    }
    return fired;
}

bool AddRule(World &world, const Rule &rule, std::string &error)
{
    if (!CheckRule(rule, error))
        return false;
    world.rules.push_back(rule);
    return true;
}

bool TakeAnswerRule(World &world, const RuleRequest &request, Rule &fired)
{
    std::vector<Rule> rules = Fire(
        world, request,
        {ZYMSIM_ACT_ERROR, ZYMSIM_ACT_EMPTY_REPLY, ZYMSIM_ACT_ERROR_WITH_LENGTH}, true);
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
        if (out && markerOffset + 4 <= outSize)
            StoreLe32(out + markerOffset, rule.value);
        return rule.error;
    default:
        return rule.error;
    }
}

bool TakeReplacement(World &world, const RuleRequest &request, Bytes &reply)
{
    std::vector<Rule> rules = Fire(world, request, {ZYMSIM_ACT_REPLY}, true);
    if (rules.empty())
        return false;
    reply = rules[0].data;
    return true;
}

uint32_t ExtraRoom(World &world, const RuleRequest &request)
{
    uint64_t extra = 0;
    for (const Rule &pad : Fire(world, request, {ZYMSIM_ACT_PAD_REPLY}, false))
        extra += pad.value;
    for (const Growth &growth : world.growth) {
        if (Matches(growth.match, request))
            extra += growth.bytes;
    }
    return (uint32_t)std::min<uint64_t>(extra, UINT32_MAX / 2);
}

void ResizeReply(World &world, const RuleRequest &request, Bytes &reply)
{
    reply.resize(reply.size() + ExtraRoom(world, request), 0);
    std::vector<Rule> cut = Fire(world, request, {ZYMSIM_ACT_CUT_REPLY}, true);
    if (!cut.empty())
        reply.resize(std::min<size_t>(reply.size(), cut[0].value));
}

static void Grow(World &world, const Rule &rule)
{
    for (Growth &growth : world.growth) {
        if (growth.match.match == rule.match && growth.match.commandCode == rule.commandCode &&
            growth.match.name == rule.name && growth.match.direction == rule.direction) {
            growth.bytes += rule.value;
            return;
        }
    }
    world.growth.push_back(Growth{rule, rule.value});
}

static void MovePeer(World &world, const Rule &rule)
{
    if (PeerSpec *peer = FindPeer(world.scenario, rule.address))
        peer->inRange = rule.value != 0;
}

uint32_t AfterAnswer(World &world, const RuleRequest &request, Outcome outcome)
{
    if (outcome == Outcome::Probe) {
        for (const Rule &rule : Fire(world, request, {ZYMSIM_ACT_GROW_AFTER_PROBE}, false))
            Grow(world, rule);
    }
    for (const Rule &rule : Fire(world, request, {ZYMSIM_ACT_PEER_RANGE}, false))
        MovePeer(world, rule);
    if (outcome != Outcome::Filled)
        return 0;
    std::vector<Rule> overstate = Fire(world, request, {ZYMSIM_ACT_OVERSTATE_LENGTH}, true);
    return overstate.empty() ? 0 : overstate[0].value;
}

bool FunctionFails(const char *function, uint32_t *error)
{
    WorldLock world;
    world->apiCalls[function]++;
    RuleRequest request;
    request.match = ZYMSIM_MATCH_FUNCTION;
    request.name = function;
    Rule fired;
    if (!TakeAnswerRule(*world, request, fired))
        return false;
    *error = fired.error;
    return true;
}

}  // namespace zymsim

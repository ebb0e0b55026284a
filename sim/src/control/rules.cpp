/* The rule functions of zymsim.h, the count of the platform calls that rules
 * match, and the shorthands that add one rule. */
#include <algorithm>
#include <cstring>

#include "control/last_error.h"
#include "rules/commands.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Turns control calls into entries of the world's rule table and reports on that table. Rules
// built with Once go through Add, which checks them and leaves the reason for a refusal in the
// last error text. Rules built with Standing go to SetStanding instead, which replaces the earlier
// rule of the same kind, so repeated calls do not pile up. The void shorthands drop Add's result,
// so a refusal shows only in the last error text.
static int Add(const Rule &rule)
{
    std::string error;
    WorldLock world;
    if (!RulePeerKnown(rule, world->surroundings, error)) {
        SetLastErrorText("rule: peer " + error);
        return -1;
    }
    if (AddRule(world->rules, rule, error))
        return 0;
    SetLastErrorText("rule: " + error);
    return -1;
}

int zymsim_add_rule(const ZymSimRule *rule)
{
    NoteControlCall();
    if (!rule) {
        SetLastErrorText("rule: none given");
        return -1;
    }
    // The caller's struct is converted to a Rule first, and it is this Rule that Add checks and
    // stores.
    return Add(RuleFrom(*rule));
}

int zymsim_add_rule_json(const char *json)
{
    NoteControlCall();
    Rule rule;
    std::string error;
    if (!json) {
        SetLastErrorText("rule: no JSON text (NULL)");
        return -1;
    }
    if (!ParseRule(json, rule, error)) {
        SetLastErrorText(error);
        return -1;
    }
    return Add(rule);
}

uint32_t zymsim_rules_pending(void)
{
    NoteControlCall();
    WorldLock world;
    return (uint32_t)world->rules.rules.size();
}

uint32_t zymsim_describe_rules(char *buffer, uint32_t size)
{
    NoteControlCall();
    std::string text;
    {
        WorldLock world;
        for (const Rule &rule : world->rules.rules)
            text += DescribeRule(rule) + "\n";
    }
    if (buffer && size) {
        // One byte is kept for the terminator: size 10 holds at most 9 characters. The return
        // value is the full length, so a caller can ask with a null buffer first.
        size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return (uint32_t)text.size();
}

uint32_t zymsim_api_calls(const char *function)
{
    NoteControlCall();
    WorldLock world;
    auto it = world->rules.calls.find(function ? function : "");
    return it == world->rules.calls.end() ? 0 : it->second;
}

uint32_t zymsim_rules_fired(void)
{
    NoteControlCall();
    WorldLock world;
    return world->rules.fired;
}

void zymsim_clear_rules(void)
{
    NoteControlCall();
    WorldLock world;
    // Empties only the list; the call counts and the fired count stay. zymsim_reset replaces the
    // whole table.
    world->rules.rules.clear();
}

/* ---- Shorthands ------------------------------------------------------------ */

static Rule Once(uint32_t match, uint32_t action)
{
    // `times` keeps the default that Rule gives it; Standing is what changes it.
    Rule rule;
    rule.match = match;
    rule.action = action;
    return rule;
}

static Rule Standing(uint32_t match, uint32_t action)
{
    Rule rule = Once(match, action);
    // SetStanding recognises the rules it may replace by this value.
    rule.times = ZYMSIM_ALWAYS;
    return rule;
}

static Rule FaultRule(uint32_t match, const ZymSimFault &fault)
{
    // The fault's mode is used directly as the rule's action, so the two sets of values have to
    // agree. The fault's length travels in the rule's general `value`.
    Rule rule = Once(match, fault.mode);
    rule.error = fault.error;
    rule.value = fault.length;
    rule.skip = fault.skip;
    return rule;
}

void zymsim_fail_command(uint32_t commandCode, const ZymSimFault *fault)
{
    NoteControlCall();
    if (!fault)
        return;
    Rule rule = FaultRule(ZYMSIM_MATCH_COMMAND, *fault);
    rule.commandCode = commandCode;
    Add(rule);
}

void zymsim_fail_variable(const char *name, uint32_t direction, const ZymSimFault *fault)
{
    NoteControlCall();
    if (!fault)
        return;
    Rule rule = FaultRule(ZYMSIM_MATCH_VARIABLE, *fault);
    rule.name = name ? name : "";
    rule.direction = direction;
    Add(rule);
}

void zymsim_fail_service(const ZymSimFault *fault)
{
    NoteControlCall();
    // The service has neither a code nor a name to tell requests apart, so the fault's own fields
    // are all the rule needs.
    if (fault)
        Add(FaultRule(ZYMSIM_MATCH_SERVICE, *fault));
}

void zymsim_fail_api(const char *function, uint32_t error)
{
    NoteControlCall();
    Rule rule = Once(ZYMSIM_MATCH_FUNCTION, ZYMSIM_ACT_ERROR);
    rule.name = function ? function : "";
    rule.error = error;
    Add(rule);
}

uint32_t zymsim_faults_fired(void)
{
    NoteControlCall();
    return zymsim_rules_fired();
}

/* Removes the standing rules of this match and action, then adds `rule`
 * unless `keep` is false. */
static void SetStanding(const Rule &rule, bool keep)
{
    WorldLock world;
    std::vector<Rule> &rules = world->rules.rules;
    rules.erase(std::remove_if(rules.begin(), rules.end(),
                               [&](const Rule &r) {
                                   // Command code and name are compared too, so replacing the rule
                                   // for one command leaves those for other commands alone.
                                   // `value` and `data` are not compared, which lets a new amount
                                   // take the place of the old one. Rules with a limited `times`
                                   // are never removed here.
                                   return r.times == ZYMSIM_ALWAYS && r.match == rule.match &&
                                          r.commandCode == rule.commandCode &&
                                          r.name == rule.name && r.action == rule.action;
                               }),
                rules.end());
    if (keep)
        rules.push_back(rule);
}

static Rule Replacement(uint32_t match, const void *data, uint32_t length)
{
    // With null data the rule has no payload and serves only as the pattern by which SetStanding
    // removes the earlier one.
    Rule rule = Standing(match, ZYMSIM_ACT_REPLY);
    if (data)
        rule.data.assign(static_cast<const uint8_t *>(data),
                         static_cast<const uint8_t *>(data) + length);
    return rule;
}

void zymsim_set_device_list_reply(const void *reply, uint32_t length)
{
    NoteControlCall();
    Rule rule = Replacement(ZYMSIM_MATCH_COMMAND, reply, length);
    rule.commandCode = kCommandDeviceList;
    // A null reply removes the standing replacement; a non-null reply of length 0 installs an
    // empty one.
    SetStanding(rule, reply != nullptr);
}

void zymsim_set_ie_reply(const void *data, uint32_t length)
{
    NoteControlCall();
    SetStanding(Replacement(ZYMSIM_MATCH_SERVICE, data, length), data != nullptr);
}

void zymsim_set_adapter_list_padding(uint32_t extra, uint32_t growth)
{
    NoteControlCall();
    Rule pad = Standing(ZYMSIM_MATCH_FUNCTION, ZYMSIM_ACT_PAD_REPLY);
    pad.name = "GetAdaptersAddresses";
    pad.value = extra;
    SetStanding(pad, extra != 0);
    // Padding and growth are two rules that differ in action, so each is replaced or removed by
    // itself. With extra 0 and growth 64, the padding rule goes and only the growth rule stands.
    Rule grow = pad;
    grow.action = ZYMSIM_ACT_GROW_AFTER_PROBE;
    grow.value = growth;
    SetStanding(grow, growth != 0);
}

void zymsim_set_rssi_reply_length(uint32_t length)
{
    NoteControlCall();
    Rule rule = Standing(ZYMSIM_MATCH_COMMAND, ZYMSIM_ACT_CUT_REPLY);
    rule.commandCode = kCommandRssi;
    rule.value = length;
    // Only a length below the full payload cuts anything, so kRssiPayloadSize or more takes the
    // rule away again.
    SetStanding(rule, length < kRssiPayloadSize);
}

int zymsim_change_peer_after_probe(const uint8_t address[6], int inRange)
{
    NoteControlCall();
    Rule rule = Once(ZYMSIM_MATCH_COMMAND, ZYMSIM_ACT_PEER_RANGE);
    rule.commandCode = kCommandDeviceList;
    rule.value = inRange != 0;
    // Has to come before the copy, which reads six bytes from the address.
    if (!address)
        return -1;
    std::copy(address, address + 6, rule.address.begin());
    return Add(rule);
}

void zymsim_grow_ie_data(uint32_t bytes, uint32_t times)
{
    NoteControlCall();
    // Zero times adds nothing. It does not withdraw growth rules added before, since this goes
    // through Add and not SetStanding.
    if (times == 0)
        return;
    Rule rule = Once(ZYMSIM_MATCH_SERVICE, ZYMSIM_ACT_GROW_AFTER_PROBE);
    rule.value = bytes;
    rule.times = times;
    Add(rule);
}

void zymsim_overstate_ie_reply(uint32_t extra)
{
    NoteControlCall();
    if (extra == 0)
        return;
    Rule rule = Once(ZYMSIM_MATCH_SERVICE, ZYMSIM_ACT_OVERSTATE_LENGTH);
    rule.value = extra;
    Add(rule);
}

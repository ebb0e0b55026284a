/* The rule table: what each action does to the driver's answer, skips and
 * counts, refused rules, and a rule's lifetime across scenario loads. */
#include <cstring>

#include "sim_fixture.h"

using namespace simtest;
using zymtest::Le32;
using zymtest::PendingRules;
using zymtest::SimTest;

/* The driver answers "ver" with the text and its NUL. */
static const char kVersion[] = "zym-p2p 7.35.180.11";

// Builds a rule on gets of "ver". Zeroing the whole struct first matters: a skip of 0 acts on the
// first match, a times of 0 means once, and the data pointer stays null until a test sets it.
// Tests change the returned copy before they add it.
static ZymSimRule VersionRule(uint32_t action, uint32_t value = 0)
{
    ZymSimRule rule;
    std::memset(&rule, 0, sizeof rule);
    rule.match = ZYMSIM_MATCH_VARIABLE;
    rule.name = "ver";
    rule.direction = ZYMSIM_DIR_GET;
    rule.action = action;
    rule.value = value;
    return rule;
}

// Each round adds one rule, sends one get and expects the rule to be used up, so no round sees the
// rule of the one before. The reply data start at byte 16, after the header, and the version text
// with its NUL is 20 bytes. Padding by 2 therefore returns 16 + 20 + 2 = 38, while padding by 50
// needs 70 bytes of a room of 64 and fails with 122. Overstating adds to the out size of 80,
// giving 85 for 5, and stops at 0xFFFFFFFF where the sum would overflow.
TEST_F(WlanTest, ActionsShapeTheDriversAnswer)
{
    static const uint8_t kAbc[] = {'a', 'b', 'c'};
    const uint32_t length = (uint32_t)sizeof kVersion;
    struct Case {
        const char *what;
        uint32_t action;
        uint32_t value;
        DWORD result;
        DWORD returned; /* room 64: the out buffer is 80 bytes */
        std::string payload;
    } cases[] = {
        {"replacement", ZYMSIM_ACT_REPLY, 0, 0, 16 + 3, "abc"},
        {"cut", ZYMSIM_ACT_CUT_REPLY, 3, 0, 16 + 3, "zym"},
        {"padded", ZYMSIM_ACT_PAD_REPLY, 2, 0, 16 + length + 2,
         std::string(kVersion, sizeof kVersion) + '\0' + '\0'},
        {"padded past the room", ZYMSIM_ACT_PAD_REPLY, 50, 122, 0, ""},
        {"overstated", ZYMSIM_ACT_OVERSTATE_LENGTH, 5, 0, 80 + 5, kVersion},
        {"overstated past 32 bits", ZYMSIM_ACT_OVERSTATE_LENGTH, 0xFFFFFFF0u, 0, 0xFFFFFFFFu,
         kVersion},
        {"empty", ZYMSIM_ACT_EMPTY_REPLY, 0, 0, 16, ""},
    };
    for (const Case &c : cases) {
        ZymSimRule rule = VersionRule(c.action, c.value);
        // The data are set for every action, though only the replacement's expected payload shows
        // them.
        rule.data = kAbc;
        rule.dataLength = sizeof kAbc;
        ASSERT_EQ(zymsim_add_rule(&rule), 0) << c.what << ": " << zymsim_last_error();
        Bytes request = VariableGet("ver", 64, 0);
        DWORD returned = 0;
        EXPECT_EQ(Exchange(request, &returned), c.result) << c.what;
        EXPECT_EQ(returned, c.returned) << c.what;
        // Only as many bytes as the expected payload has are compared. The overstated cases build
        // theirs from a C string, which leaves out the NUL, and the two cases with an empty
        // payload compare nothing here.
        EXPECT_EQ(std::string(request.begin() + 16, request.begin() + 16 + c.payload.size()),
                  c.payload)
            << c.what;
        EXPECT_EQ(zymsim_rules_pending(), 0u) << c.what << ": a rule fires once";
    }
    // The fired count adds up over the rounds, one for each case, and includes the padding that
    // ended in an error.
    EXPECT_EQ(zymsim_rules_fired(), (uint32_t)(sizeof cases / sizeof cases[0]));
}

// A probe is a get whose room is too small for the value: it fails with 122 and the length needed
// is written at byte 12. The rule fires on the first probe, but that probe still reports the old
// length.
TEST_F(WlanTest, DataGrownAfterAProbeStayGrownUntilALoad)
{
    const uint32_t length = (uint32_t)sizeof kVersion;
    ZymSimRule rule = VersionRule(ZYMSIM_ACT_GROW_AFTER_PROBE, 8);
    ASSERT_EQ(zymsim_add_rule(&rule), 0);
    Bytes read = VariableGet("ver", 64);
    ASSERT_EQ(Exchange(read), 0u) << "a read that fits is no probe";
    EXPECT_EQ(zymsim_rules_pending(), 1u);
    // With 20 bytes of data and a growth of 8, the three probes report 20, 28 and 28: the growth
    // is applied once and then stays, not added again at each probe.
    for (uint32_t needed : {length, length + 8, length + 8}) {
        Bytes probe = VariableGet("ver", 4);
        EXPECT_EQ(Exchange(probe), 122u);
        EXPECT_EQ(Le32(&probe[12]), needed);
    }
    // Even an empty patch counts as a load, and it brings the length back to 20.
    ASSERT_TRUE(zymtest::PatchScenario("{}"));
    Bytes probe = VariableGet("ver", 4);
    EXPECT_EQ(Exchange(probe), 122u);
    EXPECT_EQ(Le32(&probe[12]), length);
}

// Skips are used up before firings. With skip 1 and times 2, request 0 passes, requests 1 and 2
// fail with 31, and request 3 passes because the rule is spent. A rule that always fires is never
// spent, so it stays pending after its two failures.
TEST_F(WlanTest, RulesLetSkipsPassThenFireTheirTimes)
{
    struct Case {
        uint32_t skip;
        uint32_t times;
        DWORD results[4];
        uint32_t pending;
    } cases[] = {
        {0, 0, {31, 0, 0, 0}, 0},
        {1, 2, {0, 31, 31, 0}, 0},
        {2, ZYMSIM_ALWAYS, {0, 0, 31, 31}, 1},
    };
    for (const Case &c : cases) {
        // Clearing first keeps the cases independent of their order, since a rule that always
        // fires would otherwise carry over into the next case.
        zymsim_clear_rules();
        ZymSimRule rule = VersionRule(ZYMSIM_ACT_ERROR);
        rule.error = 31;
        rule.skip = c.skip;
        rule.times = c.times;
        ASSERT_EQ(zymsim_add_rule(&rule), 0);
        for (int i = 0; i < 4; i++) {
            Bytes request = VariableGet("ver", 64);
            EXPECT_EQ(Exchange(request), c.results[i]) << "skip " << c.skip << " request " << i;
        }
        EXPECT_EQ(zymsim_rules_pending(), c.pending) << "skip " << c.skip;
    }
}

// The rule added from C stays ahead of the one the load brings, and only the first rule that
// applies acts on a request. The first get thus fails with 31, and the second, with that rule
// spent, reaches the cut and returns 16 + 3 = 19 bytes.
TEST_F(WlanTest, AScenarioLoadKeepsPendingRulesAndAddsItsOwn)
{
    ZymSimRule rule = VersionRule(ZYMSIM_ACT_ERROR);
    rule.error = 31;
    ASSERT_EQ(zymsim_add_rule(&rule), 0);
    ASSERT_TRUE(zymtest::PatchScenario(R"({"rules": [
        {"match": {"variable": "ver", "direction": "get"}, "action": "cut-reply", "length": 3,
         "times": "always"}]})"));
    EXPECT_EQ(PendingRules(), "variable \"ver\" get: error 31, once\n"
                              "variable \"ver\" get: cut-reply to 3 bytes, always\n");
    Bytes request = VariableGet("ver", 64);
    EXPECT_EQ(Exchange(request), 31u);
    DWORD returned = 0;
    EXPECT_EQ(Exchange(request, &returned), 0u);
    EXPECT_EQ(returned, 16u + 3);
    // Unlike a load, a reset drops pending rules, even one that always fires.
    zymsim_reset();
    EXPECT_EQ(zymsim_rules_pending(), 0u);
}

// A check reports whether the text would be accepted but applies none of it. The accepted text
// carries another GUID and a rule of its own, so either would show up below if the check had
// loaded it.
TEST_F(SimTest, ACheckLeavesTheScenarioAndItsRules)
{
    ZymSimRule rule = VersionRule(ZYMSIM_ACT_ERROR);
    rule.error = 31;
    ASSERT_EQ(zymsim_add_rule(&rule), 0);
    std::string guid = zymsim_interface_guid();
    EXPECT_EQ(zymsim_check_scenario(R"({"adapter": {"interfaceGuid":
        "{00000000-0000-0000-0000-000000000001}"}, "rules": [{"match": {"command": "rssi"},
        "action": "error", "error": 50}]})"),
              0);
    EXPECT_EQ(zymsim_check_scenario(R"({"peers": 1})"), -1);
    EXPECT_STRNE(zymsim_last_error(), "");
    EXPECT_EQ(zymsim_interface_guid(), guid);
    EXPECT_EQ(PendingRules(), "variable \"ver\" get: error 31, once\n");
    zymsim_clear_rules();
}

// A rule is refused when it is added, not when a request would meet it. The cases cover an action
// that does not fit the function, a function that no rule can match, a missing name, and action
// and match numbers out of range.
TEST_F(SimTest, RulesThatCannotActAreRefused)
{
    struct Case {
        uint32_t match;
        const char *name;
        uint32_t action;
        const char *error;
    } cases[] = {
        {ZYMSIM_MATCH_FUNCTION, "WlanOpenHandle", ZYMSIM_ACT_REPLY,
         "action \"reply\" does not apply to function \"WlanOpenHandle\""},
        {ZYMSIM_MATCH_FUNCTION, "SetupDiGetClassDevsW", ZYMSIM_ACT_PAD_REPLY, "does not apply"},
        {ZYMSIM_MATCH_FUNCTION, "WlanConnect", ZYMSIM_ACT_ERROR,
         "no rule can match function \"WlanConnect\""},
        {ZYMSIM_MATCH_VARIABLE, "", ZYMSIM_ACT_ERROR, "needs the variable's name"},
        {ZYMSIM_MATCH_SERVICE, nullptr, 99, "unknown action 99"},
        {7, nullptr, ZYMSIM_ACT_ERROR, "unknown match 7"},
    };
    for (const Case &c : cases) {
        ZymSimRule rule;
        std::memset(&rule, 0, sizeof rule);
        rule.match = c.match;
        rule.name = c.name;
        rule.action = c.action;
        EXPECT_EQ(zymsim_add_rule(&rule), -1) << c.error;
        EXPECT_NE(std::string(zymsim_last_error()).find(c.error), std::string::npos)
            << zymsim_last_error();
    }
    // A refused rule leaves nothing behind in the table.
    EXPECT_EQ(zymsim_rules_pending(), 0u);
}

// The second address differs only in its last byte and is accepted, which shows that the first was
// refused for the address and not for the form of the JSON.
TEST_F(SimTest, APeerAddressIsTakenOnce)
{
    EXPECT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:11:22:33:44:55"})"), -1);
    EXPECT_STREQ(zymsim_last_error(),
                 "peer: device address 02:11:22:33:44:55 is taken by a peer of the scenario");
    EXPECT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:11:22:33:44:99"})"), 0);
}

TEST_F(WlanTest, ARuleFromJsonActsAsTheSameRuleFromC)
{
    ASSERT_EQ(zymsim_add_rule_json(R"({"match": {"variable": "ver", "direction": "get"},
                                       "action": "error", "error": 1167, "after": 1})"),
              0)
        << zymsim_last_error();
    ZymSimRule rule = VersionRule(ZYMSIM_ACT_ERROR);
    rule.name = ZYMSIM_VARIABLE_VER;
    // These two fields mirror "error" and "after" in the JSON; times is left out of both, which
    // means once in both.
    rule.error = 1167;
    rule.skip = 1;
    ASSERT_EQ(zymsim_add_rule(&rule), 0);
    // The first call, with no buffer, only measures. The length it returns leaves out the NUL,
    // hence the extra byte.
    std::string described(zymsim_describe_rules(nullptr, 0) + 1, '\0');
    zymsim_describe_rules(&described[0], (uint32_t)described.size());
    size_t newline = described.find('\n');
    // Each description is one line ending in a newline, so the second is compared over the first
    // one's length, which also leaves out the trailing NUL.
    EXPECT_EQ(described.substr(0, newline + 1), described.substr(newline + 1, newline + 1));
    /* Both let the first get pass; the second fails by the first rule, the
     * third by the second. */
    for (DWORD expected : {0u, 1167u, 1167u, 0u}) {
        // The first get must count as a skip for both rules at once. If only the first rule
        // counted it, the second would still have a skip to use up, and the third get would pass.
        Bytes buffer = VariableGet(ZYMSIM_VARIABLE_VER, 64);
        EXPECT_EQ(Exchange(buffer), expected);
    }
    EXPECT_EQ(zymsim_rules_pending(), 0u);
}

// Each text fails at a different stage: no text at all, broken syntax, the wrong type, an unknown
// name, a missing field, an action that does not fit its match, and a peer that the scenario
// lacks. Errors in a field name its path from "rule", while a syntax error gives line and column:
// for a lone brace, column 2, just past it.
TEST_F(SimTest, RulesFromJsonAreRefusedWithThePathAtFault)
{
    struct Case {
        const char *json;
        const char *error;
    } cases[] = {
        {nullptr, "rule: no JSON text (NULL)"},
        {"{", "line 1, column 2"},
        {"[]", "rule: expected an object"},
        {R"({"match": {"command": "rsi"}, "action": "error", "error": 31})",
         "rule.match.command: unknown command \"rsi\""},
        {R"({"match": {"service": true}, "action": "cut-reply"})",
         "rule.length: required for action \"cut-reply\""},
        {R"({"match": {"function": "WlanOpenHandle"}, "action": "reply", "data": "00"})",
         "does not apply to function \"WlanOpenHandle\""},
        {R"({"match": {"command": "rssi"}, "action": "peer-range",
             "peer": "02:99:00:00:00:01", "inRange": true})",
         "rule: peer 02:99:00:00:00:01 is no peer of the scenario"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zymsim_add_rule_json(c.json), -1) << c.error;
        EXPECT_NE(std::string(zymsim_last_error()).find(c.error), std::string::npos)
            << zymsim_last_error();
    }
    EXPECT_EQ(zymsim_rules_pending(), 0u);
}

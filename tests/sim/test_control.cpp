/* The control interface's own rules: each thread's last error, one check
 * for rules from JSON and from zymsim_add_rule, refusals that say why. */
#include <string>
#include <thread>

#include "zymtest.h"

using zymtest::SimTest;

// Calls the simulator's control functions with input they must refuse and reads the reason from
// zymsim_last_error. The tests cover errors kept per thread, the same peer check reached by
// different entry points, and a heap fault whose outcome depends on who owns the heap.
class ControlTest : public SimTest {};

TEST_F(ControlTest, EachThreadKeepsItsOwnLastError)
{
    ASSERT_EQ(zymsim_load_scenario("{"), -1);
    const char *mine = zymsim_last_error();
    // Both the pointer and a copy of the text are kept: the pointer shows whether the storage
    // moved, the copy whether the text in it changed.
    std::string before = mine;
    std::thread other([] {
        EXPECT_STREQ(zymsim_last_error(), "");
        EXPECT_EQ(zymsim_load_scenario_file(nullptr), -1);
        EXPECT_STREQ(zymsim_last_error(), "no scenario file: the path is NULL");
    });
    other.join();
    /* Another thread's failure changed neither the text nor its storage. */
    EXPECT_EQ(zymsim_last_error(), mine);
    EXPECT_EQ(before, mine);
    // The text is a single brace, so the error lies just past it, at column 2.
    EXPECT_NE(before.find("line 1, column 2"), std::string::npos) << before;
}

TEST_F(ControlTest, PeerRangeRuleForAnUnknownPeerIsRefusedAlike)
{
    ZymSimRule rule = {};
    rule.match = ZYMSIM_MATCH_COMMAND;
    rule.commandCode = 0x0E050106u;
    rule.action = ZYMSIM_ACT_PEER_RANGE;
    const uint8_t unknown[6] = {0x02, 0x99, 0, 0, 0, 1};
    std::copy(unknown, unknown + 6, rule.address);
    EXPECT_EQ(zymsim_add_rule(&rule), -1);
    EXPECT_STREQ(zymsim_last_error(), "rule: peer 02:99:00:00:00:01 is no peer of the scenario");
    EXPECT_EQ(zymsim_change_peer_after_probe(unknown, 1), -1);
    // The refused rule must not have been queued either.
    EXPECT_EQ(zymsim_rules_pending(), 0u);

    EXPECT_EQ(zymsim_check_scenario(R"({"rules": [{"match": {"command": "device-list"},
        "action": "peer-range", "peer": "02:99:00:00:00:01", "inRange": true}]})"),
              -1);
    EXPECT_STREQ(zymsim_last_error(),
                 "rules[0].peer: 02:99:00:00:00:01 is no peer of the scenario");
}

TEST_F(ControlTest, HeapFaultArmsOnlyWhereTheSimulatorOwnsTheHeap)
{
    int armed = zymsim_fail_heap_alloc(1);
    if (zymsim_heap_is_simulated()) {
        EXPECT_EQ(armed, 0);
    } else {
        EXPECT_EQ(armed, -1);
        EXPECT_NE(std::string(zymsim_last_error()).find("not the simulator's"), std::string::npos);
    }
    // A count of 0 is accepted with either heap, unlike the 1 above.
    EXPECT_EQ(zymsim_fail_heap_alloc(0), 0);
}

/* The reader of a scenario's timeline: each entry's time, peer and changes
 * checked, and each refusal named by its path. */
#include "zymtest.h"

#include <string>

namespace {

/* A described peer with one frame, and a bare one. */
std::string WithTimeline(const std::string &timeline)
{
    return R"({"peers": [{"deviceAddress": "02:00:00:00:00:01", "device": {"name": "P"},)"
           R"( "frames": [{"kind": "probe-request", "intervalMs": 100, "sending": false}]},)"
           R"( {"deviceAddress": "02:00:00:00:00:02"}], "timeline": )" +
           timeline + "}";
}

std::string Entry(const std::string &members)
{
    return WithTimeline(R"([{"peer": "02:00:00:00:00:01", )" + members + "}]");
}

struct TimelineCase {
    const char *what;
    std::string text;
    std::string error; /* "" for a good scenario */
};

std::string Entries(size_t n)
{
    std::string list = "[";
    for (size_t i = 0; i < n; i++)
        list += std::string(i ? "," : "") +
                R"({"atMs": 1, "peer": "02:00:00:00:00:02", "leave": true})";
    return list + "]";
}

}  // namespace

TEST(ScenarioTimeline, EntriesAreReadStrictly)
{
    const std::string max = std::to_string(ZYMSIM_TIMELINE_MAX_MS);
    const std::string past = std::to_string(ZYMSIM_TIMELINE_MAX_MS + 1);
    const std::string range = "timeline[0].atMs: expected an integer from 0 to " + max;
    const TimelineCase cases[] = {
        {"empty", WithTimeline("[]"), ""},
        {"at 0", Entry(R"("atMs": 0, "leave": true)"), ""},
        {"at the latest time", Entry(R"("atMs": )" + max + R"(, "arrive": true)"), ""},
        {"one past it", Entry(R"("atMs": )" + past + R"(, "arrive": true)"), range},
        {"a negative time", Entry(R"("atMs": -1, "leave": true)"), range},
        {"a fraction", Entry(R"("atMs": 1.5, "leave": true)"), range},
        {"a time as text", Entry(R"("atMs": "5", "leave": true)"), range},
        {"no time", Entry(R"("leave": true)"), "timeline[0].atMs: required"},
        {"no peer", WithTimeline(R"([{"atMs": 1, "leave": true}])"), "timeline[0].peer: required"},
        {"an unknown peer",
         WithTimeline(R"([{"atMs": 1, "peer": "02:00:00:00:00:02", "leave": true},)"
                      R"( {"atMs": 2, "peer": "02:00:00:00:00:09",)"
                      R"( "arrive": true}])"),
         "timeline[1].peer: 02:00:00:00:00:09 is no peer of the scenario"},
        {"an unknown key", Entry(R"("atMs": 1, "leave": true, "colour": 1)"),
         "timeline[0].colour: unknown key"},
        {"leave false", Entry(R"("atMs": 1, "leave": false)"), "timeline[0].leave: expected true"},
        {"arrive and leave", Entry(R"("atMs": 1, "arrive": true, "leave": true)"),
         "timeline[0]: at most one of \"arrive\", \"leave\" and \"remove\""},
        {"no change", Entry(R"("atMs": 1)"),
         "timeline[0]: expected a change: arrive, leave, remove, name, deviceType, block1, "
         "block2, ies, rssi, startFrame or stopFrame"},
        {"blocks for a bare peer",
         WithTimeline(
             R"([{"atMs": 1, "peer": "02:00:00:00:00:02", "block1": "0d00", "block2": ""}])"),
         ""},
        {"IE records", Entry(R"("atMs": 1, "ies": [{"elementId": 221, "data": "506f9a09"}])"), ""},
        {"an IE record with an unknown key", Entry(R"("atMs": 1, "ies": [{"id": 221}])"),
         "timeline[0].ies[0].id: unknown key"},
        {"blocks that are no hex", Entry(R"("atMs": 1, "block1": "0d0")"),
         "timeline[0].block1: expected hex bytes such as \"02:11:22\" or \"021122\""},
        {"remove with blocks", Entry(R"("atMs": 1, "remove": true, "block2": "00")"),
         "timeline[0]: \"remove\" takes the peer away: no other change goes with it"},
        {"several changes",
         Entry(R"("atMs": 1, "name": "Q", "deviceType": "3-0050F204-1", )"
               R"("rssi": -90, "stopFrame": 0)"),
         ""},
        {"remove", Entry(R"("atMs": 1, "remove": true)"), ""},
        {"remove with a change", Entry(R"("atMs": 1, "remove": true, "rssi": -40)"),
         "timeline[0]: \"remove\" takes the peer away: no other change goes with it"},
        {"a name of 32 bytes", Entry(R"("atMs": 1, "name": ")" + std::string(32, 'n') + "\""), ""},
        {"a name of 33 bytes", Entry(R"("atMs": 1, "name": ")" + std::string(33, 'n') + "\""),
         "timeline[0].name: at most 32 bytes in UTF-8, got 33"},
        {"a name for a peer without a description",
         WithTimeline(R"([{"atMs": 1, "peer": "02:00:00:00:00:02", "name": "Q"}])"),
         "timeline[0].name: the peer has no \"device\" to change"},
        {"a bad device type", Entry(R"("atMs": 1, "deviceType": "3-50F204-1")"),
         "timeline[0].deviceType: expected a device type such as \"10-0050F204-5\""},
        {"the last frame", Entry(R"("atMs": 1, "startFrame": 0)"), ""},
        {"one frame past it", Entry(R"("atMs": 1, "startFrame": 1)"),
         "timeline[0].startFrame: the peer has no frame 1 (it has 1)"},
        {"a frame of a peer with none",
         WithTimeline(R"([{"atMs": 1, "peer": "02:00:00:00:00:02", "stopFrame": 0}])"),
         "timeline[0].stopFrame: the peer has no frame 0 (it has 0)"},
        {"not an array", WithTimeline("{}"), "timeline: expected an array"},
        {"as many entries as the cap", WithTimeline(Entries(ZYMSIM_TIMELINE_MAX_ENTRIES)), ""},
        {"one more", WithTimeline(Entries(ZYMSIM_TIMELINE_MAX_ENTRIES + 1)),
         "timeline: at most 4096 entries, got 4097"},
    };
    for (const TimelineCase &c : cases) {
        SCOPED_TRACE(c.what);
        int result = zymsim_check_scenario(c.text.c_str());
        if (c.error.empty()) {
            EXPECT_EQ(result, 0) << zymsim_last_error();
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(zymsim_last_error(), c.error);
        }
    }
}

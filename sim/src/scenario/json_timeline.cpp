/* The timeline of a scenario: timed changes of its peers. */
#include "scenario/json_reader.h"

#include "zymsim.h"

namespace zymsim {
namespace scenario_json {

namespace {

/* "arrive", "leave" and "remove" take only true. */
bool ReadTrue(ObjectReader &r, const char *key)
{
    const json *v = r.Take(key);
    if (v && *v != true)
        Fail(r.Path(key), "expected true");
    return v != nullptr;
}

/* A change of what the peer is or sends, besides coming and going. */
bool ChangesThePeer(const TimelineEntry &e)
{
    return e.name || e.deviceType || e.block1 || e.block2 || e.ies || e.rssi || e.startFrame ||
           e.stopFrame;
}

bool MakesAChange(const TimelineEntry &e)
{
    return e.inRange || e.remove || ChangesThePeer(e);
}

void CheckFrame(const std::optional<uint32_t> &index, const PeerSpec &peer, const std::string &path)
{
    if (index && *index >= peer.frames.size())
        Fail(path, "the peer has no frame " + std::to_string(*index) + " (it has " +
                       std::to_string(peer.frames.size()) + ")");
}

}  // namespace

void ReadValue(const json &v, const std::string &path, TimelineEntry &e)
{
    ObjectReader r(v, path);
    const json *at = r.Take("atMs");
    if (!at)
        Fail(r.Path("atMs"), "required");
    e.atMs = (uint32_t)ReadInteger(*at, r.Path("atMs"), 0, ZYMSIM_TIMELINE_MAX_MS);
    r.Need("peer", e.peer, "");
    bool arrive = ReadTrue(r, "arrive");
    bool leave = ReadTrue(r, "leave");
    e.remove = ReadTrue(r, "remove");
    if (arrive + leave + e.remove > 1)
        Fail(path, "at most one of \"arrive\", \"leave\" and \"remove\"");
    if (arrive || leave)
        e.inRange = arrive;
    r.Read("name", e.name);
    r.Read("deviceType", e.deviceType);
    r.Read("block1", e.block1);
    r.Read("block2", e.block2);
    r.Read("ies", e.ies);
    r.Read("rssi", e.rssi);
    r.Read("startFrame", e.startFrame);
    r.Read("stopFrame", e.stopFrame);
    r.Finish();
    if (e.remove && ChangesThePeer(e))
        Fail(path, "\"remove\" takes the peer away: no other change goes with it");
    if (e.name)
        CheckDeviceName(*e.name, r.Path("name"));
    if (!MakesAChange(e))
        Fail(path, "expected a change: arrive, leave, remove, name, deviceType, block1, "
                   "block2, ies, rssi, startFrame or stopFrame");
}

void CheckTimeline(const Scenario &s, const std::string &path)
{
    if (s.timeline.size() > ZYMSIM_TIMELINE_MAX_ENTRIES)
        Fail(path, "at most " + std::to_string(ZYMSIM_TIMELINE_MAX_ENTRIES) + " entries, got " +
                       std::to_string(s.timeline.size()));
    for (size_t i = 0; i < s.timeline.size(); i++) {
        const TimelineEntry &e = s.timeline[i];
        std::string at = Element(path, i);
        const PeerSpec *peer = FindPeer(s.surroundings, e.peer);
        if (!peer)
            Fail(Member(at, "peer"), FormatAddress(e.peer) + " is no peer of the scenario");
        if ((e.name || e.deviceType) && !peer->device)
            Fail(Member(at, e.name ? "name" : "deviceType"),
                 "the peer has no \"device\" to change");
        CheckFrame(e.startFrame, *peer, Member(at, "startFrame"));
        CheckFrame(e.stopFrame, *peer, Member(at, "stopFrame"));
    }
}

}  // namespace scenario_json
}  // namespace zymsim

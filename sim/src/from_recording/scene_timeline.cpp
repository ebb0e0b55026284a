/* The scene's timeline: what the recording saw change after its start.  A
 * peer absent from a device list that follows one where it was listed
 * leaves, one newly listed arrives, changed blocks rename it, each halfway
 * between the two lists (so that a run of the same requests, each a little
 * earlier or later, sees what the recording saw), as a changed IE reply does;
 * a changed RSSI
 * reading is a change of signal; a frame that began or stopped coming is
 * started or stopped, one that came once is sent once at its time. */
#include <algorithm>
#include <set>

#include "from_recording/scene.h"
#include "zymsim.h"

namespace zymsim {

namespace {

/* The gap a frame repeated at: the median of its gaps, so that a frame
 * missed now and then does not double it. */
uint64_t Interval(const std::vector<uint64_t> &times)
{
    std::vector<uint64_t> gaps;
    for (size_t i = 1; i < times.size(); i++)
        if (times[i] > times[i - 1])
            gaps.push_back(times[i] - times[i - 1]);
    if (gaps.empty())
        return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}

/* Blocks alone: the timeline cannot change a device record's word. */
bool SameBlocks(const SceneRecord &a, const SceneRecord &b)
{
    return a.block1 == b.block1 && a.block2 == b.block2;
}

bool SameIes(const std::vector<SceneIe> &a, const std::vector<SceneIe> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const SceneIe &x, const SceneIe &y) {
            return x.elementId == y.elementId && x.frameMask == y.frameMask && x.data == y.data;
        });
}

struct Builder {
    Scene &scene;
    std::vector<SceneChange> changes;

    /* Halfway from `a` to `b`; `a` when the recording's times run backwards. */
    static uint64_t Midway(uint64_t a, uint64_t b)
    {
        return b > a ? a + (b - a) / 2 : a;
    }

    SceneChange &Change(uint64_t micros, size_t peer)
    {
        changes.emplace_back();
        changes.back().micros = micros;
        changes.back().peer = peer;
        return changes.back();
    }

    /* A peer's IEs are its first reply's: a later reply to the same query
     * that differs from the one before it changes them, halfway between. */
    void IeReplies(const std::vector<SceneIeReply> &replies)
    {
        std::map<std::pair<Address, Bytes>, const SceneIeReply *> last;
        for (const SceneIeReply &reply : replies) {
            auto seen = last.emplace(std::make_pair(reply.peer, reply.query), &reply);
            const SceneIeReply &before = *seen.first->second;
            if (seen.second)
                continue;
            if (!SameIes(reply.ies, before.ies))
                Change(Midway(before.micros, reply.micros), scene.peerAt.at(reply.peer)).ies =
                    reply.ies;
            seen.first->second = &reply;
        }
    }

    void Listings(const std::vector<SceneListing> &listings)
    {
        /* Each peer starts with the record of the first list that names it,
         * in range unless a later whole list is the first to name it; only
         * whole lists show who came and went. */
        std::map<size_t, SceneRecord> known;
        std::set<size_t> later; /* named first by a whole list after the first */
        std::vector<std::map<size_t, SceneRecord>> lists;
        std::vector<uint64_t> times;
        for (const SceneListing &listing : listings) {
            for (const auto &listed : listing.peers)
                known.emplace(scene.peerAt.at(listed.first), listed.second);
            if (!listing.whole)
                continue;
            lists.emplace_back();
            times.push_back(listing.micros);
            for (const auto &listed : listing.peers) {
                size_t peer = scene.peerAt.at(listed.first);
                lists.back().emplace(peer, listed.second);
                if (lists.size() > 1 && !lists[0].count(peer))
                    later.insert(peer);
            }
        }
        for (const auto &first : known) {
            ScenePeer &peer = scene.peers[first.first];
            peer.word = first.second.word;
            peer.block1 = first.second.block1;
            peer.block2 = first.second.block2;
            peer.inRange = !later.count(first.first);
        }
        for (size_t n = 1; n < lists.size(); n++) {
            uint64_t when = Midway(times[n - 1], times[n]);
            for (const auto &was : lists[n - 1])
                if (!lists[n].count(was.first))
                    Change(when, was.first).inRange = false;
            for (const auto &is : lists[n]) {
                bool arrives = !lists[n - 1].count(is.first);
                bool renamed = !SameBlocks(known.at(is.first), is.second);
                if (!arrives && !renamed)
                    continue;
                SceneChange &c = Change(when, is.first);
                if (arrives)
                    c.inRange = true;
                if (renamed)
                    c.record = is.second;
                known[is.first] = is.second;
            }
        }
    }

    /* The first reading is the peer's signal, each one that differs from the
     * one before a change. */
    void Rssi(const std::vector<SceneRssi> &readings)
    {
        std::map<Address, size_t> byInterface;
        for (size_t i = 0; i < scene.peers.size(); i++)
            if (scene.peers[i].interfaceAddress)
                byInterface.emplace(*scene.peers[i].interfaceAddress, i);
        std::map<size_t, int32_t> last;
        for (const SceneRssi &r : readings) {
            auto peer = byInterface.find(r.interfaceAddress);
            if (peer == byInterface.end())
                continue;
            auto seen = last.emplace(peer->second, r.rssi);
            if (seen.second)
                scene.peers[peer->second].rssi = r.rssi;
            else if (seen.first->second != r.rssi)
                Change(r.micros, peer->second).rssi = seen.first->second = r.rssi;
        }
    }

    /* A frame that came again sends at its interval: from the start, or from
     * when it first came if that is an interval or more after the start;
     * until the end, or until half an interval after it last came if it
     * stopped two intervals or more before the end. */
    void Frames(uint64_t endMicros)
    {
        for (size_t i = 0; i < scene.peers.size(); i++)
            for (size_t k = 0; k < scene.peers[i].frames.size(); k++) {
                SceneFrame &f = scene.peers[i].frames[k];
                f.intervalMicros = Interval(f.times);
                uint64_t first = f.times.front(), last = f.times.back();
                if (!f.intervalMicros) {
                    Change(first, i).startFrame = (uint32_t)k;
                    continue;
                }
                if (first >= f.intervalMicros) {
                    f.waits = true;
                    Change(first, i).startFrame = (uint32_t)k;
                }
                if ((endMicros - last) / 2 >= f.intervalMicros)
                    Change(last + f.intervalMicros / 2, i).stopFrame = (uint32_t)k;
            }
    }

    /* In time order, the peers' order at one time; what lies past the
     * timeline's bounds is left out and said. */
    void Bound()
    {
        std::stable_sort(
            changes.begin(), changes.end(),
            [](const SceneChange &a, const SceneChange &b) { return a.micros < b.micros; });
        size_t kept = 0;
        while (kept < changes.size() && kept < ZYMSIM_TIMELINE_MAX_ENTRIES &&
               changes[kept].micros / 1000 <= ZYMSIM_TIMELINE_MAX_MS)
            kept++;
        if (kept < changes.size())
            scene.notes += std::to_string(changes.size() - kept) +
                           " changes after the timeline's first " + std::to_string(kept) +
                           " are left out (at most " + std::to_string(ZYMSIM_TIMELINE_MAX_ENTRIES) +
                           " entries, none after " + std::to_string(ZYMSIM_TIMELINE_MAX_MS) +
                           " ms)\n";
        changes.resize(kept);
    }
};

}  // namespace

void BuildTimeline(Scene &scene, const SceneHistory &history, uint64_t endMicros)
{
    Builder b{scene, {}};
    b.Listings(history.listings);
    b.IeReplies(history.ieReplies);
    b.Rssi(history.readings);
    b.Frames(endMicros);
    b.Bound();
    scene.timeline = std::move(b.changes);
}

}  // namespace zymsim

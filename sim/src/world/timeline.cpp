/* The scenario's timeline at work: each entry changes a peer at its time,
 * so that device lists, IE replies, RSSI and frames follow from then on. */
#include "driver/driver.h"
#include "notify/notify.h"
#include "world/world.h"

namespace zymsim {

static void Redescribe(PeerSpec &peer, const TimelineEntry &e)
{
    if (e.name)
        peer.device->name = *e.name;
    if (e.deviceType)
        peer.device->primaryDeviceType = *e.deviceType;
    /* Only the name and type change: every frame kind it built still builds. */
    size_t unused = 0;
    DescribePeer(peer, unused);
}

void ApplyTimelineEntry(World &world, const TimelineEntry &e)
{
    if (e.remove) {
        RemovePeer(world, e.peer);
        return;
    }
    /* A peer removed since (by the timeline or a test) stays gone. */
    PeerSpec *peer = FindPeer(world.surroundings, e.peer);
    if (!peer)
        return;
    Driver driver = DriverOf(world);
    if (e.inRange)
        peer->inRange = *e.inRange;
    if (e.rssi)
        peer->rssi = *e.rssi;
    if ((e.name || e.deviceType) && peer->device)
        Redescribe(*peer, e);
    /* Blocks given as hex win over a description from now on. */
    if (e.block1)
        peer->block1 = *e.block1, peer->block1Given = true;
    if (e.block2)
        peer->block2 = *e.block2, peer->block2Given = true;
    if (e.ies)
        peer->ies = *e.ies, peer->iesGiven = true;
    if (e.stopFrame)
        StopPeerFrames(driver, e.peer, &*e.stopFrame);
    if (e.startFrame)
        StartPeerFrame(driver, *peer, *e.startFrame);
}

void StartTimeline(World &world, const std::vector<TimelineEntry> &timeline)
{
    uint64_t install = world.installs;
    for (const TimelineEntry &e : timeline) {
        if (e.atMs == 0) {
            ApplyTimelineEntry(world, e);
            continue;
        }
        Schedule(e.atMs, [install, e] {
            WorldLock locked;
            if (locked->installs == install)
                ApplyTimelineEntry(*locked, e);
        });
    }
}

}  // namespace zymsim

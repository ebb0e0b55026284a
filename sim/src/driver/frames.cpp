/* Frames that peers send: event 72 with a 40-byte prefix (frame length,
 * signal strength), then an 802.11 management frame from the peer's device
 * address.  Frames with an interval go out by themselves on the timer queue. */
#include <algorithm>
#include <cstring>

#include "driver/driver.h"
#include "notify/notify.h"

namespace zymsim {

// Builds 802.11 management frames on behalf of simulated peers and raises them as driver events.
// Explicit sends and timer ticks both end in SendFrame, which drops frames of peers out of range,
// wraps the rest in the prefix and leaves the mask check to SendDriverEvent. The sequence counter
// and the list of timer ids live in the driver state and are shared by all peers. Periodic sending
// starts one timer per frame with an interval, and stopping cancels the whole list.
static const uint32_t kEventFrameReceived = 72;
static const uint32_t kFramePrefixSize = 40;
static const Address kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

/* The adapter's own address: the first local interface's 6-byte address. */
static Address AdapterAddress(const Driver &driver)
{
    for (const NetworkAdapterSpec &adapter : driver.surroundings.networkAdapters) {
        if (adapter.p2pIf && adapter.physicalAddress.size() == 6) {
            Address a;
            std::memcpy(a.data(), adapter.physicalAddress.data(), 6);
            return a;
        }
    }
    // Without a usable local address, directed frames fall back to the broadcast receiver.
    return kBroadcast;
}

static Bytes ManagementFrame(Driver &driver, const PeerSpec &peer, const FrameSpec &spec)
{
    const FrameKindInfo *kind = FindFrameKind(spec.kind);
    // A kind missing from the table is sent as subtype 13, an action frame, directed at the
    // adapter.
    uint8_t subtype = kind ? kind->subtype : 13;
    bool broadcast = kind ? kind->broadcast : false;
    Address receiver = broadcast ? kBroadcast : AdapterAddress(driver);
    // Subtype 4 is a probe request, which carries the wildcard BSSID.
    Address bssid = kind && kind->subtype == 4 ? kBroadcast : peer.deviceAddress;
    Bytes frame(24, 0);
    frame[0] = (uint8_t)(subtype << 4); /* type 0: management */
    std::memcpy(&frame[4], receiver.data(), 6);
    std::memcpy(&frame[10], peer.deviceAddress.data(), 6);
    std::memcpy(&frame[16], bssid.data(), 6);
    // The low four bits are the fragment number, left at zero; the cast keeps twelve bits of the
    // counter, so 4096 wraps to 0.
    uint16_t sequence = (uint16_t)(driver.state.frames.sequence++ << 4);
    frame[22] = (uint8_t)sequence;
    frame[23] = (uint8_t)(sequence >> 8);
    frame.insert(frame.end(), spec.body.begin(), spec.body.end());
    return frame;
}

/* Event 72 carrying the frame: 0 when the event is masked or the peer is
 * out of range, else 1. */
static int SendFrame(Driver &driver, const PeerSpec *peer, const FrameSpec &spec)
{
    if (!peer->inRange)
        return 0;
    // Building the frame uses up a sequence number even if the event then turns out to be masked.
    Bytes frame = ManagementFrame(driver, *peer, spec);
    Bytes data(kFramePrefixSize, 0);
    StoreLe32(&data[0], (uint32_t)frame.size());
    StoreLe32(&data[4], (uint32_t)peer->rssi);
    data.insert(data.end(), frame.begin(), frame.end());
    return SendDriverEvent(driver, kEventFrameReceived, 0, peer->deviceAddress.data(), data.data(),
                           (uint32_t)data.size())
               ? 1
               : 0;
}

int SendPeerFrame(Driver &driver, const Address &address, uint32_t frameIndex)
{
    const PeerSpec *peer = FindPeer(driver.surroundings, address);
    if (!peer || frameIndex >= peer->frames.size())
        return -1;
    return SendFrame(driver, peer, peer->frames[frameIndex]);
}

int SendDescribedFrame(Driver &driver, const Address &address, const std::string &kind,
                       uint8_t dialogToken)
{
    const PeerSpec *peer = FindPeer(driver.surroundings, address);
    if (!peer || !peer->device)
        return -1;
    FrameSpec spec;
    spec.kind = kind;
    spec.dialogToken = dialogToken;
    // This runs before the range check, so a kind that cannot be built gives -1 even for a peer
    // out of range.
    if (!DescribedFrameBody(*peer->device, {peer->deviceAddress, peer->interfaceAddress}, kind,
                            dialogToken, spec.body))
        return -1;
    return SendFrame(driver, peer, spec);
}

static void ScheduleFrame(Driver &driver, const PeerSpec &peer, uint32_t index)
{
    uint32_t interval = peer.frames[index].intervalMs;
    Address address = peer.deviceAddress;
    uint64_t timer = Schedule(
        interval,
        [driver, address, index]() mutable {
            StateLock lock;
            if (driver.state.adapter.periodicFrames)
                SendPeerFrame(driver, address, index);
        },
        interval);
    driver.state.frames.timers.push_back({address, index, timer});
}

static void StartFramesOf(Driver &driver, const PeerSpec &peer)
{
    for (uint32_t i = 0; i < peer.frames.size(); i++) {
        if (peer.frames[i].intervalMs != 0 && peer.frames[i].sending)
            ScheduleFrame(driver, peer, i);
    }
}

void StartPeriodicFrames(Driver &driver, const PeerSpec *onlyPeer)
{
    if (!driver.state.adapter.periodicFrames)
        return;
    if (onlyPeer) {
        // Timers are appended without looking for existing ones, so starting a peer twice without
        // a stop between doubles its frames.
        StartFramesOf(driver, *onlyPeer);
        return;
    }
    for (const PeerSpec &peer : driver.surroundings.peers)
        StartFramesOf(driver, peer);
}

void StopPeriodicFrames(Driver &driver)
{
    for (const FrameTimer &t : driver.state.frames.timers)
        CancelTimer(t.timer);
    driver.state.frames.timers.clear();
}

void StartPeerFrame(Driver &driver, PeerSpec &peer, uint32_t frameIndex)
{
    if (frameIndex >= peer.frames.size())
        return;
    StopPeerFrames(driver, peer.deviceAddress, &frameIndex);
    peer.frames[frameIndex].sending = true;
    if (peer.frames[frameIndex].intervalMs == 0)
        SendFrame(driver, &peer, peer.frames[frameIndex]);
    else if (driver.state.adapter.periodicFrames)
        ScheduleFrame(driver, peer, frameIndex);
}

void StopPeerFrames(Driver &driver, const Address &peer, const uint32_t *frameIndex)
{
    std::vector<FrameTimer> &timers = driver.state.frames.timers;
    auto stopped = [&](const FrameTimer &t) {
        return t.peer == peer && (!frameIndex || t.frame == *frameIndex);
    };
    for (const FrameTimer &t : timers) {
        if (stopped(t))
            CancelTimer(t.timer);
    }
    timers.erase(std::remove_if(timers.begin(), timers.end(), stopped), timers.end());
    if (PeerSpec *spec = FindPeer(driver.surroundings, peer)) {
        for (uint32_t i = 0; i < spec->frames.size(); i++) {
            if (!frameIndex || i == *frameIndex)
                spec->frames[i].sending = false;
        }
    }
}

}  // namespace zymsim

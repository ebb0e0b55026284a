/* A scenario's timeline as the application sees it: peers leave and come
 * back in the device list, a rename reaches the device record and the IEs,
 * the signal strength and the frames follow, each from its time on. */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "discovery_fixture.h"
#include "recording_file.h"

using namespace zymtest;

namespace {

// Loads timelines into the simulator, moves its clock and reads the peers back through the calls
// an application makes. Load puts a timeline on the built-in scenario and Advance runs what falls
// due; Listed, Device, Ies and Rssi ask afresh on each call, so they show the state at the clock's
// current time. On the manual clock, tests can look 1 ms before an entry's time and again at it.
// The last test gets its timeline from a recording of three device lists built by DeviceListAt.
const Bytes kPhone = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};  /* connected */
const Bytes kTablet = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01}; /* probe request every 500 ms */
const Bytes kTv = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x02};

class TimelineTest : public HandleTest {
  protected:
    /* The built-in scenario on the manual clock with this timeline. */
    void Load(const std::string &timeline, const char *clock = "manual")
    {
        // The timeline is pasted in as JSON text, so it has to be a complete array. A failed
        // ASSERT leaves only this helper, and the test body runs on.
        ASSERT_TRUE(PatchScenario(std::string(R"({"clock": ")") + clock + R"(", "timeline": )" +
                                  timeline + "}"));
    }
    void Advance(uint32_t ms)
    {
        ASSERT_EQ(zymsim_advance_clock(ms), 0) << zymsim_last_error();
    }
    std::vector<FoundDevice> Devices()
    {
        ZymWlanDiscoveredDeviceList *list = nullptr;
        EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
        // The list may be null after a failure, which then reads as no devices. The entries are
        // copies, so the list can be destroyed before they are returned.
        std::vector<FoundDevice> devices = list ? EnumerateAll(list) : std::vector<FoundDevice>();
        if (list)
            ZymWlanDestroyDiscoveredDeviceList(list);
        return devices;
    }
    bool Listed(const Bytes &peer)
    {
        std::vector<FoundDevice> devices = Devices();
        return std::any_of(devices.begin(), devices.end(),
                           [&](const FoundDevice &d) { return d.address == peer; });
    }
    FoundDevice Device(const Bytes &peer)
    {
        for (const FoundDevice &d : Devices()) {
            if (d.address == peer)
                return d;
        }
        // A missing peer marks the test as failed but still returns an empty record, because a
        // function with a return value cannot use ASSERT.
        ADD_FAILURE() << "not listed";
        return FoundDevice();
    }
    /* The data of every IE 221 that the adapter holds for the peer. */
    Bytes Ies(const Bytes &peer)
    {
        ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
        ZymWlanIeListParams params = {};
        params.size = sizeof params;
        params.filters = filters;
        // The filter count is what the fill call returns, which need not be the size of the array.
        params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
        params.peerAddress = peer.data();
        ZymWlanIeInfoList *list = nullptr;
        EXPECT_EQ(ZymWlanCreateIeInfoList(handle, &params, &list), ZymWlanSuccess);
        Bytes all;
        ZymWlanIeEntry entry = {};
        entry.size = sizeof entry;
        // Ends at the first index for which the call does not return 0. The data is copied inside
        // the loop, before the list is destroyed.
        for (uint32_t i = 0; list && ZymWlanGetIeInfoListEnum(list, &entry, i) == 0; i++)
            all.insert(all.end(), entry.data, entry.data + entry.dataLength);
        if (list)
            ZymWlanDestroyIeInfoList(list);
        return all;
    }
    int32_t Rssi(const Bytes &peer)
    {
        int32_t rssi = 0;
        EXPECT_EQ(ZymWlanGetRssi(handle, peer.data(), &rssi), ZymWlanSuccess);
        return rssi;
    }
};

bool Holds(const Bytes &bytes, const Bytes &part)
{
    // A plain search for a run of bytes, with no parsing: it tells that a name or type occurs in a
    // block, not in which attribute.
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

Bytes Text(const std::string &text)
{
    // Without a terminating NUL, so that it matches a name in the middle of a record.
    return Bytes(text.begin(), text.end());
}

struct FrameCount {
    std::atomic<uint32_t> frames{0};
    static void ZYMWLAN_CALL Callback(void *context, const ZymWlanFrameRxInfo *)
    {
        static_cast<FrameCount *>(context)->frames++;
    }
};

}  // namespace

TEST_F(TimelineTest, APeerLeavesAtItsTimeAndComesBack)
{
    // The entry at 0 stands last in the array and still applies at once: an entry's time counts,
    // not its place. The steps below add up to 4999, 5000, 7999 and 8000 ms.
    Load(R"([{"atMs": 5000, "peer": "02:aa:bb:cc:dd:02", "leave": true},
             {"atMs": 8000, "peer": "02:aa:bb:cc:dd:02", "arrive": true},
             {"atMs": 0, "peer": "02:aa:bb:cc:dd:01", "leave": true}])");
    /* An entry at 0 is in force once the scenario is. */
    EXPECT_FALSE(Listed(kTablet));
    Advance(4999);
    EXPECT_TRUE(Listed(kTv));
    Advance(1);
    EXPECT_FALSE(Listed(kTv));
    Advance(2999);
    EXPECT_FALSE(Listed(kTv));
    Advance(1);
    EXPECT_TRUE(Listed(kTv));
    EXPECT_FALSE(Listed(kTablet));
}

TEST_F(TimelineTest, ARenameReachesTheDeviceRecordAndTheIes)
{
    Load(R"([{"atMs": 100, "peer": "02:aa:bb:cc:dd:01", "name": "Tablet-Renamed",
              "deviceType": "3-0050F204-1"}])");
    // The device type "3-0050F204-1" as bytes: 3 and 1 as two bytes each, high byte first, around
    // the four bytes 00 50 F2 04.
    const Bytes printer = {0x00, 0x03, 0x00, 0x50, 0xF2, 0x04, 0x00, 0x01};
    FoundDevice before = Device(kTablet);
    EXPECT_TRUE(Holds(before.block2, Text("Tablet-B")));
    // Checked before the change, so that finding these bytes later can only come from the
    // timeline.
    EXPECT_FALSE(Holds(before.block2, printer));
    Advance(99);
    EXPECT_FALSE(Holds(Ies(kTablet), Text("Tablet-Renamed")));
    Advance(1);
    FoundDevice after = Device(kTablet);
    // Both blocks have to follow, and the old name must be gone, not just joined by the new one.
    for (const Bytes *block : {&after.block1, &after.block2}) {
        EXPECT_TRUE(Holds(*block, Text("Tablet-Renamed")));
        EXPECT_FALSE(Holds(*block, Text("Tablet-B")));
        EXPECT_TRUE(Holds(*block, printer));
    }
    Bytes ies = Ies(kTablet);
    EXPECT_TRUE(Holds(ies, Text("Tablet-Renamed")));
    EXPECT_FALSE(Holds(ies, Text("Tablet-B")));
    EXPECT_TRUE(Holds(ies, printer));
}

TEST_F(TimelineTest, BlocksAndIesGivenAsHexWinOverTheDescriptionFromTheirTime)
{
    /* And a later rename of the description leaves them as given. */
    Load(R"([{"atMs": 100, "peer": "02:aa:bb:cc:dd:01", "block1": "0a0b", "block2": "",
              "ies": [{"elementId": 221, "frameMask": 16, "data": "506f9a09c0de"}]},
             {"atMs": 200, "peer": "02:aa:bb:cc:dd:01", "name": "Tablet-Renamed"}])");
    Advance(99);
    EXPECT_TRUE(Holds(Device(kTablet).block2, Text("Tablet-B")));
    // The steps reach 100 ms, when the hex data comes into force, and 200 ms, when the rename
    // does. The same checks hold at both, so the rename changed nothing.
    for (uint32_t step : {1u, 100u}) {
        Advance(step);
        FoundDevice after = Device(kTablet);
        EXPECT_EQ(after.block1, (Bytes{0x0a, 0x0b}));
        EXPECT_EQ(after.block2, Bytes());
        EXPECT_EQ(Ies(kTablet), (Bytes{0x50, 0x6f, 0x9a, 0x09, 0xc0, 0xde}));
    }
}

TEST_F(TimelineTest, SignalStrengthAndFramesFollowTheTimeline)
{
    FrameCount count;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCount::Callback, &count),
              ZymWlanSuccess);
    uint8_t mask[16];
    // A load resets the driver's event mask. The mask that the registration set is saved here and
    // put back after the load, or the frames would not reach the callback.
    zymsim_get_event_mask(mask);
    Load(R"([{"atMs": 10, "peer": "02:11:22:33:44:55", "rssi": -80, "startFrame": 0},
             {"atMs": 1000, "peer": "02:aa:bb:cc:dd:01", "stopFrame": 0},
             {"atMs": 3000, "peer": "02:aa:bb:cc:dd:01", "startFrame": 0}])");
    zymsim_set_event_mask(mask);
    EXPECT_EQ(Rssi(kPhone), -48);
    Advance(9);
    EXPECT_EQ(Rssi(kPhone), -48);
    /* The phone's frame without an interval goes out once. */
    Advance(1);
    EXPECT_EQ(Rssi(kPhone), -80);
    EXPECT_EQ(count.frames, 1u);
    /* The tablet's at 500 and 1000, then none until it starts again. */
    Advance(990);
    // One from the phone and two from the tablet. The second falls due at 1000 ms, together with
    // the entry that stops the frame, and is still sent.
    EXPECT_EQ(count.frames, 3u);
    // Now at 3499 ms. The frame was started again at 3000 and waits a full interval first, so it
    // goes out at 3500 and then at 4000.
    Advance(2499);
    EXPECT_EQ(count.frames, 3u);
    Advance(1);
    EXPECT_EQ(count.frames, 4u);
    Advance(500);
    EXPECT_EQ(count.frames, 5u);
    // The callback's context is the local count, so the registration has to end before the test
    // returns.
    RegisterForFrameRxNotifications(handle, nullptr, nullptr);
}

TEST_F(TimelineTest, AFrameHeldBackSendsOnceStarted)
{
    FrameCount count;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCount::Callback, &count),
              ZymWlanSuccess);
    uint8_t mask[16];
    zymsim_get_event_mask(mask);
    // A whole scenario instead of a patch of the built-in one, so this peer is the only one that
    // could send frames.
    ASSERT_EQ(zymsim_load_scenario(R"({"clock": "manual", "peers": [{
        "deviceAddress": "02:00:5e:00:00:01",
        "frames": [{"kind": "probe-request", "intervalMs": 100, "sending": false}]}],
        "timeline": [{"atMs": 1000, "peer": "02:00:5e:00:00:01", "startFrame": 0}]})"),
              0)
        << zymsim_last_error();
    zymsim_set_event_mask(mask);
    // Started at 1000 ms with an interval of 100, the first frame is due at 1100. Until then the
    // count of 0 also shows that nothing was sent while it was held back.
    Advance(1099);
    EXPECT_EQ(count.frames, 0u);
    Advance(1);
    EXPECT_EQ(count.frames, 1u);
    RegisterForFrameRxNotifications(handle, nullptr, nullptr);
}

TEST_F(TimelineTest, ARemovedPeerStaysGone)
{
    // Unlike a peer that left, a removed one is not brought back by an entry that lets it arrive.
    Load(R"([{"atMs": 100, "peer": "02:aa:bb:cc:dd:02", "remove": true},
             {"atMs": 200, "peer": "02:aa:bb:cc:dd:02", "arrive": true}])");
    Advance(100);
    EXPECT_FALSE(Listed(kTv));
    // The simulator no longer has the peer, so removing it once more fails.
    EXPECT_EQ(zymsim_remove_peer(kTv.data()), -1);
    Advance(100);
    EXPECT_FALSE(Listed(kTv));
}

TEST_F(TimelineTest, ALoadOrAResetCancelsAPendingTimeline)
{
    const char *leave = R"([{"atMs": 1000, "peer": "02:aa:bb:cc:dd:02", "leave": true}])";
    Load(leave);
    // The second load replaces the timeline with an empty one; the 2000 ms that follow pass the
    // time of the old entry.
    Load("[]");
    Advance(2000);
    EXPECT_TRUE(Listed(kTv));

    Load(leave);
    zymsim_reset();
    // The reset puts the starting scenario's wall clock back, and that one cannot be advanced.
    ASSERT_EQ(zymsim_set_clock(ZYMSIM_CLOCK_MANUAL), 0);
    Advance(2000);
    EXPECT_TRUE(Listed(kTv));
}

TEST_F(TimelineTest, OnTheWallClockAPeerLeavesByItself)
{
    Load(R"([{"atMs": 20, "peer": "02:aa:bb:cc:dd:02", "leave": true}])", "wall");
    // The limit of 20 s only keeps a failing test from hanging; the loop ends as soon as the peer
    // due to leave after 20 ms is gone.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Listed(kTv) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Listed(kTv));
}

namespace {

/* A device-list get on the adapter's interface at `micros`: each peer
 * 02:00:00:00:00:`address` with block 1 `block1` and no block 2. */
Bytes DeviceListAt(uint64_t micros, const std::vector<std::pair<uint8_t, Bytes>> &peers)
{
    Bytes request;
    for (uint32_t word : {0xFFFEDA3Fu, 0u, 0xABADCEDEu, 24u, ZYMSIM_COMMAND_DEVICE_LIST, 0u, 0u})
        PutLe32(request, word);
    Bytes records;
    for (const auto &p : peers) {
        // The peer's address takes bytes 16 to 21, of which only the first and the last are set.
        Bytes r(76, 0);
        r[16] = 0x02, r[21] = p.first;
        uint32_t length1 = (uint32_t)p.second.size();
        // Offsets count from the start of the record, whose fixed part is 96 bytes. A block 1 of
        // two bytes gives 96, 2, 98 and 0: block 2 begins right behind it and is empty.
        for (uint32_t word : {96u, length1, 96 + length1, 0u}) /* block offsets and lengths */
            PutLe32(r, word);
        r.resize(96, 0);
        r.insert(r.end(), p.second.begin(), p.second.end());
        records.insert(records.end(), r.begin(), r.end());
    }
    Bytes reply(28, 0);
    // The length of all records and their number, so a list without peers is still a complete
    // reply with two zeros here.
    for (uint32_t word : {0u, (uint32_t)records.size(), (uint32_t)peers.size()})
        PutLe32(reply, word);
    reply.insert(reply.end(), records.begin(), records.end());
    // The body holds the lengths of request and reply ahead of their bytes, so both have to be
    // finished before it is put together.
    Bytes body = AdapterGuidBytes();
    for (uint32_t word : {1u, (uint32_t)request.size(), (uint32_t)reply.size(), 0u,
                          (uint32_t)reply.size(), (uint32_t)request.size(), (uint32_t)reply.size()})
        PutLe32(body, word);
    body.insert(body.end(), request.begin(), request.end());
    body.insert(body.end(), reply.begin(), reply.end());
    return DialoguePacket(1, body, micros);
}

}  // namespace

TEST_F(TimelineTest, ARecordingsPeersComeAndGoInItsScenarioAtTheirTimes)
{
    /* Peer 1 is listed, gone in the list at 2 s, back in the one at 4 s
     * renamed beside peer 2. */
    const uint64_t start = 1700000000000000ull;
    const Bytes peer1 = {2, 0, 0, 0, 0, 1}, peer2 = {2, 0, 0, 0, 0, 2};
    const Bytes name1 = {0xA1, 0xA1}, name2 = {0xA2, 0xA2};
    const std::string path = "timeline-recording.pcapng";
    // The times are in microseconds, so the lists lie at 0, 2 and 4 s. Peer 1 comes back with
    // name2 as its block 1, which tells its return from its first stay.
    ASSERT_TRUE(
        WriteFile(path, File({DeviceListAt(start, {{1, name1}}), DeviceListAt(start + 2000000, {}),
                              DeviceListAt(start + 4000000, {{1, name2}, {2, {}}})})));
    std::string text(1 << 16, '\0');
    int64_t length = zymsim_scenario_from_recording(path.c_str(), 0, &text[0], text.size());
    ASSERT_GT(length, 0) << zymsim_last_error();
    // The buffer is larger than the result; what lies behind the returned length is cut off, since
    // the JSON parser would reject it.
    text.resize((size_t)length);
    nlohmann::json scenario = nlohmann::json::parse(text);
    ASSERT_EQ(scenario["timeline"].size(), 3u) << text;
    ASSERT_EQ(zymsim_check_scenario(text.c_str()), 0) << zymsim_last_error();
    // The changes are then stepped through by Advance, which needs the manual clock.
    scenario["clock"] = "manual";
    ASSERT_EQ(zymsim_load_scenario(scenario.dump().c_str()), 0) << zymsim_last_error();

    /* Each change halfway between the lists that showed it. */
    EXPECT_EQ(Device(peer1).block1, name1);
    EXPECT_FALSE(Listed(peer2));
    // Peer 1 goes between the lists at 0 and 2000 ms, so at 1000. Its return and peer 2's arrival
    // lie between 2000 and 4000, so at 3000. The steps stop at 999, 1000, 2999 and 3000.
    Advance(999);
    EXPECT_TRUE(Listed(peer1));
    Advance(1);
    EXPECT_FALSE(Listed(peer1));
    Advance(1999);
    EXPECT_FALSE(Listed(peer2));
    Advance(1);
    EXPECT_EQ(Device(peer1).block1, name2);
    EXPECT_TRUE(Listed(peer2));
    std::remove(path.c_str());
}

/* A scenario that names only its peers: the rest comes from the defaults,
 * consistently enough that every path of the library works on it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "zymsim.h"
#include "zymtest.h"

namespace {

// Loads short scenarios and checks through the library's own calls what the simulator filled in
// and what it kept as given. Each test replaces the scenario first and then works on the `handle`
// inherited from zymtest::HandleTest. Results are read from returned records, from the recorded
// driver requests, or from a frame that KeepFrame copies out of the receive callback.
class ScenarioDefaults : public zymtest::HandleTest {};

// The byte form of the device addresses in the scenario texts below; the two must be changed
// together.
const uint8_t kLinked[6] = {0x02, 0x00, 0x5e, 0x00, 0x00, 0x01};
const uint8_t kUnlinked[6] = {0x02, 0x00, 0x5e, 0x00, 0x00, 0x02};

TEST_F(ScenarioDefaults, PeersOnlyScenarioGivesVersionDeviceListAndRssi)
{
    ASSERT_EQ(zymsim_load_scenario(R"({"peers": [
        {"deviceAddress": "02:00:5e:00:00:01", "connected": true, "rssi": -52},
        {"deviceAddress": "02:00:5e:00:00:02"}]})"),
              0)
        << zymsim_last_error();

    ZymWlanHandleInfoRecord info = {};
    info.size = sizeof info;
    ASSERT_EQ(ZymWlanHandleInfo(handle, &info), ZymWlanSuccess);
    // The scenario has no adapter section, so this text and the P2P device flag come from the
    // defaults.
    EXPECT_STREQ(reinterpret_cast<const char *>(info.versionText), "zym-p2p 7.35.180.11");
    EXPECT_NE(info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE, 0u);

    ZymWlanDiscoveredDeviceList *list = nullptr;
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    ZymWlanDiscoveredDevice device = {};
    device.size = sizeof device;
    uint32_t count = 0;
    // Indexes 0 and 1 succeed and index 2 ends the loop, which leaves a count of 2: the
    // unconnected peer is listed too.
    while (ZymWlanDiscoveredDeviceListEnum(list, &device, count) == ZymWlanSuccess)
        count++;
    EXPECT_EQ(count, 2u);
    ZymWlanDestroyDiscoveredDeviceList(list);

    int32_t rssi = 0;
    EXPECT_EQ(ZymWlanGetRssi(handle, kLinked, &rssi), ZymWlanSuccess);
    EXPECT_EQ(rssi, -52);
    // The peer is known but not connected, so there is no signal strength to give.
    EXPECT_EQ(ZymWlanGetRssi(handle, kUnlinked, &rssi), ZymWlanUnavailable);
}

/* Spelt out, the parts are taken as given: a connected peer served by its
 * own named adapter, with its own interface address. */
TEST_F(ScenarioDefaults, ExplicitLinkIsKept)
{
    ASSERT_EQ(zymsim_load_scenario(R"({
        "networkAdapters": [{"name": "{00000000-0000-0000-0000-0000000000AB}",
                             "physicalAddress": "5a:79:6d:00:00:0b", "p2pIfIndex": 5}],
        "peers": [{"deviceAddress": "02:00:5e:00:00:01", "interfaceAddress": "02:00:5e:00:00:aa",
                   "servingInterface": "{00000000-0000-0000-0000-0000000000AB}",
                   "connected": true, "rssi": -61}]})"),
              0)
        << zymsim_last_error();
    int32_t rssi = 0;
    ASSERT_EQ(ZymWlanGetRssi(handle, kLinked, &rssi), ZymWlanSuccess);
    EXPECT_EQ(rssi, -61);
    bool sawInterfaceAddress = false;
    for (const zymtest::Exchange &e : zymtest::CommandExchanges(0xFFE4149Fu)) {
        const uint8_t expected[6] = {0x02, 0x00, 0x5e, 0x00, 0x00, 0xaa};
        // Adding 6 to the index keeps short requests out: with 5 bytes, 0 + 6 <= 5 is false,
        // whereas size() - 6 would wrap round to a huge unsigned number. The result is gathered
        // over all matching exchanges, so one hit is enough.
        for (size_t i = 0; i + 6 <= e.request.size(); i++)
            sawInterfaceAddress |= std::memcmp(&e.request[i], expected, 6) == 0;
    }
    EXPECT_TRUE(sawInterfaceAddress) << "the RSSI request names the peer's interface address";
}

static void ZYMWLAN_CALL KeepFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    // The bytes are copied so that the test can search them after the callback has returned. A
    // later frame replaces an earlier one.
    if (info->frame)
        static_cast<zymtest::Bytes *>(context)->assign(info->frame,
                                                       info->frame + info->frameLength);
}

/* The default interface address is the one a described peer's frames carry:
 * the P2P interface address attribute of its negotiation request. */
TEST_F(ScenarioDefaults, DescribedPeerFramesCarryTheDefaultInterfaceAddress)
{
    // Periodic frames are off because KeepFrame holds just the last frame, and another one could
    // take the place of the negotiation request.
    ASSERT_EQ(zymsim_load_scenario(R"({"adapter": {"periodicFrames": false}, "peers": [
        {"deviceAddress": "02:00:5e:00:00:01", "device": {"name": "x"},
         "frames": [{"kind": "go-negotiation-request"}]}]})"),
              0)
        << zymsim_last_error();
    zymtest::Bytes frame;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, KeepFrame, &frame), ZymWlanSuccess);
    ASSERT_EQ(zymsim_send_peer_frame(kLinked, 0), 1);
    // The drain lets the callback finish before `frame` is read.
    zymsim_drain();
    // Unregistering matters because the callback's context is the local `frame`, which ends with
    // this test.
    RegisterForFrameRxNotifications(handle, nullptr, nullptr);
    // Attribute id 0x09, length 6 in little-endian order, then 02:00:5e:00:00:81. The default
    // interface address thus differs from the device address only in its last byte, 0x81 against
    // 0x01.
    const uint8_t attribute[] = {0x09, 0x06, 0x00, 0x02, 0x00, 0x5e, 0x00, 0x00, 0x81};
    auto at = std::search(frame.begin(), frame.end(), std::begin(attribute), std::end(attribute));
    EXPECT_NE(at, frame.end()) << zymtest::HexDump(frame.data(), frame.size());
}

}  // namespace

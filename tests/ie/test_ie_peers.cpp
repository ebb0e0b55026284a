/* IE lists over the scenario's peers: the service's own replies, and the
 * device record blocks of a peer found in a discovered device list. */
#include "ie_support.h"

#include <cstring>

#include "platform.h"

using namespace zymtest;
using namespace ietest;

namespace {

const uint8_t kPeerA[6] = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
const uint8_t kPeerB[6] = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x02}; /* out of range */
const uint8_t kStranger[6] = {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0x09};

// The first peer's blocks and its records with id 1 carry different bytes, b1 and b2 against a1
// and a2, so an entry's data tell which source it came from.
const char kPeers[] = R"({"peers": [
  {"deviceAddress": "02:aa:bb:cc:dd:01", "interfaceAddress": "02:aa:bb:cc:dd:81",
   "block1": "b1b1", "block2": "b2b2b2",
   "ies": [{"elementId": 1, "frameMask": 1, "data": "a1"},
           {"elementId": 1, "frameMask": 2, "data": "a2"},
           {"elementId": 221, "frameMask": 3, "data": "0050f20401"}]},
  {"deviceAddress": "02:aa:bb:cc:dd:02", "interfaceAddress": "02:aa:bb:cc:dd:82",
   "inRange": false, "block1": "c1", "block2": "c2",
   "ies": [{"elementId": 1, "frameMask": 1, "data": "d1"}]}
]})";

class IePeersTest : public HandleTest {
  protected:
    void SetUp() override
    {
        HandleTest::SetUp();
        ASSERT_TRUE(PatchScenario(kPeers));
    }
    void TearDown() override
    {
        // Tests that did not ask for a device list leave this null, and the destroy call refuses
        // null.
        if (devices) {
            EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(devices), ZymWlanSuccess);
        }
        HandleTest::TearDown();
    }

    /* The entries of a new list for the peer, read and destroyed. */
    std::vector<Got> Entries(const uint8_t *peer, const std::vector<ZymWlanIeFilter> &filters,
                             ZymWlanDiscoveredDeviceList *deviceList)
    {
        ZymWlanIeInfoList *list = CreateList(handle, peer, filters, deviceList);
        if (!list)
            return {};
        std::vector<Got> out = AllEntries(list);
        EXPECT_EQ(ZymWlanDestroyIeInfoList(list), ZymWlanSuccess);
        return out;
    }

    ZymWlanDiscoveredDeviceList *DeviceList()
    {
        // Created on the first call and returned again later. If creation fails the pointer is
        // expected to stay null, which is why callers assert on it.
        if (!devices) {
            EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &devices), ZymWlanSuccess);
        }
        return devices;
    }

    ZymWlanDiscoveredDeviceList *devices = nullptr;
};

TEST_F(IePeersTest, ServiceAnswersWithThePeersRecords)
{
    // The filter for 221 is listed first, yet the record with id 1 leads: the order of the records
    // counts. {1, 1} takes the record of mask 1 and leaves the one of mask 2.
    EXPECT_EQ(Entries(kPeerA, {{221, 0xFFFF}, {1, 1}}, nullptr),
              (std::vector<Got>{{1, 1, {0xA1}}, {221, 3, {0x00, 0x50, 0xF2, 0x04, 0x01}}}));
    /* A peer out of range keeps the IE data the service holds for it. */
    EXPECT_EQ(Entries(kPeerB, {{1, 1}}, nullptr), (std::vector<Got>{{1, 1, {0xD1}}}));
}

TEST_F(IePeersTest, UnknownPeerIsAFailure)
{
    ZymWlanIeFilter filter = {221, 1};
    ZymWlanIeListParams params = {sizeof params, &filter, 1, kStranger, nullptr};
    ZymWlanIeInfoList *list = nullptr;
    ZymWlanStatus status = ZymWlanCreateIeInfoList(handle, &params, &list);
    DWORD lastError = GetLastError();
    EXPECT_EQ(status, ZymWlanFailure);
    // 1168 is the Windows error for an element not found; it reaches the caller under the general
    // failure status.
    EXPECT_EQ(lastError, 1168u);
    EXPECT_EQ(list, nullptr);
}

TEST_F(IePeersTest, DeviceRecordBlocksComeFirstAndSpendTheFilterBits)
{
    ZymWlanDiscoveredDeviceList *list = DeviceList();
    ASSERT_NE(list, nullptr);
    // The blocks act as records with id 1, the first with mask 1 and the second with mask 2, so
    // filters for id 1 select them.
    const Got block1 = {1, 1, {0xB1, 0xB1}}, block2 = {1, 2, {0xB2, 0xB2, 0xB2}};
    const Got vendor = {221, 1 | 2, {0x00, 0x50, 0xF2, 0x04, 0x01}};
    struct Case {
        const char *name;
        const uint8_t *peer;
        std::vector<ZymWlanIeFilter> filters;
        std::vector<Got> expected;
    };
    // Blocks are matched before the service's records. {1, 3} spends bit 1 on the first block and
    // bit 2 on the second, so neither a1 nor a2 is taken. Unlike a service record, a block is
    // given once for each filter that matches: two {1, 3} filters give the first block twice, then
    // the second twice. The peer that is not in the device list falls back to its service record.
    const Case cases[] = {
        {"{1, 3}: both blocks, no id 1 records", kPeerA, {{1, 3}}, {block1, block2}},
        {"{1, 2}: the second block only", kPeerA, {{1, 2}}, {block2}},
        {"blocks, then the other records", kPeerA, {{221, 1}, {1, 3}}, {block1, block2, vendor}},
        {"each filter's bits take each block once",
         kPeerA,
         {{1, 3}, {1, 3}},
         {block1, block1, block2, block2}},
        {"no filters", kPeerA, {}, {}},
        {"peer not in the device list", kPeerB, {{1, 3}}, {{1, 1, {0xD1}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entries(c.peer, c.filters, list), c.expected);
    }
    EXPECT_EQ(Entries(kPeerA, {{1, 3}}, nullptr),
              (std::vector<Got>{{1, 1, {0xA1}}, {1, 2, {0xA2}}}))
        << "without a device list only the IE records";
}

TEST_F(IePeersTest, BlockEntriesPointIntoTheDeviceList)
{
    ZymWlanDiscoveredDeviceList *list = DeviceList();
    ASSERT_NE(list, nullptr);
    ZymWlanDiscoveredDevice device = {};
    device.size = sizeof device;
    uint32_t index = 0;
    // The loop has no bound of its own: if the peer is missing, the enumeration fails past the
    // last device and the assertion leaves the test.
    for (;; index++) {
        ASSERT_EQ(ZymWlanDiscoveredDeviceListEnum(list, &device, index), ZymWlanSuccess);
        if (std::memcmp(device.deviceAddress, kPeerA, 6) == 0)
            break;
    }
    ZymWlanIeFilter filter = {1, 3};
    ZymWlanIeListParams params = {sizeof params, &filter, 1, kPeerA, list};
    ZymWlanIeInfoList *ies = nullptr;
    ASSERT_EQ(ZymWlanCreateIeInfoList(handle, &params, &ies), ZymWlanSuccess);
    ZymWlanIeEntry entry = NewEntry();
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(ies, &entry, 1), ZymWlanSuccess);
    // The pointers themselves are compared, not the bytes: block entries are not copies, so the
    // device list has to outlive any use of their data.
    EXPECT_EQ(entry.data, device.block2);
    EXPECT_EQ(entry.dataLength, device.block2Length);
    ASSERT_EQ(ZymWlanGetIeInfoListEnum(ies, &entry, 0), ZymWlanSuccess);
    EXPECT_EQ(entry.data, device.block1);
    // The IE list goes first; the device list it points into is destroyed later, in TearDown.
    EXPECT_EQ(ZymWlanDestroyIeInfoList(ies), ZymWlanSuccess);
}

}  // namespace

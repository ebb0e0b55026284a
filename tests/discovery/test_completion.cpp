/*
 * Checks how the end of a discovery reaches the application: which event ends it, what the list
 * holds, and what happens when the data cannot be used. Most tests start a discovery, end it with
 * chosen completion data and look at the copy kept by the fixture. Unusable data still ends the
 * discovery and calls back, only without a list. Since a second start is refused while one is
 * running, a successful new start also shows that the last one ended.
 */
#include "discovery_fixture.h"

using namespace zymtest;

namespace {

const uint8_t kAddress[6] = {0x02, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4};

// The records differ in shape on purpose: the first has both blocks, the second an empty block and
// a single byte. A wrong step from one record to the next would misread the second.
Bytes TwoRecords()
{
    Bytes records = DeviceRecord(Bytes(kAddress, kAddress + 6), 0x11,
                                 HexBytes("dd 05 50 6f 9a 09 02"), HexBytes("01 02 03"));
    Bytes second = DeviceRecord(HexBytes("02 d0 d1 d2 d3 d4"), 0x22, Bytes(), HexBytes("ff"));
    records.insert(records.end(), second.begin(), second.end());
    return records;
}

}  // namespace

TEST_F(DiscoveryTest, CompletionListsThePeersInRange)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    const Completion &c = completions[0];
    EXPECT_EQ(c.status, ZymWlanSuccess);
    ASSERT_TRUE(c.hasList);
    std::vector<ScenarioPeer> inRange;
    // The expected peers keep the scenario's order, and the comparison goes by index, so the order
    // of the list is checked too.
    for (const ScenarioPeer &p : ScenarioPeers())
        if (p.inRange)
            inRange.push_back(p);
    ASSERT_EQ(c.devices.size(), inRange.size());
    for (size_t i = 0; i < inRange.size(); i++) {
        EXPECT_TRUE(SameBytes(inRange[i].address, c.devices[i].address)) << i;
        EXPECT_EQ(c.devices[i].deviceWord, inRange[i].deviceWord) << i;
        EXPECT_TRUE(SameBytes(inRange[i].block1, c.devices[i].block1)) << i;
        EXPECT_TRUE(SameBytes(inRange[i].block2, c.devices[i].block2)) << i;
    }
    /* Back to idle: the list object is gone (teardown checks the heap). */
    EXPECT_EQ(Discover(), ZymWlanSuccess);
    Complete();
}

TEST_F(DiscoveryTest, TargetedSearchFindsOnlyThatPeer)
{
    std::vector<ScenarioPeer> peers = ScenarioPeers();
    // With a single peer, one result would prove nothing about the filter. The target is put in
    // range first, so that it can be found at all.
    ASSERT_GE(peers.size(), 2u);
    const ScenarioPeer &target = peers.back();
    ASSERT_EQ(zymsim_set_peer_in_range(target.address.data(), 1), 0);
    ASSERT_EQ(Discover(target.address.data()), ZymWlanSuccess);
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_EQ(completions[0].devices.size(), 1u);
    EXPECT_TRUE(SameBytes(target.address, completions[0].devices[0].address));
}

TEST_F(DiscoveryTest, CompletionRecordsComeFromTheEventData)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    // The scenario's own peers are not used here; these addresses and blocks exist only in the
    // event data.
    Complete(CompletionData(TwoRecords(), 2));
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_EQ(completions[0].devices.size(), 2u);
    EXPECT_TRUE(SameBytes(Bytes(kAddress, kAddress + 6), completions[0].devices[0].address));
    EXPECT_TRUE(SameBytes(HexBytes("01 02 03"), completions[0].devices[0].block2));
    EXPECT_EQ(completions[0].devices[1].deviceWord, 0x22u);
}

TEST_F(DiscoveryTest, UnusableCompletionDataGivesNoList)
{
    // Starting from valid data, most cases spoil a single thing, so a missing list has one cause.
    Bytes good = CompletionData(TwoRecords(), 2);
    struct Case {
        const char *what;
        Bytes data;
    } cases[] = {
        {"23 bytes", Bytes(good.begin(), good.begin() + 23)},
        {"result 1", CompletionData(TwoRecords(), 2, 1)},
        {"count 0", CompletionData(TwoRecords(), 0)},
        {"records one byte past the data", Bytes(good.begin(), good.end() - 1)},
        {"offset past the data",
         [&] {
             Bytes d = good;
             SetLe32(d, 16, 0x10000);
             return d;
         }()},
        {"offset and length wrap around",
         [&] {
             // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, which would pass a simple test of the end
             // against the data size.
             Bytes d = good;
             SetLe32(d, 16, 0xFFFFFFF0u);
             SetLe32(d, 20, 0x20);
             return d;
         }()},
        {"length wraps around",
         [&] {
             // With the offset 24, the end wraps round to 23, again inside the data.
             Bytes d = good;
             SetLe32(d, 20, 0xFFFFFFFFu);
             return d;
         }()},
    };
    for (const Case &c : cases) {
        completions.clear();
        ASSERT_EQ(Discover(), ZymWlanSuccess) << c.what;
        Complete(c.data);
        ASSERT_EQ(completions.size(), 1u) << c.what;
        EXPECT_FALSE(completions[0].hasList) << c.what;
        // The status stays success in every case, even when the data carries the result 1; only
        // the list is missing.
        EXPECT_EQ(completions[0].status, ZymWlanSuccess) << c.what;
    }
}

TEST_F(DiscoveryTest, CompletionWithoutListObjectStillCallsBack)
{
    if (!zymsim_heap_is_simulated())
        GTEST_SKIP() << "the heap is not simulated";
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    // Armed after the start, so the allocation that fails belongs to the completion. The check
    // that the fault fired guards against a test that passes without having failed anything.
    zymsim_fail_heap_alloc(1);
    Complete(CompletionData(TwoRecords(), 2));
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    zymsim_fail_heap_alloc(0);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].hasList);
}

TEST_F(DiscoveryTest, OnlyTheCompletionCodeEndsADiscovery)
{
    Bytes data = CompletionData(TwoRecords(), 2);
    SendNested(0x40030013u, data); /* idle: nothing happens */
    EXPECT_TRUE(completions.empty());

    ASSERT_EQ(Discover(), ZymWlanSuccess);
    // A neighbouring code, one lower than the completion code, and two unrelated values must leave
    // the discovery running.
    for (uint32_t nested : {0u, 0x40030012u, 0x13000340u})
        SendNested(nested, data);
    EXPECT_TRUE(completions.empty());
    /* Three bytes of event data carry no nested code; four carry only it. */
    InjectNotification(EventNotification(94, HexBytes("13 00 03")));
    EXPECT_TRUE(completions.empty());
    // The refused start proves that the discovery is still running, which an empty `completions`
    // alone would not.
    EXPECT_EQ(Discover(), ZymWlanInvalidState);
    // The same three bytes with the last one added form 0x40030013 in little-endian order. The
    // bare code ends the discovery, without a list because no header follows.
    InjectNotification(EventNotification(94, HexBytes("13 00 03 40")));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].hasList);
    EXPECT_EQ(Discover(), ZymWlanSuccess);
    Complete();
}

TEST_F(DiscoveryTest, EventLengthWordBoundsTheCompletion)
{
    /* The notification holds a nested code and a completion header that
     * describes an empty list; the event's length word cuts them short. */
    const uint32_t code = 0x40030013u;
    Bytes data(4);
    std::memcpy(data.data(), &code, 4);
    Bytes completion = CompletionData(Bytes(), 1);
    SetLe32(completion, 16, 0);
    data.insert(data.end(), completion.begin(), completion.end());
    struct Case {
        const char *what;
        uint32_t dataLength;
        bool completes;
    } cases[] = {
        {"nested code cut", 3, false},
        {"completion header cut", 4 + 20, true},
    };
    for (const Case &c : cases) {
        completions.clear();
        ASSERT_EQ(Discover(), ZymWlanSuccess) << c.what;
        InjectNotification(EventNotification(94, data, c.dataLength));
        // A cut code is no completion, so the discovery is still running and must be ended here
        // before the next case can start one. With 4 + 20 bytes the code is whole but the 24-byte
        // header lacks its last word, so the discovery ends without a list.
        if (!c.completes) {
            EXPECT_TRUE(completions.empty()) << c.what;
            Complete();
        }
        ASSERT_EQ(completions.size(), 1u) << c.what;
        if (c.completes) {
            EXPECT_FALSE(completions[0].hasList) << c.what;
        }
    }
}

TEST_F(DiscoveryTest, CancelledCompletionStillCarriesItsList)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    ASSERT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    // Nothing here calls Complete: the cancel itself brings the completion, possibly later and on
    // another thread, so the test has to wait for it.
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_EQ(completions[0].status, ZymWlanCancelled);
    EXPECT_TRUE(completions[0].hasList);
}

/*
 * Checks how a list of discovered devices is fetched from the driver, walked by index and
 * destroyed. Several tests build a raw reply byte by byte, give it to the simulated driver through
 * Create, and call Entry with rising indexes until the status is no longer success. Others read
 * the scenario's own peers, or arm faults and look at the status, the output pointer and the heap.
 * The fixture owns one list at a time: TearDown destroys whatever the pointer still holds, so a
 * test that destroys its list early must clear or replace the pointer.
 */
#include "discovery_fixture.h"
#include "sweep.h"

using namespace zymtest;

namespace {

// Only the last byte varies, so LastAddressByte is enough to tell which record an entry came from.
Bytes Address(uint8_t last)
{
    return Bytes{0x02, 0xE0, 0xE1, 0xE2, 0xE3, last};
}

// Puts a 12-byte header of three little-endian words before the records, with the length in the
// middle word. The length is a separate argument so that a test can make it disagree with the
// bytes that follow.
Bytes Reply(const Bytes &records, uint32_t recordsLength)
{
    Bytes out;
    PutLe32(out, 0);
    PutLe32(out, recordsLength);
    PutLe32(out, 0);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

Bytes Reply(const Bytes &records)
{
    return Reply(records, (uint32_t)records.size());
}

// Record i has i bytes in block 1 and 2 * i in block 2, so each record is 3 bytes longer than the
// one before and the three take 297 bytes. A walk with a fixed step would miss the third, and
// record 0 covers two empty blocks.
Bytes ThreeRecords()
{
    Bytes out;
    for (uint8_t i = 0; i < 3; i++) {
        Bytes r = DeviceRecord(Address(i), 100u + i, Bytes(i, 0xB1), Bytes(2u * i, 0xB2));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

/* A list over a reply that the driver is made to give. */
class DeviceListTest : public DiscoveryTest {
  protected:
    // The list goes before the base class tears down the handle it was created from. A test that
    // has already destroyed it must have set the pointer to null, or it would be destroyed twice.
    void TearDown() override
    {
        if (list) {
            EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(list), ZymWlanSuccess);
        }
        DiscoveryTest::TearDown();
    }

    // A failed assertion here leaves only this helper, not the calling test, which then goes on
    // with whatever the list pointer held.
    void Create(const Bytes &reply)
    {
        replyBytes = reply;
        zymsim_set_device_list_reply(reply.data(), (uint32_t)reply.size());
        ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    }

    // Starts from a zeroed entry each time, so values left by an earlier call cannot satisfy a
    // later check. The size must be set again after that, because enumeration refuses an entry
    // whose size is not exact.
    ZymWlanStatus Entry(uint32_t index)
    {
        entry = ZymWlanDiscoveredDevice();
        entry.size = sizeof entry;
        return ZymWlanDiscoveredDeviceListEnum(list, &entry, index);
    }

    uint8_t LastAddressByte() const
    {
        return entry.deviceAddress[5];
    }

    ZymWlanDiscoveredDeviceList *list = nullptr;
    ZymWlanDiscoveredDevice entry = {};
    Bytes replyBytes;
};

}  // namespace

TEST_F(DeviceListTest, ReadsTheDriversPeersWithProbeThenRead)
{
    // The second argument is a value that would stand out, and the exact bytes expected for the
    // probe below show that it does not reach the driver.
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0xDEADBEEFu, &list), ZymWlanSuccess);
    std::vector<Exchange> reads = CommandExchanges(0x0E050106u);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(SameBytes(HexBytes("3f da fe ff 00 00 00 00 de ce ad ab 18 00 00 00"
                                   "06 01 05 0e 01 00 00 00 00 00 00 00"),
                          reads[0].request));
    EXPECT_EQ(reads[0].result, 122u);
    // The probe fails but its reply gives the needed size in the word at offset 8. The read then
    // sends the same 28 bytes of headers plus that much room.
    EXPECT_EQ(reads[1].request.size(), 28u + Le32(&reads[0].reply[8]));

    std::vector<ScenarioPeer> inRange;
    for (const ScenarioPeer &p : ScenarioPeers())
        if (p.inRange)
            inRange.push_back(p);
    // Compared index by index, so the list must keep the scenario's order and leave out peers that
    // are out of range.
    std::vector<FoundDevice> found = EnumerateAll(list);
    ASSERT_EQ(found.size(), inRange.size());
    for (size_t i = 0; i < found.size(); i++) {
        EXPECT_TRUE(SameBytes(inRange[i].address, found[i].address));
        EXPECT_TRUE(SameBytes(inRange[i].block1, found[i].block1));
        EXPECT_TRUE(SameBytes(inRange[i].block2, found[i].block2));
    }
}

TEST_F(DeviceListTest, EnumerationWalksRewindsAndEnds)
{
    Create(Reply(ThreeRecords()));
    const uint8_t *records = nullptr;
    for (uint32_t i = 0; i < 3; i++) {
        ASSERT_EQ(Entry(i), ZymWlanSuccess) << i;
        EXPECT_EQ(LastAddressByte(), i);
        EXPECT_EQ(entry.deviceWord, 100u + i);
        EXPECT_EQ(entry.block1Length, i);
        EXPECT_EQ(entry.block2Length, 2u * i);
        // The entry's pointers lead into the record itself: the address at offset 16, block 1 at
        // 96 and block 2 right after it. For i = 2 that puts block 2 at 98.
        EXPECT_EQ(entry.block1, entry.record + 96);
        EXPECT_EQ(entry.block2, entry.record + 96 + i);
        EXPECT_EQ(entry.deviceAddress, entry.record + 16);
        if (i == 0)
            records = entry.record;
    }
    /* Records lie back to back: 96, 99 and 102 bytes. */
    EXPECT_EQ(entry.record, records + 96 + 99);
    // The end of the list is reported as a status. The calls after it go back, repeat an index,
    // overshoot and jump ahead, so an entry must depend on the index alone and not on where the
    // last call stopped.
    EXPECT_EQ(Entry(3), ZymWlanBufferTooSmall);
    ASSERT_EQ(Entry(2), ZymWlanSuccess);
    EXPECT_EQ(LastAddressByte(), 2);
    ASSERT_EQ(Entry(2), ZymWlanSuccess);
    EXPECT_EQ(LastAddressByte(), 2);
    EXPECT_EQ(Entry(5), ZymWlanBufferTooSmall);
    // The same address as on the first pass: going past the end neither moved nor reloaded the
    // records.
    ASSERT_EQ(Entry(0), ZymWlanSuccess);
    EXPECT_EQ(entry.record, records);
    ASSERT_EQ(Entry(2), ZymWlanSuccess);
    EXPECT_EQ(Entry(1), ZymWlanSuccess);
    EXPECT_EQ(LastAddressByte(), 1);
}

TEST_F(DeviceListTest, EntryIsCheckedAndLeftAloneAtTheEnd)
{
    Create(Reply(ThreeRecords()));
    EXPECT_EQ(ZymWlanDiscoveredDeviceListEnum(nullptr, &entry, 0), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDiscoveredDeviceListEnum(list, nullptr, 0), ZymWlanNullArgument);
    // The size must match exactly, so one byte less and one byte more are both refused. The fill
    // pattern shows that a refused entry keeps its old contents.
    for (uint32_t size : {0u, (uint32_t)sizeof entry - 1, (uint32_t)sizeof entry + 1, 32u + 1}) {
        ZymWlanDiscoveredDevice e;
        std::memset(&e, 0x6B, sizeof e);
        e.size = size;
        EXPECT_EQ(ZymWlanDiscoveredDeviceListEnum(list, &e, 0), ZymWlanInvalidParameter);
        EXPECT_EQ(e.size, size);
        EXPECT_EQ(e.deviceWord, 0x6B6B6B6Bu);
    }
    ZymWlanDiscoveredDevice e;
    std::memset(&e, 0x6B, sizeof e);
    e.size = sizeof e;
    // Index 3 is one past the last record. The size is right this time, so it is the end of the
    // list that leaves the entry untouched.
    EXPECT_EQ(ZymWlanDiscoveredDeviceListEnum(list, &e, 3), ZymWlanBufferTooSmall);
    EXPECT_EQ(e.deviceWord, 0x6B6B6B6Bu);
    EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(nullptr), ZymWlanNullArgument);
}

/* A read that brings fewer bytes than its probe asked for: the list holds
 * the records received and none of the zeros after them. */
TEST_F(DeviceListTest, OnlyTheBytesReceivedHoldRecords)
{
    Bytes three = ThreeRecords();
    const struct {
        const char *what;
        // 12 + 96 + 99 = 207 bytes cover the header and two whole records, while the header still
        // announces all 297. With 9 bytes even the header is incomplete, so there is no entry.
        uint32_t received;
        uint32_t entries;
    } cases[] = {
        {"two records of three", 12 + 96 + 99, 2},
        {"less than the header", 9, 0},
    };
    for (const auto &c : cases) {
        ZymSimRule cut = {};
        cut.match = ZYMSIM_MATCH_COMMAND;
        cut.commandCode = 0x0E050106u;
        cut.direction = ZYMSIM_DIR_GET;
        cut.action = ZYMSIM_ACT_CUT_REPLY;
        cut.value = c.received;
        cut.skip = 1; /* the size probe */
        ASSERT_EQ(zymsim_add_rule(&cut), 0);
        Create(Reply(three));
        uint32_t n = 0;
        while (Entry(n) == ZymWlanSuccess)
            n++;
        EXPECT_EQ(n, c.entries) << c.what;
        // Destroyed within the loop because the next Create overwrites the pointer, which would
        // leak this list. Clearing it keeps TearDown from destroying it again.
        EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(list), ZymWlanSuccess);
        list = nullptr;
    }
}

/* Whatever the lengths say, an entry points only inside the reply. */
TEST_F(DeviceListTest, RecordsThatDoNotFitEndTheEnumeration)
{
    Bytes three = ThreeRecords();
    Bytes first(three.begin(), three.begin() + 96);
    // Enumeration stops at the first record that does not fit, and the ones before it stay
    // readable. A length of 10000 still gives three entries, because the bytes received set the
    // limit. With the last byte missing, the third record needs 102 bytes and finds 101, which
    // leaves two.
    struct Case {
        const char *what;
        Bytes reply;
        uint32_t entries;
    } cases[] = {
        {"records length below one header", Reply(three, 95), 0},
        {"reply shorter than its header", HexBytes("00 00 00 00 60 00 00 00 00"), 0},
        {"records length past the reply", Reply(three, 10000), 3},
        {"last record cut short", Reply(Bytes(three.begin(), three.end() - 1)), 2},
        {"block 2 longer than the rest",
         [&] {
             // The second record starts at 96 and keeps its block 2 length at offset 88. From
             // there 201 bytes remain, but block 2 would end at 97 + 200 = 297.
             Bytes r = three;
             SetLe32(r, 96 + 88, 200);
             return Reply(r);
         }(),
         1},
        {"block length wraps the record length",
         [&] {
             // In 32 bits, 96 + 0xFFFFFFFF + 0x62 wraps to 193, which would seem to fit the 201
             // bytes left. The sum must therefore not be trusted without a check for overflow.
             Bytes r = three;
             SetLe32(r, 96 + 80, 0xFFFFFFFFu);
             SetLe32(r, 96 + 88, 0x62);
             return Reply(r);
         }(),
         1},
        {"block offset outside the record",
         [&] {
             // The second record is 99 bytes long, so a one-byte block at offset 99 lies just past
             // it. Those bytes are still within the reply, yet the record is refused.
             Bytes r = three;
             SetLe32(r, 96 + 76, 99);
             return Reply(r);
         }(),
         1},
        {"block offset wraps around",
         [&] {
             // Offset 0xFFFFFFFF plus the block's 2 bytes wraps to 1, which a plain comparison of
             // the end would accept.
             Bytes r = three;
             SetLe32(r, 96 + 84, 0xFFFFFFFFu);
             return Reply(r);
         }(),
         1},
        {"empty blocks", Reply(first), 1},
    };
    for (const Case &c : cases) {
        Create(c.reply);
        const uint8_t *begin = nullptr;
        uint32_t n = 0;
        for (; Entry(n) == ZymWlanSuccess; n++) {
            if (!begin)
                begin = entry.record;
            // The first record starts right after the 12-byte header, so the reply ends this far
            // behind it. The subtraction is reached only for an entry that was found, so the
            // 9-byte reply never gets here.
            const uint8_t *end = begin + (c.reply.size() - 12);
            EXPECT_TRUE(entry.record >= begin && entry.record + 96 <= end) << c.what;
            EXPECT_TRUE(entry.block1 >= begin && entry.block1 + entry.block1Length <= end)
                << c.what;
            EXPECT_TRUE(entry.block2 >= begin && entry.block2 + entry.block2Length <= end)
                << c.what;
        }
        EXPECT_EQ(n, c.entries) << c.what;
        EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(list), ZymWlanSuccess);
        list = nullptr;
    }
}

TEST_F(DeviceListTest, BlocksAreWhereTheirOffsetsSay)
{
    /* Block 2's bytes come first in the record. */
    Bytes record = DeviceRecord(Address(9), 7, HexBytes("03 04 05"), HexBytes("01 02"));
    // Swaps the two blocks by their offset and length fields without moving any data. Block 1
    // becomes the 2 bytes at 99 and block 2 the 3 bytes at 96, so code that assumes block 1 comes
    // first reads the wrong bytes.
    SetLe32(record, 76, 96 + 3);
    SetLe32(record, 80, 2);
    SetLe32(record, 84, 96);
    SetLe32(record, 88, 3);
    Create(Reply(record));
    ASSERT_EQ(Entry(0), ZymWlanSuccess);
    EXPECT_TRUE(SameBytes(HexBytes("01 02"), entry.block1, entry.block1Length));
    EXPECT_TRUE(SameBytes(HexBytes("03 04 05"), entry.block2, entry.block2Length));
}

TEST_F(DeviceListTest, CreationFailures)
{
    // A value that is neither null nor a real list, so both clearing and setting the output on
    // failure would show. It is compared but never dereferenced.
    ZymWlanDiscoveredDeviceList *const untouched = reinterpret_cast<ZymWlanDiscoveredDeviceList *>(
        0x1);
    ZymWlanDiscoveredDeviceList *out = untouched;
    EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(nullptr, 0, &out), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(Trace().size(), 0u);

    struct Case {
        const char *what;
        std::function<void()> arm;
        ZymWlanStatus status;
    } cases[] = {
        {"p2p_dev fails",
         [] {
             ZymSimFault f = Fault(5);
             zymsim_fail_variable("p2p_dev", ZYMSIM_DIR_GET, &f);
         },
         ZymWlanFailure},
        {"probe unsupported",
         [] {
             ZymSimFault f = Fault(50);
             zymsim_fail_command(0x0E050106u, &f);
         },
         ZymWlanNotSupported},
        {"probe accepted outright",
         [] {
             ZymSimFault f = Fault(0, ZYMSIM_FAIL_EMPTY_REPLY);
             zymsim_fail_command(0x0E050106u, &f);
         },
         ZymWlanOutOfMemory},
        {"size 0",
         [] {
             ZymSimFault f = Fault(234, ZYMSIM_FAIL_ERROR_WITH_LENGTH, 0);
             zymsim_fail_command(0x0E050106u, &f);
         },
         ZymWlanInvalidState},
        {"read more data",
         [] {
             ZymSimFault f = Fault(122, ZYMSIM_FAIL_ERROR, 0, 1);
             zymsim_fail_command(0x0E050106u, &f);
         },
         ZymWlanFailure},
        {"read out of memory",
         [] {
             ZymSimFault f = Fault(14, ZYMSIM_FAIL_ERROR, 0, 1);
             zymsim_fail_command(0x0E050106u, &f);
         },
         ZymWlanOutOfMemory},
    };
    // Each failed creation must give back what it allocated, including the buffer for a read that
    // fails after a good probe.
    const uint32_t heapBefore = zymsim_heap_outstanding();
    for (const Case &c : cases) {
        c.arm();
        EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &out), c.status) << c.what;
        EXPECT_EQ(out, untouched) << c.what;
        EXPECT_EQ(zymsim_heap_outstanding(), heapBefore) << c.what;
    }

    SweepCase sweep = InWorldCase("create device list", handle);
    sweep.act = [&](ZymWlanHandle *h) {
        // Reset for each run, because the cleanup takes any other value for a list it has to
        // destroy.
        out = untouched;
        return ZymWlanCreateDiscoveredDeviceList(h, 0, &out);
    };
    sweep.verify = [&](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(out, untouched);
        }
    };
    sweep.cleanup = [&](ZymWlanHandle *) {
        if (out != untouched)
            ZymWlanDestroyDiscoveredDeviceList(out);
    };
    sweep.allowed = {ZymWlanOutOfMemory};
    Sweep(sweep);
}

TEST_F(DeviceListTest, ListThatChangesBetweenProbeAndRead)
{
    std::vector<ScenarioPeer> peers = ScenarioPeers();
    ASSERT_GE(peers.size(), 2u);
    for (const ScenarioPeer &p : peers)
        ASSERT_EQ(zymsim_set_peer_in_range(p.address.data(), 1), 0);
    // With the first peer out of range, the probe measures one record fewer than there are peers.
    // Bringing that peer back before the read makes the records outgrow the buffer.
    ASSERT_EQ(zymsim_set_peer_in_range(peers[0].address.data(), 0), 0);

    /* A grown list no longer fits what the probe gave. */
    ASSERT_EQ(zymsim_change_peer_after_probe(peers[0].address.data(), 1), 0);
    EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanFailure);
    EXPECT_EQ(list, nullptr);

    /* A shrunk one is read as far as the driver wrote it. */
    ASSERT_EQ(zymsim_change_peer_after_probe(peers[1].address.data(), 0), 0);
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    std::vector<FoundDevice> found = EnumerateAll(list);
    EXPECT_EQ(found.size(), peers.size() - 1);
    for (const FoundDevice &d : found)
        EXPECT_FALSE(SameBytes(peers[1].address, d.address));
}

TEST_F(DeviceListTest, PeersComeAndGo)
{
    size_t before = 0;
    for (const ScenarioPeer &p : ScenarioPeers())
        before += p.inRange;
    const uint8_t added[6] = {0x02, 0x77, 0x77, 0x77, 0x77, 0x01};
    ASSERT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:77:77:77:77:01", "deviceWord": 5,
                                  "block1": "0a0b", "block2": ""})"),
              0)
        << zymsim_last_error();
    // An address of two bytes is refused and leaves an error text. The count checked below shows
    // that no half-made peer was added.
    EXPECT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:77"})"), -1);
    EXPECT_STRNE(zymsim_last_error(), "");

    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    std::vector<FoundDevice> found = EnumerateAll(list);
    ASSERT_EQ(found.size(), before + 1);
    // The new peer comes last in the list, after those of the scenario.
    EXPECT_TRUE(SameBytes(Bytes(added, added + 6), found.back().address));
    EXPECT_EQ(found.back().deviceWord, 5u);
    EXPECT_TRUE(SameBytes(HexBytes("0a0b"), found.back().block1));
    EXPECT_TRUE(found.back().block2.empty());
    EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(list), ZymWlanSuccess);

    ASSERT_EQ(zymsim_remove_peer(added), 0);
    // The second removal fails because the peer is already gone.
    EXPECT_EQ(zymsim_remove_peer(added), -1);
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    EXPECT_EQ(EnumerateAll(list).size(), before);
}

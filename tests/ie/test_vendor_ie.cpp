/*
 * Checks how ZymWlanUpdateVndrIes turns a delete list and an add list into one write of the
 * "p2p_vndr_ie" variable. The tests build entries with Ie(), make the call, and then read the
 * request back from the simulator's trace or look at the IEs that the simulator holds in force.
 * Refused input must leave the trace empty, and driver errors must come back as library statuses.
 * Since SentValue() expects exactly one write in the trace, a test that updates more than once
 * clears the trace before each update.
 */
#include "zymtest.h"
#include "sweep.h"

#include <cstring>

using namespace zymtest;

namespace {

/* The 12-byte variable set header and the packed name "p2p_vndr_ie". */
const std::string kSetHeader = "3edafeff decead ab 2715e4ff";
const std::string kName = "7032705f766e64725f696500";

// The entry borrows the bytes of data, so the caller's Bytes must outlive it. The dataLength
// argument counts just when data is null, which lets a test claim a length without any bytes
// behind it.
ZymWlanVendorIe Ie(uint32_t ieClass, uint32_t frameFlags, const Bytes *data = nullptr,
                   uint32_t dataLength = 0)
{
    ZymWlanVendorIe ie;
    std::memset(&ie, 0xCC, sizeof ie); /* the unused bytes must not matter */
    ie.ieClass = ieClass;
    ie.frameFlags = frameFlags;
    ie.oui[0] = 0x00;
    ie.oui[1] = 0x90;
    ie.oui[2] = 0x4C;
    ie.data = data ? data->data() : nullptr;
    ie.dataLength = data ? (uint32_t)data->size() : dataLength;
    return ie;
}

class VendorIeTest : public HandleTest {
  protected:
    /* The value written to "p2p_vndr_ie" by the last update. */
    Bytes SentValue()
    {
        std::vector<Exchange> sent = VariableExchanges("p2p_vndr_ie");
        EXPECT_EQ(sent.size(), 1u);
        // The expectation above does not stop the function, so this guard keeps the accesses to
        // the first exchange and its 24 leading bytes in range.
        if (sent.size() != 1 || sent[0].request.size() < 24)
            return {};
        // The value starts at offset 24: 12 header bytes, then 11 name characters and their NUL.
        EXPECT_TRUE(SameBytes(HexBytes(kSetHeader + kName), sent[0].request.data(), 24));
        return Bytes(sent[0].request.begin() + 24, sent[0].request.end());
    }
};

// The 19 bytes are 8 for the block's command and count, 9 for the item's flags, element id, length
// and OUI, and 2 of data. The name adds 12, which gives the 31 bytes of the packed variable.
TEST_F(VendorIeTest, OneAddedIeIsWrittenAsNineteenValueBytes)
{
    Bytes data = {0xDD, 0xEE};
    ZymWlanVendorIe add = Ie(1, 3, &data);
    ASSERT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, &add, 1), ZymWlanSuccess);
    std::vector<Exchange> sent = VariableExchanges("p2p_vndr_ie");
    ASSERT_EQ(sent.size(), 1u);
    /* 12 header bytes, then the 31 bytes of the packed variable. */
    EXPECT_TRUE(
        SameBytes(HexBytes(kSetHeader + kName + "61646400 01000000 03000000 00 05 00904c ddee"),
                  sent[0].request));
    EXPECT_EQ(sent[0].result, 0u);

    ASSERT_EQ(zymsim_vendor_ie_count(), 1u);
    ZymSimVendorIe inForce;
    ASSERT_EQ(zymsim_vendor_ie_get(0, &inForce), 0);
    EXPECT_EQ(inForce.packetFlags, 3u);
    EXPECT_EQ(inForce.dataLength, 2u);
    EXPECT_EQ(std::memcmp(inForce.oui, "\x00\x90\x4c", 3), 0);
    EXPECT_EQ(std::memcmp(inForce.data, data.data(), 2), 0);

    /* Deleting it again leaves nothing in force. */
    ASSERT_EQ(ZymWlanUpdateVndrIes(handle, &add, 1, nullptr, 0), ZymWlanSuccess);
    EXPECT_EQ(zymsim_vendor_ie_count(), 0u);
}

// An empty list contributes no block at all, not even one with a count of 0, so the request ends
// right after the name.
TEST_F(VendorIeTest, EmptyListsStillWriteTheVariable)
{
    ASSERT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, nullptr, 0), ZymWlanSuccess);
    EXPECT_TRUE(SameBytes({}, SentValue()));
}

TEST_F(VendorIeTest, ItemsCarryPacketFlagsLengthAndData)
{
    Bytes two = {0x01, 0x02};
    // 252 data bytes are the most an item can carry, because the length byte also counts the 3 OUI
    // bytes.
    Bytes longest(252, 0xAB);
    struct Case {
        const char *name;
        std::vector<ZymWlanVendorIe> deletes, adds;
        std::string value;
    };
    // Class 1 flags are sent as they are without bit 8: 0x3F becomes 0x37. Class 2 flags are cut
    // to 0x1FF and shifted left by 12: 0x1FF becomes 0x1FF000, and 0x601 becomes 1 and then
    // 0x1000. Unsupported bits are dropped here because a supported one remains beside them.
    const Case cases[] = {
        {"class 1 drops bit 8", {}, {Ie(1, 0x3F)}, "61646400 01000000 37000000 00 03 00904c"},
        {"class 2 lands in bits 12-20",
         {},
         {Ie(2, 0x1FF)},
         "61646400 01000000 00f01f00 00 03 00904c"},
        {"class 2 drops bits above 0x1ff",
         {},
         {Ie(2, 0x601)},
         "61646400 01000000 00100000 00 03 00904c"},
        {"delete block before add block",
         {Ie(1, 1, &two)},
         {Ie(2, 2), Ie(1, 0x10)},
         "64656c00 01000000 01000000 00 05 00904c 0102"
         "61646400 02000000 00200000 00 03 00904c 10000000 00 03 00904c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the writes of earlier cases would still be in the trace and SentValue()
        // would find more than one.
        zymsim_trace_clear();
        ASSERT_EQ(ZymWlanUpdateVndrIes(handle, c.deletes.data(), (uint32_t)c.deletes.size(),
                                       c.adds.data(), (uint32_t)c.adds.size()),
                  ZymWlanSuccess);
        EXPECT_TRUE(SameBytes(HexBytes(c.value), SentValue()));
    }

    zymsim_trace_clear();
    ZymWlanVendorIe big = Ie(1, 1, &longest);
    ASSERT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, &big, 1), ZymWlanSuccess);
    Bytes value = SentValue();
    ASSERT_EQ(value.size(), 8u + 9u + 252u);
    // Offset 13 follows the 8-byte block header, 4 flag bytes and the element id. The data starts
    // at 17, after the length byte and the OUI.
    EXPECT_EQ(value[13], 255) << "length byte: OUI and 252 data bytes";
    EXPECT_EQ(Bytes(value.begin() + 17, value.end()), longest);
}

TEST_F(VendorIeTest, RefusedIesSendNothing)
{
    Bytes data = {1};
    // With the 3 OUI bytes, 253 data bytes would make 256, one more than the length byte can hold.
    Bytes tooLong(253, 0);
    struct Case {
        const char *name;
        std::vector<ZymWlanVendorIe> deletes, adds;
        ZymWlanStatus status;
    };
    // Each entry is checked for class, then flags, then length, then data, and the later cases
    // break several rules at once to pin that order. An entry is judged completely before the next
    // one, so a flag error in the second entry wins over a class error in the third. The delete
    // list is judged before the add list.
    const Case cases[] = {
        {"class 0", {}, {Ie(0, 1)}, ZymWlanBadIeClass},
        {"class 3 with flags of class 2", {}, {Ie(3, 0x100)}, ZymWlanBadIeClass},
        {"class 1 frame bit 8", {}, {Ie(1, 8)}, ZymWlanBadIeFrameFlags},
        {"class 2 frame bit 0x200", {}, {Ie(2, 0x200)}, ZymWlanBadIeFrameFlags},
        {"253 data bytes", {}, {Ie(1, 1, &tooLong)}, ZymWlanIeTooLong},
        {"data length without data", {}, {Ie(1, 1, nullptr, 2)}, ZymWlanInvalidParameter},
        {"class before flags before length", {}, {Ie(5, 8, nullptr, 300)}, ZymWlanBadIeClass},
        {"flags before length", {}, {Ie(1, 8, nullptr, 300)}, ZymWlanBadIeFrameFlags},
        {"length before the data check", {}, {Ie(1, 1, nullptr, 300)}, ZymWlanIeTooLong},
        {"first failing entry decides", {}, {Ie(1, 1), Ie(1, 8), Ie(0, 1)}, ZymWlanBadIeFrameFlags},
        {"the delete list's failure wins", {Ie(1, 8)}, {Ie(0, 1)}, ZymWlanBadIeFrameFlags},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZymWlanUpdateVndrIes(handle, c.deletes.data(), (uint32_t)c.deletes.size(),
                                       c.adds.data(), (uint32_t)c.adds.size()),
                  c.status);
    }

    // The opposite mismatch to the table's case: a data pointer is set but the length is 0.
    ZymWlanVendorIe withData = Ie(1, 1, &data);
    withData.dataLength = 0;
    EXPECT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, &withData, 1), ZymWlanInvalidParameter);
    // A null list is accepted with a count of 0, but not with a count that promises entries.
    EXPECT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 1, nullptr, 0), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, nullptr, 2), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanUpdateVndrIes(nullptr, nullptr, 0, nullptr, 0), ZymWlanNullArgument);
    // One check at the end covers every call above, because the trace is not cleared in between.
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(VendorIeTest, ValueMustFitTheVariableBuffer)
{
    Bytes d252(252, 0x11), d200(200, 0x22);
    ZymWlanVendorIe twoBig[] = {Ie(1, 1, &d252), Ie(1, 2, &d252)};
    /* 8 + 2 * (9 + 252) = 530 value bytes cannot be packed into 512. */
    EXPECT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, twoBig, 2), ZymWlanFailure);
    EXPECT_EQ(Trace().size(), 0u);

    /* 269 + 217 = 486 value bytes, 498 packed. */
    ZymWlanVendorIe del = Ie(1, 1, &d200);
    // The delete block takes 8 + 9 + 200 = 217 bytes and the add block 8 + 9 + 252 = 269. With the
    // 12-byte name that is 498, which stays within 512.
    ASSERT_EQ(ZymWlanUpdateVndrIes(handle, &del, 1, &twoBig[0], 1), ZymWlanSuccess);
    std::vector<Exchange> sent = VariableExchanges("p2p_vndr_ie");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.size(), 12u + 498u);
}

TEST_F(VendorIeTest, DriverFailuresAreTranslated)
{
    struct Case {
        uint32_t error;
        ZymWlanStatus status;
    };
    // Errors 50 and 8 have statuses of their own, while the others, among them the buffer size
    // errors 122 and 234, all become the general failure.
    const Case cases[] = {{50, ZymWlanNotSupported}, {8, ZymWlanOutOfMemory}, {31, ZymWlanFailure},
                          {122, ZymWlanFailure},     {234, ZymWlanFailure},   {87, ZymWlanFailure}};
    ZymWlanVendorIe add = Ie(1, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        ZymSimFault fault = Fault(c.error);
        zymsim_fail_variable("p2p_vndr_ie", ZYMSIM_DIR_SET, &fault);
        EXPECT_EQ(ZymWlanUpdateVndrIes(handle, nullptr, 0, &add, 1), c.status);
    }
    // No failed write may have put the IE in force.
    EXPECT_EQ(zymsim_vendor_ie_count(), 0u);
}

TEST_F(VendorIeTest, AllocationFailuresLeaveNothingBehind)
{
    Bytes data = {1, 2, 3};
    ZymWlanVendorIe add = Ie(2, 4, &data);
    SweepCase sweep = InWorldCase("update vendor IEs", handle);
    // The same IE stands in both lists, so that one call builds a delete block and an add block.
    sweep.act = [&](ZymWlanHandle *h) { return ZymWlanUpdateVndrIes(h, &add, 1, &add, 1); };
    // Out of memory is the one failure status the sweep accepts from the call.
    sweep.allowed = {ZymWlanOutOfMemory};
    SweepPoints points = Sweep(sweep);
    // The heap count can be checked just when the simulator stands in for the heap.
    if (zymsim_heap_is_simulated()) {
        EXPECT_EQ(points.heap, 1);
    }
    EXPECT_EQ(points.wlan, 1);
}

}  // namespace

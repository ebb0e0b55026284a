/*
 * Tests the two ends of the vendor IE format apart from the public call. The first tests run the
 * block builders on plain buffers, filled with 0x5A so that a stray write shows. The driver tests
 * skip the builders and hand raw values to WriteVariable, to show that the simulated driver
 * refuses malformed ones and leaves its IEs as they were.
 */
#include "zymtest.h"

#include <cstring>

#include "core/library.h"
#include "ie/vendor_ie.h"
#include "transport/variables.h"

using namespace zymtest;

namespace {

// No data is set, so each of these entries packs into exactly 9 bytes.
ZymWlanVendorIe Ie(uint32_t ieClass, uint32_t frameFlags)
{
    ZymWlanVendorIe ie = {};
    ie.ieClass = ieClass;
    ie.frameFlags = frameFlags;
    ie.oui[0] = 0x0A;
    return ie;
}

TEST(VendorIeBlocks, ListsThatGrewBetweenThePassesWriteNothing)
{
    ZymWlanVendorIe ies[] = {Ie(1, 1), Ie(2, 1)};
    uint32_t size = 0;
    // A null buffer asks for the size alone: 8 bytes of block header and 9 for the item make 17.
    ASSERT_EQ(BuildVendorIeBlocks(ies, 1, nullptr, 0, nullptr, &size), ZymWlanSuccess);
    EXPECT_EQ(size, 17u);
    /* Sized for one IE, written with two. */
    uint8_t buffer[40];
    std::memset(buffer, 0x5A, sizeof buffer);
    // Two IEs need 8 + 2 * 9 = 26 bytes, more than the 17 passed in size. The buffer really has
    // 40, so a partial write would land in it and be seen below.
    EXPECT_EQ(BuildVendorIeBlocks(ies, 2, nullptr, 0, buffer, &size), ZymWlanBufferTooSmall);
    for (uint8_t b : buffer)
        ASSERT_EQ(b, 0x5A);
    EXPECT_EQ(size, 17u);
}

TEST(VendorIeBlocks, BlockStopsAtTheSpaceGiven)
{
    ZymWlanVendorIe ies[] = {Ie(1, 1), Ie(1, 2), Ie(1, 4)};
    uint8_t buffer[40];
    std::memset(buffer, 0x5A, sizeof buffer);
    // Three items need 8 + 27 = 35 bytes. With 30 the block ends after the second item, at 26, and
    // no part of the third is written.
    EXPECT_EQ(WriteVendorIeBlock("add", ies, 3, buffer, 30), 26u);
    for (size_t i = 26; i < sizeof buffer; i++)
        ASSERT_EQ(buffer[i], 0x5A) << i;
    // Even the 8-byte block header does not fit in 7 bytes.
    EXPECT_EQ(WriteVendorIeBlock("add", ies, 3, buffer, 7), 0u);
}

/* The driver takes only well-formed values. */
class VendorIeDriverTest : public HandleTest {
  protected:
    // Folds the result into one number. A result that is neither success nor a Windows error
    // becomes 0xFFFFFFFF, so it cannot pass for the expected 0 or 87.
    uint32_t Write(const Bytes &value)
    {
        InternalResult result = WriteVariable(handle->context, "p2p_vndr_ie", value.data(),
                                              (uint32_t)value.size());
        return result.kind == kResultOk         ? 0u
               : result.kind == kResultWinError ? result.code
                                                : 0xFFFFFFFFu;
    }
};

TEST_F(VendorIeDriverTest, MalformedValuesAreRefused)
{
    // A complete 9-byte item: flags 1, element id 0, length 3 for the OUI alone, and the OUI.
    const char *item = "01000000 00 03 0a0000";
    struct Case {
        const char *name;
        std::string value;
    };
    // Most cases spoil one thing in an otherwise valid value. In the cut-off item the length 5
    // promises 2 data bytes and 1 follows. The flags 0x1001 mix bit 0 of class 1 with bit 12 of
    // class 2.
    const Case cases[] = {
        {"unknown command", std::string("6d6f6400 01000000 ") + item},
        {"command without its NUL", std::string("61646421 01000000 ") + item},
        {"count of 0", "61646400 00000000"},
        {"fewer items than the count", std::string("61646400 02000000 ") + item},
        {"item cut off", "61646400 01000000 01000000 00 05 0a0000 01"},
        {"length byte below 3", "61646400 01000000 01000000 00 02 0a0000"},
        {"element id other than 0", "61646400 01000000 01000000 dd 03 0a0000"},
        {"no packet flags", "61646400 01000000 00000000 00 03 0a0000"},
        {"flags of both classes", "61646400 01000000 01100000 00 03 0a0000"},
        {"class 1 bit 8", "61646400 01000000 08000000 00 03 0a0000"},
        {"bytes after the blocks", std::string("61646400 01000000 ") + item + "00"},
        {"add before del", std::string("61646400 01000000 ") + item + "64656c00 01000000 " + item},
        {"two add blocks", std::string("61646400 01000000 ") + item + "61646400 01000000 " + item},
        {"header cut off", "616464"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(HexBytes(c.value)), 87u);
    }
    EXPECT_EQ(zymsim_vendor_ie_count(), 0u);

    // The shared item is accepted on its own, so the refusals above come from what each case adds
    // or changes.
    EXPECT_EQ(Write(HexBytes(std::string("61646400 01000000 ") + item)), 0u);
    EXPECT_EQ(zymsim_vendor_ie_count(), 1u);
    /* A malformed add block after a good del block changes nothing. */
    EXPECT_EQ(Write(HexBytes(std::string("64656c00 01000000 ") + item + "61646400 01000000")), 87u);
    EXPECT_EQ(zymsim_vendor_ie_count(), 1u);
}

}  // namespace

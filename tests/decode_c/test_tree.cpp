// Trees of fields through the C entry points: walk, find, summary, lifetime.
#include <cstring>

#include "edge_frames.h"
#include "facts_test.h"
#include "zymdecode_fields.h"

using namespace zymtest;

namespace {

// Exercises the C functions that decode a frame or an element into a tree of fields and read it
// back. The Tree helper owns one handle, created from a source and destroyed with the helper. A
// key is looked up once for an index, and that index is what the field, key and text getters take;
// the summary parts are indexes too. Input comes from PeerFrame, from EdgeFrames or from bytes
// built in place. One test compares the C results field by field with the C++ decoder's own tree.
struct Tree {
    ZymDecodeTree *tree = nullptr;
    explicit Tree(const ZymDecodeSource &s, uint32_t flags = 0)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor. The test body therefore runs on after a failure here.
        EXPECT_EQ(ZymDecodeTreeCreateEx(&s, flags, &tree), ZymDecodeSuccess);
    }
    ~Tree()
    {
        // Destroying a null tree succeeds, so a helper whose creation failed can still be torn
        // down.
        ZymDecodeTreeDestroy(tree);
    }
    ZymDecodeField Field(uint32_t index) const
    {
        ZymDecodeField f;
        // The size must be set before the call: the getter checks it and refuses a struct that
        // claims to be too small, as the walk test shows with 4.
        f.size = sizeof f;
        EXPECT_EQ(ZymDecodeTreeGetField(tree, index, &f), ZymDecodeSuccess);
        return f;
    }
    // Looks the key up from index 0 and copies the value out. A missing key gives "<absent>", so
    // it cannot be mistaken for a field that is there with an empty value.
    std::string Value(const char *key) const
    {
        uint32_t index;
        if (ZymDecodeTreeFind(tree, key, 0, &index) != ZymDecodeSuccess)
            return "<absent>";
        return Field(index).value;
    }
};

Bytes PeerFrame()
{
    // The device name occurs twice on purpose, "Phone-A" in the P2P element and "Wps-Name" in the
    // WPS one after it, so that scope and order of a lookup can be told apart. The manufacturer is
    // in the WPS element only.
    return ProbeResponse(
        P2pIe(P2pAttr(13, DeviceInfo("Phone-A"))) +
        WpsIe(WpsTlv(0x1011, Bytes().Str("Wps-Name")) + WpsTlv(0x1021, Bytes().Str("Maker"))));
}

// Every field lies inside the input, its parent comes before it one level up,
// and raw bytes of a contiguous range are the input's.
TEST(Tree, WalkDepthFirstInsideTheInput)
{
    Bytes frame = PeerFrame();
    Tree t(Source(ZymDecodeFrame, frame));
    uint32_t count = 0;
    ASSERT_EQ(ZymDecodeTreeFieldCount(t.tree, &count), ZymDecodeSuccess);
    // Keeps the loop below from passing on a tree with hardly any fields.
    ASSERT_GT(count, 10u);
    EXPECT_EQ(t.Field(0).parent, 0xFFFFFFFFu);
    EXPECT_STREQ(t.Field(0).key, "frame");
    // Starts at 1, since the root has no parent to compare with.
    for (uint32_t i = 1; i < count; i++) {
        ZymDecodeField f = t.Field(i);
        ASSERT_LT(f.parent, i);
        EXPECT_EQ(f.depth, t.Field(f.parent).depth + 1) << f.key;
        // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFFF with length 2 would wrap
        // to 1 and pass. Being an ASSERT, it also keeps the memcmp below inside the frame.
        ASSERT_LE(uint64_t(f.offset) + f.length, frame.size()) << f.key;
        // Raw bytes of another length than the field's range are not a plain copy of it, so only
        // equal lengths are compared.
        if (f.raw && f.rawLength == f.length) {
            EXPECT_EQ(std::memcmp(f.raw, frame.data() + f.offset, f.length), 0) << f.key;
        }
        EXPECT_STREQ(ZymDecodeFieldStatusName(f.status), "ok") << f.key;
    }
    ZymDecodeField f;
    f.size = sizeof f;
    // Indexes run from 0 to count - 1, so count itself is the first one not found.
    EXPECT_EQ(ZymDecodeTreeGetField(t.tree, count, &f), ZymDecodeNotFound);
    f.size = 4;
    EXPECT_EQ(ZymDecodeTreeGetField(t.tree, 0, &f), ZymDecodeInvalidParameter);
}

TEST(Tree, FindByScopedKey)
{
    Bytes frame = PeerFrame();
    Tree t(Source(ZymDecodeFrame, frame));
    EXPECT_EQ(t.Value("p2p.device_name"), "Phone-A");
    EXPECT_EQ(t.Value("wps.device_name"), "Wps-Name");
    EXPECT_EQ(t.Value("wps.manufacturer"), "Maker");
    // Without a scope the key matches in either element, and the first in tree order wins.
    EXPECT_EQ(t.Value("device_name"), "Phone-A");
    // A scoped key does not fall back to another scope: the manufacturer exists, but under wps.
    EXPECT_EQ(t.Value("p2p.manufacturer"), "<absent>");
    EXPECT_EQ(t.Value("xyz.device_name"), "<absent>");
    uint32_t first, second;
    ASSERT_EQ(ZymDecodeTreeFind(t.tree, "device_name", 0, &first), ZymDecodeSuccess);
    // The third argument is where the search starts. Going on from first + 1 steps past the match
    // already found and reaches the WPS name.
    ASSERT_EQ(ZymDecodeTreeFind(t.tree, "device_name", first + 1, &second), ZymDecodeSuccess);
    EXPECT_STREQ(t.Field(second).value, "Wps-Name");
    // Record blocks are attribute streams of their own scope.
    Bytes block2 = WpsTlv(0x1021, Bytes().Str("Maker"));
    Tree wps(Source(ZymDecodeWpsAttributes, block2));
    EXPECT_EQ(wps.Value("wps.manufacturer"), "Maker");
}

TEST(Tree, SummaryNeedsRoomAndSaysHowMuch)
{
    Bytes frame = PeerFrame();
    Tree t(Source(ZymDecodeFrame, frame));
    const std::string line = "probe response, \"Phone-A\"";
    char text[64];
    uint32_t needed = 0;
    EXPECT_EQ(ZymDecodeTreeSummary(t.tree, text, 10, &needed), ZymDecodeBufferTooSmall);
    // The size needed counts the terminating NUL: the line has 25 characters, so 26 are asked for.
    EXPECT_EQ(needed, line.size() + 1);
    // A buffer that is too small is left with an empty string, not with a cut-off line.
    EXPECT_STREQ(text, "");
    // A null buffer of size 0 is a way to ask for the size alone. The next call then succeeds with
    // exactly that size, and shows that the size output may be null.
    EXPECT_EQ(ZymDecodeTreeSummary(t.tree, nullptr, 0, &needed), ZymDecodeBufferTooSmall);
    EXPECT_EQ(ZymDecodeTreeSummary(t.tree, text, needed, nullptr), ZymDecodeSuccess);
    EXPECT_EQ(text, line);
}

// The summary's parts are the fields the line shows: a group client's name
// never, a name with bytes that are not text as its bytes.
TEST(Tree, SummaryPartsAndTextBytes)
{
    Bytes client = Mac(0xc1).Add(Mac(0xd1)).U8(0x01).Be16(0x0080).Add(Tablet()).U8(0);
    client.Be16(0x1011).Be16(8).Str("Client-1");
    // The client's attribute 14 goes before the device's own attribute 13, so a summary that took
    // the first name it met would show "Client-1".
    Bytes frame = ProbeResponse(P2pIe(P2pAttr(14, Bytes().U8(client.size()).Add(client)) +
                                      P2pAttr(13, DeviceInfo("TV\xff"))));
    Tree t(Source(ZymDecodeFrame, frame));
    ZymDecodeSummaryParts parts;
    parts.size = sizeof parts;
    ASSERT_EQ(ZymDecodeTreeGetSummaryParts(t.tree, &parts), ZymDecodeSuccess);
    EXPECT_STREQ(t.Field(parts.subtype).key, "subtype");
    // A part that the frame does not have holds this marker instead of an index, so it must be
    // compared before it is used as one.
    EXPECT_EQ(parts.p2pFrameType, ZYMDECODE_NO_FIELD);
    EXPECT_EQ(parts.dialogToken, ZYMDECODE_NO_FIELD);
    ASSERT_NE(parts.deviceName, ZYMDECODE_NO_FIELD);
    // The value shows the byte 0xff as the four characters \xff, while the text getter below
    // returns the three original bytes.
    EXPECT_STREQ(t.Field(parts.deviceName).value, "TV\\xff");
    const uint8_t *text = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(ZymDecodeTreeGetText(t.tree, parts.deviceName, &text, &length), ZymDecodeSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(text), length), "TV\xff");
    // The subtype is no text field. Both outputs still hold the name from the call before, so the
    // checks below prove that a failure resets them.
    EXPECT_EQ(ZymDecodeTreeGetText(t.tree, parts.subtype, &text, &length), ZymDecodeNotFound);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(ZymDecodeTreeGetText(t.tree, 100000, &text, &length), ZymDecodeNotFound);
    EXPECT_EQ(ZymDecodeTreeGetText(t.tree, 0, nullptr, &length), ZymDecodeInvalidParameter);
    parts.size = 4;
    EXPECT_EQ(ZymDecodeTreeGetSummaryParts(t.tree, &parts), ZymDecodeInvalidParameter);
}

// The tree keeps what it shows: the source may go once it is made.
TEST(Tree, OutlivesTheSourceBytes)
{
    Bytes *frame = new Bytes(PeerFrame());
    ZymDecodeSource s = Source(ZymDecodeFrame, *frame);
    ZymDecodeTree *tree;
    ASSERT_EQ(ZymDecodeTreeCreate(&s, &tree), ZymDecodeSuccess);
    // From here on a pointer into the frame would dangle, so the value, raw bytes and text below
    // have to be the tree's own.
    delete frame;
    uint32_t index;
    ASSERT_EQ(ZymDecodeTreeFind(tree, "p2p.device_name", 0, &index), ZymDecodeSuccess);
    ZymDecodeField f;
    f.size = sizeof f;
    ASSERT_EQ(ZymDecodeTreeGetField(tree, index, &f), ZymDecodeSuccess);
    EXPECT_STREQ(f.value, "Phone-A");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(f.raw), f.rawLength), "Phone-A");
    const uint8_t *text = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(ZymDecodeTreeGetText(tree, index, &text, &length), ZymDecodeSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(text), length), "Phone-A");
    EXPECT_EQ(ZymDecodeTreeDestroy(tree), ZymDecodeSuccess);
    EXPECT_EQ(ZymDecodeTreeDestroy(nullptr), ZymDecodeSuccess);
}

TEST(Tree, ElementOfAnIeListAndArguments)
{
    // The element's content only: its ID is passed beside it, as the last argument of Source.
    Bytes body = Bytes({0x50, 0x6f, 0x9a, 0x09}) + P2pAttr(13, DeviceInfo("Phone-A"));
    Tree t(Source(ZymDecodeElement, body, 221));
    EXPECT_EQ(t.Value("p2p.device_name"), "Phone-A");
    // Starts as a non-null junk pointer, so that the null check below proves that the failed call
    // wrote it.
    ZymDecodeTree *tree = reinterpret_cast<ZymDecodeTree *>(1);
    // An element ID is one byte, so 256 is the first value out of range.
    ZymDecodeSource bad = Source(ZymDecodeElement, body, 256);
    EXPECT_EQ(ZymDecodeTreeCreate(&bad, &tree), ZymDecodeInvalidParameter);
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(ZymDecodeTreeCreate(nullptr, &tree), ZymDecodeInvalidParameter);
    EXPECT_STREQ(ZymDecodeStatusName(ZymDecodeBufferTooSmall), "ZymDecodeBufferTooSmall");
    EXPECT_STREQ(ZymDecodeStatusName(99), "unknown status");
}

// Texts made at once or at the first read of one: every field, read last
// first or in order, and every summary is what the decoder gives.
TEST(Tree, TextsMadeOnReadAreTheDecoders)
{
    for (const EdgeFrame &edge : EdgeFrames()) {
        SCOPED_TRACE(edge.name);
        zymdecode::Tree want = zymdecode::DecodeFrame(edge.bytes.data(), edge.bytes.size());
        const struct {
            uint32_t flags;
            // Texts made on read must not depend on earlier fields having been read, hence the
            // backward pass.
            bool lastFirst;
        } kReads[] = {
            {0, false}, {ZYMDECODE_TEXTS_ON_READ, false}, {ZYMDECODE_TEXTS_ON_READ, true}};
        for (const auto &read : kReads) {
            bool lastFirst = read.lastFirst;
            Tree t(Source(ZymDecodeFrame, edge.bytes), read.flags);
            uint32_t count = 0;
            ASSERT_EQ(ZymDecodeTreeFieldCount(t.tree, &count), ZymDecodeSuccess);
            ASSERT_EQ(count, want.size());
            char line[512];
            // The summary is read before any field, so with texts made on read it has to make
            // those it shows by itself.
            ASSERT_EQ(ZymDecodeTreeSummary(t.tree, line, sizeof line, nullptr), ZymDecodeSuccess);
            EXPECT_EQ(line, zymdecode::FrameSummary(want));
            for (uint32_t n = 0; n < count; n++) {
                // With 5 fields, n from 0 to 4 gives i from 4 down to 0.
                uint32_t i = lastFirst ? count - 1 - n : n;
                const zymdecode::Field &w = want[i];
                const char *key = nullptr;
                uint32_t depth = 0;
                // Key and depth are asked for before the field itself, so before this loop has
                // read the field's text.
                ASSERT_EQ(ZymDecodeTreeGetKey(t.tree, i, &key, &depth), ZymDecodeSuccess);
                ZymDecodeField f = t.Field(i);
                EXPECT_STREQ(key, w.key);
                EXPECT_EQ(depth, w.depth);
                EXPECT_STREQ(f.key, w.key);
                EXPECT_STREQ(f.name, w.name) << w.key;
                EXPECT_EQ(f.value, w.value) << w.key;
                EXPECT_EQ(f.status, uint32_t(w.status)) << w.key;
                EXPECT_EQ(f.parent, w.parent) << w.key;
                // Comparing vectors also covers fields without raw bytes, where both sides are
                // empty.
                EXPECT_EQ(std::vector<uint8_t>(f.raw, f.raw + f.rawLength),
                          std::vector<uint8_t>(w.raw.begin(), w.raw.end()))
                    << w.key;
            }
            const char *key = nullptr;
            uint32_t depth = 0;
            EXPECT_EQ(ZymDecodeTreeGetKey(t.tree, count, &key, &depth), ZymDecodeNotFound);
            EXPECT_EQ(ZymDecodeTreeGetKey(t.tree, 0, nullptr, &depth), ZymDecodeInvalidParameter);
        }
    }
    Bytes frame = EdgeFrames()[0].bytes;
    ZymDecodeSource s = Source(ZymDecodeFrame, frame);
    ZymDecodeTree *tree = nullptr;
    // A flag bit that is not known is refused, not ignored.
    EXPECT_EQ(ZymDecodeTreeCreateEx(&s, ZYMDECODE_TEXTS_ON_READ << 1, &tree),
              ZymDecodeInvalidParameter);
    EXPECT_EQ(tree, nullptr);
}

}  // namespace

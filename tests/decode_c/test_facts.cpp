// Peer facts from device record blocks, IE list entries and frames.
#include <cstring>

#include "facts_test.h"

using namespace zymtest;

namespace {

// Shorthand for WPS attributes whose value is text. Values that are not text, such as the UUID
// bytes, go to WpsTlv directly.
Bytes Wps(unsigned type, const std::string &text)
{
    return WpsTlv(type, Bytes().Str(text));
}

// A device info whose name's length field says `declared`.
Bytes NameClaiming(const std::string &name, unsigned declared)
{
    // The name must be the last thing in the device info, because its two length bytes are found
    // by counting back from the end. With "Pho" and 7 declared, the bytes 00 07 land at size - 5
    // and size - 4. The name itself and the enclosing attribute's own length stay true, so only
    // the inner length lies.
    Bytes b = DeviceInfo(name);
    b.v[b.size() - name.size() - 2] = uint8_t(declared >> 8);
    b.v[b.size() - name.size() - 1] = uint8_t(declared);
    return b;
}

// Two record blocks of one device are merged into one set of facts. Each value is distinct, so a
// field read from the wrong attribute or the wrong offset shows up in the checks.
TEST(PeerFacts, DeviceRecordBlocks)
{
    // The intent byte 0x0f packs two facts: the low bit is the tie breaker (1) and the bits above
    // it are the intent (15 >> 1 = 7). The two capability bytes are the device's (0x25) and then
    // the group's (0x01).
    Bytes block1 = P2pAttr(2, {0x25, 0x01}) + P2pAttr(4, {0x0f}) +
                   P2pAttr(13, DeviceInfo("Phone-A", 0x0188, Phone(), {Tablet()})) +
                   P2pAttr(6, Bytes().Str("XX").U8(4).U8(81).U8(6)) +
                   P2pAttr(15, Mac(0xa1).Str("DIRECT-xy"));
    // The bytes run from 0x10 to 0x1f, so the last one, checked below, also shows that all sixteen
    // were taken in order.
    Bytes uuid;
    for (int i = 0; i < 16; i++)
        uuid.U8(0x10 + i);
    // 0x1011 is a second device name. It must not displace the complete "Phone-A" that the first
    // block already gave.
    Bytes block2 = Wps(0x1021, "Maker") + Wps(0x1023, "Model") + Wps(0x1024, "M-1") +
                   Wps(0x1042, "SN9") + WpsTlv(0x1047, uuid) + Wps(0x1011, "Other name");
    ZymDecodePeerFacts f = ReadFacts(
        {Source(ZymDecodeP2pAttributes, block1), Source(ZymDecodeWpsAttributes, block2)});
    EXPECT_EQ(f.deviceName.state, ZymDecodeComplete);
    EXPECT_STREQ(f.deviceName.text, "Phone-A");
    EXPECT_EQ(f.deviceAddress.address[5], 0xa1);
    EXPECT_EQ(f.configMethods.value, 0x0188u);
    EXPECT_EQ(f.primaryTypeState, ZymDecodeComplete);
    EXPECT_EQ(f.primaryType.category, 10);
    EXPECT_EQ(f.primaryType.subcategory, 5);
    EXPECT_STREQ(f.primaryType.name, "Telephone: smartphone dual mode");
    ASSERT_EQ(f.secondaryTypeCount, 1u);
    EXPECT_STREQ(f.secondaryTypes[0].name, "Computer: tablet");
    EXPECT_EQ(f.deviceCapability.value, 0x25u);
    EXPECT_EQ(f.groupCapability.value & ZYMDECODE_GROUP_OWNER, ZYMDECODE_GROUP_OWNER);
    EXPECT_EQ(f.intent.value, 7u);
    EXPECT_EQ(f.tieBreaker.value, 1u);
    EXPECT_EQ(f.listenChannel.channel, 6);
    EXPECT_EQ(f.listenChannel.operatingClass, 81);
    EXPECT_STREQ(f.groupSsid.text, "DIRECT-xy");
    EXPECT_EQ(f.groupOwnerAddress.state, ZymDecodeComplete);
    EXPECT_STREQ(f.manufacturer.text, "Maker");
    EXPECT_STREQ(f.modelName.text, "Model");
    EXPECT_STREQ(f.modelNumber.text, "M-1");
    EXPECT_STREQ(f.serialNumber.text, "SN9");
    EXPECT_EQ(f.uuidState, ZymDecodeComplete);
    EXPECT_EQ(f.uuid[15], 0x1f);
    // No attribute above carries an operating channel and there is no display element, so both
    // facts stay absent rather than zero with a complete state.
    EXPECT_EQ(f.operatingChannel.state, ZymDecodeAbsent);
    EXPECT_EQ(f.displayInfo.state, ZymDecodeAbsent);
}

// A name split across two P2P elements, in one frame and across IE list entries.
TEST(PeerFacts, NameSplitAcrossElements)
{
    Bytes attrs = P2pAttr(13, DeviceInfo("Split-Name"));
    Bytes first(attrs), second;
    // The last four bytes, "Name", move to the second element. The first half ends in the middle
    // of attribute 13, so the name is complete only if both payloads are joined before the
    // attributes are read.
    first.v.resize(attrs.size() - 4);
    second.v.assign(attrs.v.end() - 4, attrs.v.end());
    // The display element sits between the two halves, so joining has to skip over it and still
    // read it for its own facts: 0x0011, 7236 and 300, each a big-endian 16-bit value.
    Bytes wfd = WfdIe(WfdSub(0, Bytes().Be16(0x0011).Be16(7236).Be16(300)));
    Bytes frame = ProbeResponse(P2pIe(first) + wfd + P2pIe(second));
    ZymDecodePeerFacts f = ReadFacts({Source(ZymDecodeFrame, frame)});
    EXPECT_STREQ(f.deviceName.text, "Split-Name");
    EXPECT_EQ(f.deviceName.state, ZymDecodeComplete);
    EXPECT_EQ(f.displayInfo.value, 0x0011u);
    EXPECT_EQ(f.displayControlPort.value, 7236u);
    EXPECT_EQ(f.displayThroughput.value, 300u);

    // An element source holds the body only, from the OUI and type onwards; the element id 221 is
    // passed beside it. The unrelated vendor element between the halves has the same id, so the id
    // alone cannot decide what to join.
    Bytes body1 = Bytes({0x50, 0x6f, 0x9a, 0x09}) + first,
          body2 = Bytes({0x50, 0x6f, 0x9a, 0x09}) + second;
    Bytes other = Bytes({0x00, 0x50, 0xf2, 0x02, 0x01});
    f = ReadFacts({Source(ZymDecodeElement, body1, 221), Source(ZymDecodeElement, other, 221),
                   Source(ZymDecodeElement, body2, 221)});
    EXPECT_STREQ(f.deviceName.text, "Split-Name");
    EXPECT_EQ(f.deviceName.state, ZymDecodeComplete);
}

// Each row gives a device name as it arrives and the four things reported for it: its state,
// printable text, original bytes and flags. The state describes the length and structure, while
// the flag tells of escaping, so an escaped name can still be complete.
TEST(PeerFacts, TextsCutLongOrNotUtf8)
{
    // The escaping row, traced: 0xff is not valid UTF-8 and becomes the four characters \xff, the
    // real backslash is doubled so that it cannot be taken for an escape, and the valid pair c3 a9
    // passes unchanged. In the overlong row 40 letters are cut to 32, in the text and in the raw
    // bytes alike.
    const struct {
        const char *what;
        Bytes block1;
        uint32_t state;
        const char *text;
        std::string raw;
        uint32_t flags;
    } cases[] = {
        {"whole", P2pAttr(13, DeviceInfo("Phone-A")), ZymDecodeComplete, "Phone-A", "Phone-A", 0},
        {"length past the attribute", P2pAttr(13, NameClaiming("Phone-A", 40)), ZymDecodeTruncated,
         "Phone-A", "Phone-A", 0},
        {"a stray byte after it", P2pAttr(13, DeviceInfo("Phone-A")).U8(0), ZymDecodeComplete,
         "Phone-A", "Phone-A", 0},
        {"longer than 32", P2pAttr(13, DeviceInfo(std::string(40, 'n'))), ZymDecodeOverlong,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", std::string(32, 'n'), 0},
        {"not UTF-8", P2pAttr(13, DeviceInfo("TV\xff\\\xc3\xa9")), ZymDecodeComplete,
         "TV\\xff\\\\\xc3\xa9", "TV\xff\\\xc3\xa9", ZYMDECODE_TEXT_ESCAPED},
        // A lead byte above 0xf4 begins no sequence, whatever follows it.
        {"lead byte 0xff", P2pAttr(13, DeviceInfo("A\xff\x91\x9a")), ZymDecodeComplete,
         "A\\xff\\x91\\x9a", "A\xff\x91\x9a", ZYMDECODE_TEXT_ESCAPED},
        {"too short for a device info", P2pAttr(13, Mac(1)), ZymDecodeMalformed, "", "", 0},
    };
    for (const auto &c : cases) {
        // Every row is read from a single source, so no other name can fill in for a damaged one.
        ZymDecodePeerFacts f = ReadFacts({Source(ZymDecodeP2pAttributes, c.block1)});
        EXPECT_EQ(f.deviceName.state, c.state) << c.what;
        EXPECT_STREQ(f.deviceName.text, c.text) << c.what;
        // The raw bytes are compared apart from the text because they are never escaped: for
        // "TV\xff..." they still hold the single byte 0xff.
        EXPECT_EQ(Raw(f.deviceName), c.raw) << c.what;
        EXPECT_EQ(f.deviceName.flags, c.flags) << c.what;
    }
    // The block ends inside the attribute: what is present, marked.
    Bytes cut = P2pAttr(13, DeviceInfo("Phone-A"));
    // Removing three bytes takes "e-A" off the end of the name and leaves "Phon". The config
    // methods lie before the cut, yet they are marked truncated as well, since they come from the
    // same cut attribute.
    cut.v.resize(cut.size() - 3);
    ZymDecodePeerFacts f = ReadFacts({Source(ZymDecodeP2pAttributes, cut)});
    EXPECT_EQ(f.deviceName.state, ZymDecodeTruncated);
    EXPECT_STREQ(f.deviceName.text, "Phon");
    EXPECT_EQ(f.configMethods.state, ZymDecodeTruncated);
}

// A later source may improve on a fact but not spoil it. The partial "Pho" gives way to the
// complete WPS name, while the one-byte config methods in the same block do not replace the
// complete value from the device info.
TEST(PeerFacts, CompleteValueReplacesPartialOne)
{
    Bytes truncated = P2pAttr(13, NameClaiming("Pho", 7));
    Bytes wps = Wps(0x1011, "Phone-A") + WpsTlv(0x1008, Bytes().U8(1));
    ZymDecodePeerFacts f = ReadFacts(
        {Source(ZymDecodeP2pAttributes, truncated), Source(ZymDecodeWpsAttributes, wps)});
    EXPECT_EQ(f.deviceName.state, ZymDecodeComplete);
    EXPECT_STREQ(f.deviceName.text, "Phone-A");
    EXPECT_EQ(f.configMethods.state, ZymDecodeComplete);  // from the device info, not the short one
    // The capability attribute needs two bytes. With one, nothing is taken from it: the value
    // stays 0 instead of 0x25.
    Bytes shortCapability = P2pAttr(2, {0x25});
    f = ReadFacts({Source(ZymDecodeP2pAttributes, shortCapability)});
    EXPECT_EQ(f.deviceCapability.state, ZymDecodeMalformed);
    EXPECT_EQ(f.deviceCapability.value, 0u);
}

// A group owner's group info describes its clients: their names are never the owner's.
TEST(PeerFacts, GroupClientsAreNotTheOwner)
{
    // Builds one client descriptor: device address, interface address (last byte 0x10 higher),
    // capability byte, config methods, primary type, a zero count of secondary types, and the name
    // as a WPS attribute. The leading length byte does not count itself.
    auto client = [](unsigned last, const std::string &name) {
        Bytes c = Mac(last).Add(Mac(last + 0x10)).U8(0x01).Be16(0x0080).Add(Tablet()).U8(0);
        c.Be16(0x1011).Be16(name.size()).Str(name);
        return Bytes().U8(c.size()).Add(c);
    };
    Bytes groupInfo = P2pAttr(14, client(0xc1, "Client-1") + client(0xc2, "Client-2"));
    // The group info comes before the owner's device info, so a reader that took the first name it
    // met would report "Client-1".
    Bytes owner = P2pAttr(2, {0x00, 0x01}) + groupInfo + P2pAttr(13, DeviceInfo("Owner"));
    Bytes noOwnInfo = P2pAttr(2, {0x00, 0x01}) + groupInfo;
    const struct {
        Bytes attrs;
        const char *name;
    } cases[] = {{owner, "Owner"}, {noOwnInfo, ""}};
    // Without a device info of its own the owner's name must stay empty; the clients are still
    // counted and can still be read.
    for (const auto &k : cases) {
        Bytes frame = ProbeResponse(P2pIe(k.attrs));
        std::vector<ZymDecodeSource> sources = {Source(ZymDecodeFrame, frame)};
        ZymDecodePeerFacts f = ReadFacts(sources);
        EXPECT_STREQ(f.deviceName.text, k.name);
        EXPECT_EQ(f.clientCount.value, 2u);
        EXPECT_EQ(f.clientCount.state, ZymDecodeComplete);
        ZymDecodeGroupClient c;
        c.size = sizeof c;
        // Client indexes start at 0, so index 1 is the second client and index 2 is past the end.
        ASSERT_EQ(ZymDecodeReadGroupClient(sources.data(), 1, 1, &c), ZymDecodeSuccess);
        EXPECT_STREQ(c.deviceName.text, "Client-2");
        EXPECT_EQ(c.deviceAddress.address[5], 0xc2);
        EXPECT_EQ(c.interfaceAddress.address[5], 0xd2);
        EXPECT_STREQ(c.primaryType.name, "Computer: tablet");
        EXPECT_EQ(c.configMethods.value, 0x0080u);
        EXPECT_EQ(ZymDecodeReadGroupClient(sources.data(), 1, 2, &c), ZymDecodeNotFound);
        // The structure still held "Client-2" from the call before, so the absent state shows that
        // a failed lookup clears the output.
        EXPECT_EQ(c.deviceName.state, ZymDecodeAbsent);
    }
    // A descriptor without its device name: malformed, its addresses still given.
    Bytes shortClient = Bytes().U8(13).Add(Mac(0xc3)).Add(Mac(0xd3)).U8(0x01);
    Bytes frame = ProbeResponse(P2pIe(P2pAttr(14, shortClient)));
    ZymDecodeSource source = Source(ZymDecodeFrame, frame);
    ZymDecodeGroupClient c;
    c.size = sizeof c;
    ASSERT_EQ(ZymDecodeReadGroupClient(&source, 1, 0, &c), ZymDecodeSuccess);
    EXPECT_EQ(c.state, ZymDecodeMalformed);
    EXPECT_EQ(c.interfaceAddress.address[5], 0xd3);
    EXPECT_EQ(c.configMethods.state, ZymDecodeTruncated);
    EXPECT_EQ(c.deviceName.state, ZymDecodeAbsent);
}

TEST(PeerFacts, Arguments)
{
    Bytes b = P2pAttr(13, DeviceInfo("A"));
    ZymDecodePeerFacts f;
    // The caller must set the size before the call. One byte less than the structure is refused.
    f.size = sizeof f - 1;
    ZymDecodeSource good = Source(ZymDecodeP2pAttributes, b);
    EXPECT_EQ(ZymDecodeReadPeerFacts(&good, 1, &f), ZymDecodeInvalidParameter);
    f.size = sizeof f;
    EXPECT_EQ(ZymDecodeReadPeerFacts(&good, 1, nullptr), ZymDecodeInvalidParameter);
    EXPECT_EQ(ZymDecodeReadPeerFacts(nullptr, 1, &f), ZymDecodeInvalidParameter);
    // Each copy gets exactly one defect, an unknown kind, a wrong structure size or null data, so
    // each refusal has a single cause.
    ZymDecodeSource bad[] = {good, good, good};
    bad[0].kind = 9;
    bad[1].size = 0;
    bad[2].data = nullptr;
    for (const ZymDecodeSource &s : bad)
        EXPECT_EQ(ZymDecodeReadPeerFacts(&s, 1, &f), ZymDecodeInvalidParameter);
    // A null array is accepted only because the count is 0. The call still fills the output, with
    // every checked fact absent.
    EXPECT_EQ(ZymDecodeReadPeerFacts(nullptr, 0, &f), ZymDecodeSuccess);
    EXPECT_EQ(f.deviceName.state, ZymDecodeAbsent);
}

TEST(PeerFacts, OnlyCompleteHasAValue)
{
    const uint32_t states[] = {ZymDecodeAbsent,    ZymDecodeComplete, ZymDecodeTruncated,
                               ZymDecodeMalformed, ZymDecodeOverlong, 5};
    for (uint32_t state : states)
        EXPECT_EQ(ZymDecodeFactHasValue(state), state == ZymDecodeComplete) << state;
}

// A text fact made by hand: `rawLength` may claim more than `raw` holds.
ZymDecodeText TextOfBytes(const std::string &bytes, uint32_t rawLength)
{
    ZymDecodeText t = {};
    t.state = ZymDecodeComplete;
    std::memcpy(t.raw, bytes.data(), bytes.size() < sizeof t.raw ? bytes.size() : sizeof t.raw);
    t.rawLength = rawLength;
    return t;
}

std::string Display(const ZymDecodeText &t)
{
    char out[ZYMDECODE_DISPLAY_SIZE];
    EXPECT_EQ(ZymDecodeTextDisplay(&t, out, sizeof out, nullptr), ZymDecodeSuccess);
    return out;
}

TEST(PeerFacts, DisplayForm)
{
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        const char *what;
        std::string raw;
        std::string shown;
    } cases[] = {
        {"plain", "TV", "TV"},
        {"empty", "", ""},
        {"one trailing NUL", std::string("TV\0", 3), "TV"},
        {"several trailing NULs", std::string("TV\0\0\0", 5), "TV"},
        {"only NULs", std::string("\0\0", 2), ""},
        {"a NUL inside", std::string("T\0V", 3), "T" + fffd + "V"},
        {"a backslash", "a\\b", "a\\b"},
        {"not UTF-8", "TV\xff", "TV" + fffd},
        {"a cut sequence: one mark a byte", "A\xe2\x82", "A" + fffd + fffd},
        {"control characters", "A\x1b[\x7f", "A" + fffd + "[" + fffd},
        {"a C1 control", "A\xc2\x85", "A" + fffd + fffd},
        {"2, 3 and 4 bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\xba",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\xba"},
        {"0x7e is text", "~", "~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Display(TextOfBytes(c.raw, uint32_t(c.raw.size()))), c.shown) << c.what;

    // The display form of a decoded name: the same bytes as sent, the escaped form beside it.
    Bytes block = P2pAttr(13, DeviceInfo(std::string("TV\xff\0", 4)));
    ZymDecodePeerFacts f = ReadFacts({Source(ZymDecodeP2pAttributes, block)});
    EXPECT_STREQ(f.deviceName.text, "TV\\xff\\x00");
    EXPECT_EQ(Display(f.deviceName), "TV" + fffd);
}

TEST(PeerFacts, DisplayFormBounds)
{
    // 64 bytes that each become U+FFFD: the largest display form.
    ZymDecodeText worst = TextOfBytes(std::string(ZYMDECODE_TEXT_RAW, '\xff'), ZYMDECODE_TEXT_RAW);
    uint32_t needed = 0;
    EXPECT_EQ(ZymDecodeTextDisplay(&worst, nullptr, 0, &needed), ZymDecodeBufferTooSmall);
    EXPECT_EQ(needed, ZYMDECODE_DISPLAY_SIZE);
    // A length past `raw` reads no further than it: the byte after it is text[0].
    for (uint32_t claimed : {ZYMDECODE_TEXT_RAW + 1, 1000u}) {
        ZymDecodeText lying = TextOfBytes(std::string(ZYMDECODE_TEXT_RAW, 'n'), claimed);
        std::memset(lying.text, 'X', sizeof lying.text);
        EXPECT_EQ(Display(lying), std::string(ZYMDECODE_TEXT_RAW, 'n')) << claimed;
    }

    ZymDecodeText t = TextOfBytes("abc", 3);
    char out[4] = "xyz";
    EXPECT_EQ(ZymDecodeTextDisplay(&t, out, 3, &needed), ZymDecodeBufferTooSmall);
    EXPECT_EQ(needed, 4u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ZymDecodeTextDisplay(&t, out, 4, nullptr), ZymDecodeSuccess);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(ZymDecodeTextDisplay(nullptr, out, 4, nullptr), ZymDecodeInvalidParameter);
    EXPECT_EQ(ZymDecodeTextDisplay(&t, nullptr, 4, nullptr), ZymDecodeInvalidParameter);
}

// The second argument is a bit number, not a mask: 7 names the bit 0x0080. An unnamed bit and an
// unknown table both give null, so callers have to check before printing.
TEST(PeerFacts, BitNames)
{
    EXPECT_STREQ(ZymDecodeBitName(ZymDecodeConfigMethodBits, 7), "push button");
    EXPECT_STREQ(ZymDecodeBitName(ZymDecodeGroupCapabilityBits, 0), "group owner");
    EXPECT_EQ(ZymDecodeBitName(ZymDecodeConfigMethodBits, 11), nullptr);
    EXPECT_EQ(ZymDecodeBitName(ZymDecodeDeviceCapabilityBits, 31), nullptr);
    EXPECT_EQ(ZymDecodeBitName(7, 0), nullptr);
}

}  // namespace

// Elements by name, vendor elements by OUI and type, Wi-Fi Display subelements.
#include "decode_test.h"

using namespace zymtest;

namespace {

// The argument has to be a named object or a table entry, or the deleted overload below is chosen
// and the call does not compile. In the table loops `c.input` qualifies, because `c` refers to an
// entry that lives until the test ends.
Tree Elements(const Bytes &b)
{
    return zymdecode::DecodeElements(b.data(), b.size());
}
// The tree points into the bytes: they must outlive it.
Tree Elements(Bytes &&) = delete;

// Builds the 26-byte body of element 45: capability information (2), A-MPDU parameters (1), the
// MCS set (16), extended capabilities (2), beamforming (4) and antenna selection (1). Keep the sum
// when changing a part: a body of 20 bytes is expected to come out malformed.
Bytes HtCapabilities()
{
    Bytes b;
    // 0x17 packs two fields. Its low two bits are 3, so the longest A-MPDU is 2^(13+3) - 1 = 65535
    // bytes; the next three bits are 5, the spacing code expected as `min_mpdu_spacing`.
    b.Le16(0x016e).U8(0x17);  // 40 MHz, SM power save disabled, short GI 20/40, Rx STBC 1
    // The MCS set is a bitmap of 10 bytes, the highest rate and 4 more bytes. Two bytes of 0xff
    // set bits 0 to 15, hence the sixteen indexes expected in `rx_mcs`.
    b.Add({0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0}).Le16(300).Zeros(4);  // MCS 0-15, 300 Mb/s
    return b.Le16(0).Zeros(4).U8(0);
}

// Builds an RSN body in its fixed order: version, group cipher, counted pairwise list, counted AKM
// list, capabilities. Each count must match the suites after it, or the decoder would read the
// next list at the wrong place. Integers are little-endian; the last byte of a suite selects the
// algorithm under its OUI, so 4 is CCMP, 2 is TKIP as a cipher but PSK as an AKM, and 8 is SAE.
// Bits 6 and 7 of 0x00c0 are the two MFP flags.
Bytes Rsn()
{
    return Bytes()
        .Le16(1)
        .Add({0x00, 0x0f, 0xac, 4})
        .Le16(2)
        .Add({0x00, 0x0f, 0xac, 4})
        .Add({0x00, 0x0f, 0xac, 2})
        .Le16(2)
        .Add({0x00, 0x0f, 0xac, 2})
        .Add({0x00, 0x0f, 0xac, 8})
        .Le16(0x00c0);
}

// Each row pairs one encoded element with one key and the text expected for it, so an element with
// several fields appears in several rows. SSID rows fix the escaping: a control byte and a byte
// that is not valid UTF-8 become \x escapes, a backslash is doubled, and valid UTF-8 passes
// unchanged. The country element gives the same triplet with and without its padding byte.
TEST(Elements, EveryElementByName)
{
    // Worked values: rate 0x8b is the basic flag 0x80 plus 11 units of 500 kb/s, so "5.5(B)". HT
    // operation 0x05 has 1 in its low two bits (secondary above) and bit 2 set (any width). The
    // VHT map 0xfffa holds two bits per stream: 2, 2, then 3 for unsupported, so two streams reach
    // MCS 9. Extended capability bits count across bytes, so 0x40 in byte 7 is bit 62. Wi-Fi
    // Display integers are big-endian: 0x1c44 is port 7236, and 0x0011 means type 1 with
    // availability 1 in bits 4 and 5.
    const ValueCase cases[] = {
        {Element(0, Bytes().Str("DIRECT-ab")), "ssid", "DIRECT-ab"},
        {Element(0, Bytes()), "ssid", "<wildcard>"},
        {Element(0, Bytes().Str("a\x1b[2Jb\\")), "ssid", "a\\x1b[2Jb\\\\"},
        {Element(0, Bytes().Str("caf\xc3\xa9\xff")), "ssid", "caf\xc3\xa9\\xff"},
        {Element(1, {0x82, 0x84, 0x8b, 0x96, 0x0c}), "rates", "1(B) 2(B) 5.5(B) 11(B) 6"},
        {Element(50, {0x30, 0x48, 0x60, 0x6c}), "rates", "24 36 48 54"},
        {Element(3, {11}), "current_channel", "11"},
        {Element(7, Bytes().Str("DE ").Add({1, 13, 20})), "country_code", "DE "},
        {Element(7, Bytes().Str("DE ").Add({1, 13, 20})), "country_triplet",
         "channels 1-13, 20 dBm"},
        {Element(7, Bytes().Str("DE ").Add({1, 13, 20, 0})), "country_triplet",
         "channels 1-13, 20 dBm"},
        {Element(45, HtCapabilities()), "ht_capability_info",
         "0x016e (40 mhz, short gi 20, short gi 40)"},
        {Element(45, HtCapabilities()), "sm_power_save", "3 (disabled)"},
        {Element(45, HtCapabilities()), "rx_stbc", "1"},
        {Element(45, HtCapabilities()), "max_ampdu_length", "65535 bytes"},
        {Element(45, HtCapabilities()), "min_mpdu_spacing", "5"},
        {Element(45, HtCapabilities()), "rx_mcs", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {Element(45, HtCapabilities()), "rx_highest_rate", "300 Mb/s"},
        {Element(61, Bytes({36, 0x05}).Zeros(20)), "primary_channel", "36"},
        {Element(61, Bytes({36, 0x05}).Zeros(20)), "secondary_channel_offset", "1 (above)"},
        {Element(61, Bytes({36, 0x05}).Zeros(20)), "sta_channel_width", "any"},
        {Element(191, Bytes().Le32(0x0f8259b2).Le16(0xfffa).Le16(0).Le16(0xfffa).Le16(0)),
         "max_mpdu_length", "2 (11454)"},
        {Element(191, Bytes().Le32(0x0f8259b2).Le16(0xfffa).Le16(0).Le16(0xfffa).Le16(0)),
         "vht_capability_info",
         "0x0f8259b2 (rx ldpc, short gi 80, tx stbc, su beamformer, su beamformee)"},
        {Element(191, Bytes().Le32(0x0f8259b2).Le16(0xfffa).Le16(0).Le16(0xfffa).Le16(0)),
         "rx_vht_mcs", "1 ss: mcs 0-9, 2 ss: mcs 0-9"},
        {Element(192, {1, 42, 0, 0xfc, 0xff}), "channel_width", "1 (80, 160 or 80+80 mhz)"},
        {Element(192, {1, 42, 0, 0xfc, 0xff}), "center_segment0", "42"},
        {Element(48, Rsn()), "group_cipher", "ccmp-128"},
        {Element(48, Rsn()), "pairwise_ciphers", "ccmp-128, tkip"},
        {Element(48, Rsn()), "akm_suites", "psk, sae"},
        {Element(48, Rsn()), "rsn_capabilities", "0x00c0 (mfp required, mfp capable)"},
        {Element(48, Bytes().Le16(1).Add({0x00, 0x10, 0x18, 7})), "group_cipher", "00:10:18:7"},
        {Element(127, {0x05, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x40}), "extended_capabilities",
         "20/40 bss coexistence management, extended channel switching, bss transition, "
         "operating mode notification"},
        {Element(221, {0x00, 0x10, 0x18, 0x02, 0xaa}), "oui", "00:10:18"},
        {Element(221, {0x00, 0x10, 0x18, 0x02, 0xaa}), "vendor_data", "02aa"},
        {Element(221, {0x00, 0x50, 0xf2, 0x02, 0x01, 0x01}), "ie_wmm", "0101"},
        {WfdIe(WfdSub(0, {0x00, 0x11, 0x1c, 0x44, 0x00, 0x32})), "wfd_device_type",
         "1 (primary sink)"},
        {WfdIe(WfdSub(0, {0x00, 0x11, 0x1c, 0x44, 0x00, 0x32})), "session_availability",
         "1 (available)"},
        {WfdIe(WfdSub(0, {0x00, 0x11, 0x1c, 0x44, 0x00, 0x32})), "control_port", "7236"},
        {WfdIe(WfdSub(0, {0x00, 0x11, 0x1c, 0x44, 0x00, 0x32})), "max_throughput", "50 Mbps"},
        {WfdIe(WfdSub(0, {0x01, 0x0c, 0x1c, 0x44, 0x00, 0x32})), "wfd_device_info_bits",
         "0x010c (coupled sink supported by source, coupled sink supported by sink, content "
         "protection)"},
        {WfdIe(WfdSub(1, Mac(0xb0))), "associated_bssid", "02:11:22:33:44:b0"},
        {WfdIe(WfdSub(6, Bytes().U8(1).Add(Mac(0xb1)))), "coupled_sink_status", "1 (coupled)"},
        {WfdIe(WfdSub(6, Bytes().U8(1).Add(Mac(0xb1)))), "coupled_sink_address",
         "02:11:22:33:44:b1"},
        {Element(42, {0x04}), "ie_erp", "04"},
        {Element(255, {35, 1, 2}), "extension_id", "35"},
    };
    // Iterating by reference matters here: each tree is built over the bytes of the table entry
    // itself.
    for (const ValueCase &c : cases)
        ExpectValue(Elements(c.input), c);
}

// A descriptor of the session information: device address, BSSID, device
// information, throughput, coupled sink status and address.
Bytes WfdDescriptor(unsigned last, size_t drop = 0)
{
    // The parts add up to 6 + 6 + 2 + 2 + 1 + 6 = 23 bytes. `last` goes into the device address
    // alone, so that two descriptors in one subelement can be told apart.
    Bytes d = Mac(last).Add(Mac(0xb0)).Add({0x00, 0x11}).Be16(300).U8(1).Add(Mac(0xb1));
    d.v.resize(d.size() - drop);
    // The length byte is taken after the resize and does not count itself, so a whole descriptor
    // starts with 23 and takes 24 bytes.
    return Bytes().U8(d.size()).Add(d);
}

// A descriptor with its length `length` (23 when whole) and `size` of its
// 23 bytes.
Bytes WfdDescriptorOf(size_t length, size_t size)
{
    // `length` and `size` are independent so that the announced and the real size can disagree.
    // With 24 and 24 the descriptor is one byte too long but complete; with 24 and 23 it announces
    // a byte that its subelement does not have.
    Bytes d = WfdDescriptor(0xd1);
    d.v[0] = uint8_t(length);
    // The extra 1 is the length byte. Shrinking cuts the end of the coupled sink address; growing
    // appends 0xee as filler.
    d.v.resize(1 + size, 0xee);
    return d;
}

// Checks a bit field first: 0x0021 has bits 0 and 5 set, which gives the two names expected. Then
// it checks that the decoder steps from one descriptor to the next by its length byte.
TEST(Elements, WfdExtendedCapabilityAndSessionInformation)
{
    Bytes ie = WfdIe(WfdSub(7, {0x00, 0x21}));
    Tree ext = Elements(ie);
    EXPECT_EQ(Value(ext, "wfd_extended_capability"), "0x0021 (uibc, tdls persistent bssid)");
    EXPECT_EQ(FirstProblem(ext), nullptr);

    Bytes two = WfdIe(WfdSub(9, WfdDescriptor(0xd1) + WfdDescriptor(0xd2)));
    Tree session = Elements(two);
    EXPECT_EQ(FirstProblem(session), nullptr);
    const Field *info = session.Find("wfd_session_info");
    // The ASSERT forms end the test here, since the lines below dereference `info` and index its
    // second child.
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->children().size(), 2u);
    // The second descriptor is the telling one: it reads correctly only if the first was stepped
    // over by exactly 24 bytes. The values are looked up beneath it, because the first has the
    // same keys.
    const Field &second = info->children()[1];
    const std::pair<const char *, const char *> kExpected[] = {
        {"device_address", "02:11:22:33:44:d2"},
        {"associated_bssid", "02:11:22:33:44:b0"},
        {"wfd_device_type", "1 (primary sink)"},
        {"session_availability", "1 (available)"},
        {"max_throughput", "300 Mbps"},
        {"coupled_sink_status", "1 (coupled)"},
        {"coupled_sink_address", "02:11:22:33:44:b1"},
    };
    for (const auto &[key, value] : kExpected)
        EXPECT_EQ(Value(second, key), value) << key;
}

// The first and last row of each table, and the ids just beside them.
TEST(Elements, IdsAtTheEdgesOfEachTable)
{
    // Only the key matters in these rows, so many payloads are empty or too short for their type.
    // A row shows that an id maps to its name, or to the unknown key just outside a table or in a
    // gap of it, as with P2P attributes 20, 220 and 222 around 221.
    const struct {
        Bytes input;
        const char *key;
    } cases[] = {
        {Element(0, {}), "ie_ssid"},
        {Element(2, {1}), "ie_unknown"},
        {Element(4, {1}), "ie_unknown"},
        {Element(254, {1}), "ie_unknown"},
        {Element(255, {1}), "ie_extension"},
        {P2pIe(P2pAttr(0, {0})), "status"},
        {P2pIe(P2pAttr(20, {})), "p2p_unknown"},
        {P2pIe(P2pAttr(220, {})), "p2p_unknown"},
        {P2pIe(P2pAttr(221, {})), "p2p_vendor_specific"},
        {P2pIe(P2pAttr(222, {})), "p2p_unknown"},
        {WpsIe(WpsTlv(0x1000, {})), "wps_unknown"},
        {WpsIe(WpsTlv(0x1001, {0, 6})), "ap_channel"},
        {WpsIe(WpsTlv(0x1006, {})), "wps_unknown"},
        {WpsIe(WpsTlv(0x106a, Phone())), "requested_device_type"},
        {WpsIe(WpsTlv(0x106b, {})), "wps_unknown"},
        {WfdIe(WfdSub(0, Bytes().Zeros(6))), "wfd_device_info"},
        {WfdIe(WfdSub(10, {})), "wfd_alternative_mac"},
        {WfdIe(WfdSub(11, {})), "wfd_unknown"},
    };
    // Asks only whether the field exists, not for its status, so a payload that decodes badly does
    // not fail the test.
    for (const auto &c : cases)
        EXPECT_NE(Elements(c.input).Find(c.key), nullptr) << c.key << " of " << c.input.size();
}

TEST(Elements, TruncatedOverlongUnknownAndMalformed)
{
    // Truncated means that an item needs more bytes than are there: an SSID announcing 10 with 3
    // present, a lone id without its length, a country triplet of two bytes. Malformed means that
    // the bytes match the length but are too few for the format, or contradict it, as with the RSN
    // list that counts 3 suites and holds 1. Overlong means bytes beyond what the format takes.
    // The three descriptor rows go through all of these around the right length of 23.
    const BadCase cases[] = {
        {"length past the end", Bytes({0, 10}).Str("abc"), "ie_ssid", FieldStatus::Truncated},
        {"header cut", Element(3, {1}).U8(0), "truncated", FieldStatus::Truncated},
        {"SSID over 32 bytes", Element(0, Bytes().Zeros(33)), "ie_ssid", FieldStatus::Overlong},
        {"DS parameter set of two bytes", Element(3, {1, 2}), "ie_ds_parameter_set",
         FieldStatus::Overlong},
        {"DS parameter set empty", Element(3, Bytes()), "ie_ds_parameter_set",
         FieldStatus::Malformed},
        {"HT capabilities short", Element(45, Bytes().Zeros(20)), "ie_ht_capabilities",
         FieldStatus::Malformed},
        {"unknown id", Element(222, {1}), "ie_unknown", FieldStatus::Unknown},
        {"RSN pairwise list past the end",
         Element(48, Bytes().Le16(1).Add({0, 0x0f, 0xac, 4}).Le16(3).Add({0, 0x0f, 0xac, 4})),
         "ie_rsn", FieldStatus::Malformed},
        {"vendor element shorter than an OUI", Element(221, {0x00, 0x50}), "ie_vendor",
         FieldStatus::Malformed},
        {"country triplet cut", Element(7, Bytes().Str("DE ").Add({1, 13})), "country_triplet",
         FieldStatus::Truncated},
        {"WFD device information short", WfdIe(WfdSub(0, {0, 0x11})), "wfd_device_info",
         FieldStatus::Malformed},
        {"WFD subelement past the end", WfdIe(Bytes({1, 0, 9}).Add(Mac(1))), "associated_bssid",
         FieldStatus::Truncated},
        {"WFD extended capability of one byte", WfdIe(WfdSub(7, {1})), "wfd_extended_capability",
         FieldStatus::Malformed},
        {"WFD extended capability of three bytes", WfdIe(WfdSub(7, {0, 1, 2})),
         "wfd_extended_capability", FieldStatus::Overlong},
        {"WFD descriptor of 22 bytes", WfdIe(WfdSub(9, WfdDescriptorOf(22, 22))),
         "wfd_device_descriptor", FieldStatus::Malformed},
        {"WFD descriptor of 24 bytes", WfdIe(WfdSub(9, WfdDescriptorOf(24, 24))),
         "wfd_device_descriptor", FieldStatus::Overlong},
        {"WFD descriptor one past its subelement", WfdIe(WfdSub(9, WfdDescriptorOf(24, 23))),
         "wfd_device_descriptor", FieldStatus::Truncated},
    };
    for (const BadCase &c : cases)
        ExpectMarked(Elements(c.input), c);
}

// An element that the input cuts short (a snap length, or a length that
// runs past the frame) keeps every item of its stream that is there whole;
// the item cut is marked truncated, a header cut is a "truncated" field.
// Each cut lies one byte before, at and one byte after an item's end.
TEST(Elements, CutVendorElementKeepsItsWholeItems)
{
    struct Item {
        Bytes bytes;
        const char *key;  // of its field, and of a value beneath it
        const char *leaf;
        // When this text has no characters, the item is checked by key and status alone.
        const char *value;
    };
    const struct {
        const char *name;
        std::initializer_list<uint8_t> ouiType;
        const char *key;
        // Size of an item's id and length together: one byte plus two for P2P and Wi-Fi Display,
        // two plus two for WPS. It decides whether a cut item can still be named.
        size_t header;
        std::vector<Item> items;
    } kStreams[] = {
        {"P2P",
         {0x50, 0x6f, 0x9a, 0x09},
         "ie_p2p",
         3,
         {{P2pAttr(4, {7 << 1 | 1}), "p2p_group_owner_intent", "intent", "7"},
          {P2pAttr(6, Bytes().Str("XX").U8(4).U8(81).U8(6)), "p2p_listen_channel", "listen_channel",
           "6"},
          {P2pAttr(8, Bytes().Le16(100).Le16(500)), "p2p_extended_listen_timing",
           "availability_interval", "500 ms"},
          {P2pAttr(9, Mac(0xe1)), "interface_address", "interface_address", "02:11:22:33:44:e1"}}},
        {"WPS",
         {0x00, 0x50, 0xf2, 0x04},
         "ie_wps",
         4,
         {{WpsTlv(0x104a, {0x10}), "version", "version", "0x10 (1.0)"},
          {WpsTlv(0x1011, Bytes().Str("Phone-A")), "device_name", "device_name", "Phone-A"},
          {WpsTlv(0x1008, Bytes().Be16(0x0188)), "config_methods", "config_methods",
           "0x0188 (display, push button, keypad)"}}},
        {"Wi-Fi Display",
         {0x50, 0x6f, 0x9a, 0x0a},
         "ie_wfd",
         3,
         {{WfdSub(1, Mac(0xb1)), "associated_bssid", "associated_bssid", "02:11:22:33:44:b1"},
          {WfdSub(10, Mac(0xc1)), "wfd_alternative_mac", "wfd_alternative_mac", ""},
          {WfdSub(1, Mac(0xb2)), "associated_bssid", "associated_bssid", "02:11:22:33:44:b2"}}},
    };
    // For P2P the items take 4, 8, 7 and 9 bytes after the 4 of OUI and type, so the ends are 8,
    // 16, 23 and 32 and the cuts are 7, 8, 9, 15, 16, 17, 22, 23, 24 and 31.
    for (const auto &stream : kStreams) {
        Bytes body(stream.ouiType);
        std::vector<size_t> ends;  // of each item, in the body
        for (const Item &item : stream.items) {
            body.Add(item.bytes);
            ends.push_back(body.size());
        }
        std::vector<size_t> cuts;
        // Cuts at or past the full body are dropped: at the full size nothing is missing, and
        // beyond it the copy below would read past `body`.
        for (size_t end : ends)
            for (size_t cut : {end - 1, end, end + 1})
                if (cut < body.size())
                    cuts.push_back(cut);
        for (size_t cut : cuts) {
            SCOPED_TRACE(std::string(stream.name) + " cut at " + std::to_string(cut));
            // The length byte announces the whole body while only `cut` bytes follow. The intact
            // SSID in front shows that a damaged element leaves the one before it alone, and it
            // moves the vendor element away from offset 0.
            Bytes input = Element(0, Bytes().Str("x")).U8(221).U8(body.size());
            input.v.insert(input.v.end(), body.v.begin(), body.v.begin() + cut);
            Tree f = Elements(input);
            ExpectInside(f, input);
            // Exactly two: the cut is reported on the vendor element itself and must not add
            // another field beside it.
            ASSERT_EQ(f.root().children().size(), 2u);
            const Field &ie = f.root().children()[1];
            EXPECT_STREQ(ie.key, stream.key);
            EXPECT_EQ(ie.status, FieldStatus::Truncated);
            EXPECT_EQ(ie.value,
                      std::to_string(cut) + " of " + std::to_string(body.size()) + " bytes");
            std::vector<const Field *> children;
            for (const Field &child : ie.children())
                children.push_back(&child);
            // Works out from the item ends what should survive. `start` begins after OUI and type
            // and moves to the end of the last whole item; any bytes between it and the cut add
            // one partial child. For P2P cut at 9, one item is whole, `start` is 8 and one byte is
            // left, so two children are expected.
            size_t start = 4, whole = 0;
            while (whole < ends.size() && ends[whole] <= cut)
                start = ends[whole++];
            size_t expected = whole + (cut > start ? 1 : 0);
            ASSERT_EQ(children.size(), expected);
            for (size_t i = 0; i < whole; i++) {
                const Item &item = stream.items[i];
                EXPECT_STREQ(children[i]->key, item.key);
                EXPECT_EQ(children[i]->status, FieldStatus::Ok);
                if (*item.value) {
                    EXPECT_EQ(Value(*children[i], item.leaf), item.value);
                }
            }
            // A cut exactly between two items leaves no partial child, and `children.back()` would
            // be a whole one.
            if (cut == start)
                continue;
            const Field &rest = *children.back();
            EXPECT_EQ(rest.status, FieldStatus::Truncated);
            // With only part of the header present the id cannot be relied on, so the field has
            // the generic key. P2P cut at 7 is the boundary: 3 bytes remain, a full header with no
            // payload, and the item keeps its own key. `whole` is a valid index because each cut
            // is below the last end.
            EXPECT_STREQ(rest.key,
                         cut - start < stream.header ? "truncated" : stream.items[whole].key);
        }
    }
}

TEST(Elements, OneElementFromItsBody)
{
    // `DecodeElement` takes the id as an argument and the bytes after the length, so the body
    // starts with the OUI rather than with 221 and a size.
    Bytes body = Bytes({0x50, 0x6f, 0x9a, 0x09}) + P2pAttr(13, DeviceInfo("Phone-A"));
    Tree f = zymdecode::DecodeElement(221, body.data(), body.size());
    EXPECT_STREQ(f.root().key, "ie_p2p");
    EXPECT_EQ(f.root().offset, 0u);
    EXPECT_EQ(f.root().length, body.size());
    const Field *name = f.Find("device_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "Phone-A");
    // The name is the last thing in the attribute, so its end must meet the end of the body. An
    // offset counted from an element header would miss by two.
    EXPECT_EQ(name->offset + name->length, body.size());  // offsets are the body's
    ExpectInside(f, body);

    // A null pointer with size 0 is valid input and means an empty body, which for an SSID is the
    // wildcard.
    Tree ssid = zymdecode::DecodeElement(0, nullptr, 0);
    EXPECT_EQ(Value(ssid, "ssid"), "<wildcard>");
    // Passing 2 as the size shows that an unknown element keeps just the bytes it was given.
    Tree unknown = zymdecode::DecodeElement(222, body.data(), 2);
    EXPECT_EQ(unknown.root().status, FieldStatus::Unknown);
    EXPECT_EQ(Raw(unknown.root()), std::vector<uint8_t>(body.v.begin(), body.v.begin() + 2));
}

}  // namespace

// P2P attributes, one table per concern; attributes split across elements.
#include "decode_test.h"

using namespace zymtest;

namespace {

// Decodes hand-built P2P attributes and compares the fields of the resulting tree with expected
// names, values, statuses and offsets. The byte builders put an input together, Attributes or
// DecodeElements turns it into a Tree, and the table tests then check one row at a time.
// Attributes takes a bare attribute list; the tests of split attributes go through DecodeElements,
// since joining needs the elements around the pieces. Each input stays in a named variable or a
// table row while its tree is in use, because the tree refers to those bytes.
Tree Attributes(const Bytes &b)
{
    return zymdecode::DecodeP2pAttributes(b.data(), b.size());
}
// The tree points into the bytes: they must outlive it.
Tree Attributes(Bytes &&) = delete;

// Builds the five-byte body that attributes 6 and 17 share: a three-byte country string, the
// operating class and the channel number. Channel(81, 6) gives 58 58 04 51 06, and the unprintable
// third byte is expected back as the text \x04.
Bytes Channel(unsigned opClass, unsigned channel)
{
    return Bytes().Str("XX").U8(4).U8(opClass).U8(channel);
}

TEST(P2pAttributes, EveryAttributeByName)
{
    Bytes noa = Bytes()
                    .U8(3)
                    .U8(0x8a)
                    .U8(255)
                    .Add({0x10, 0x27, 0, 0})
                    .Add({0xa0, 0x86, 1, 0})
                    .Add({1, 0, 0, 0});
    const ValueCase cases[] = {
        {P2pAttr(0, {0}), "status", "0 (success)"},
        {P2pAttr(0, {7}), "status", "7 (no common channels)"},
        {P2pAttr(0, {12}), "status", "12 (success: accepted by user)"},
        {P2pAttr(0, {99}), "status", "99"},
        {P2pAttr(1, {1}), "minor_reason_code", "1"},
        {P2pAttr(2, {0x3f, 0}), "device_capability",
         "0x3f (service discovery, client discoverability, concurrent operation, infrastructure "
         "managed, "
         "device limit, invitation procedure)"},
        {P2pAttr(2, {0, 0xff}), "group_capability",
         "0xff (group owner, persistent group, group limit, intra-bss distribution, cross "
         "connection, "
         "persistent reconnect, group formation, ip address allocation)"},
        {P2pAttr(2, {0xc0, 0}), "device_capability", "0xc0 (bit 6, bit 7)"},
        {P2pAttr(3, Mac(0xd1)), "device_id", "02:11:22:33:44:d1"},
        {P2pAttr(4, {15 << 1 | 1}), "intent", "15"},
        {P2pAttr(4, {15 << 1 | 1}), "tie_breaker", "1"},
        {P2pAttr(4, {6 << 1}), "tie_breaker", "0"},
        {P2pAttr(5, {10, 20}), "go_config_timeout", "100 ms"},
        {P2pAttr(5, {10, 20}), "client_config_timeout", "200 ms"},
        {P2pAttr(6, Channel(81, 6)), "p2p_listen_channel", ""},
        {P2pAttr(6, Channel(81, 6)), "listen_channel_country", "XX\\x04"},
        {P2pAttr(6, Channel(81, 6)), "listen_channel_class", "81"},
        {P2pAttr(6, Channel(81, 6)), "listen_channel", "6"},
        {P2pAttr(7, Mac(0xb5)), "group_bssid", "02:11:22:33:44:b5"},
        {P2pAttr(8, Bytes().Le16(100).Le16(500)), "availability_period", "100 ms"},
        {P2pAttr(8, Bytes().Le16(100).Le16(500)), "availability_interval", "500 ms"},
        {P2pAttr(9, Mac(0xe1)), "interface_address", "02:11:22:33:44:e1"},
        {P2pAttr(10, {0x07}), "manageability",
         "0x07 (device management, cross connection permitted, coexistence optional)"},
        {P2pAttr(11, Bytes().Str("XX").U8(4).Add({81, 3, 1, 6, 11}).Add({115, 1, 36})),
         "channel_entry", "operating class 81: 1 6 11"},
        {P2pAttr(12, noa), "noa_index", "3"},
        {P2pAttr(12, noa), "ct_window", "10"},
        {P2pAttr(12, noa), "opp_ps", "1"},
        {P2pAttr(12, noa), "count_type", "255"},
        {P2pAttr(12, noa), "duration", "10000 us"},
        {P2pAttr(12, noa), "interval", "100000 us"},
        {P2pAttr(12, noa), "start_time", "1"},
        {P2pAttr(13, DeviceInfo("Phone-A")), "device_address", "02:11:22:33:44:a1"},
        {P2pAttr(13, DeviceInfo("Phone-A")), "config_methods",
         "0x0188 (display, push button, keypad)"},
        {P2pAttr(13, DeviceInfo("Phone-A")), "primary_device_type",
         "10-0050F204-5 (Telephone: smartphone dual mode)"},
        {P2pAttr(13, DeviceInfo("Phone-A", 0x0188, Tablet(),
                                {Phone(), Bytes({0, 7, 0, 0x50, 0xf2, 4, 0, 1})})),
         "secondary_device_types",
         "10-0050F204-5 (Telephone: smartphone dual mode), 7-0050F204-1 (Displays: television)"},
        {P2pAttr(13, DeviceInfo("Phone-A", 0x0188, Tablet())), "primary_device_type",
         "1-0050F204-9 (Computer: tablet)"},
        {P2pAttr(13, DeviceInfo("X", 0x6000, Bytes({0, 0xff, 0, 0x50, 0xf2, 4, 0, 0}))),
         "primary_device_type", "255-0050F204-0 (Others)"},
        {P2pAttr(13, DeviceInfo("X", 0x6000, Bytes({0, 10, 0x00, 0x10, 0x18, 1, 0, 5}))),
         "primary_device_type", "10-00101801-5"},
        {P2pAttr(13, DeviceInfo("X", 0x6000)), "config_methods",
         "0x6000 (virtual display, physical display)"},
        {P2pAttr(13, DeviceInfo("Phone-A")), "device_name", "Phone-A"},
        {P2pAttr(15, Mac(0xa1).Str("DIRECT-xy")), "group_ssid", "DIRECT-xy"},
        {P2pAttr(16, Mac(0xa1).U8(2).Add(Mac(0xe1)).Add(Mac(0xe2))), "interface_count", "2"},
        {P2pAttr(17, Channel(115, 36)), "operating_channel_country", "XX\\x04"},
        {P2pAttr(17, Channel(115, 36)), "operating_channel_class", "115"},
        {P2pAttr(17, Channel(115, 36)), "operating_channel", "36"},
        {P2pAttr(18, {1}), "invitation_flags", "0x01 (reinvoke persistent group)"},
        {P2pAttr(18, {0}), "invitation_flags", "0x00"},
        {P2pAttr(221, {0x00, 0x10, 0x18, 1}), "p2p_vendor_specific", "00101801"},
    };
    for (const ValueCase &c : cases)
        ExpectValue(Attributes(c.input), c);
}

// A lookup that starts at one child must find that client's own field and not its neighbour's,
// which is why both names are checked.
TEST(P2pAttributes, GroupInfoListsEachClient)
{
    // The interface address ends 0x10 above the device address, so client 0xc2 has an interface
    // address ending in d2 and swapped addresses would show.
    auto client = [](unsigned last, const std::string &name) {
        Bytes d = Mac(last).Add(Mac(last + 0x10)).U8(0x01).Be16(0x0080).Add(Tablet()).U8(0);
        d.Be16(0x1011).Be16(name.size()).Str(name);
        // The length byte does not count itself: 24 bytes of fixed fields, 4 of name header and 8
        // of name make 36 for Client-1.
        return Bytes().U8(d.size()).Add(d);
    };
    Bytes attr = P2pAttr(14, client(0xc1, "Client-1") + client(0xc2, "Client-2"));
    Tree f = Attributes(attr);
    const Field *info = f.Find("p2p_group_info");
    // These two checks stop the test before a missing parent is dereferenced or an absent child is
    // indexed.
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->children().size(), 2u);
    EXPECT_EQ(Value(info->children()[0], "device_name"), "Client-1");
    EXPECT_EQ(Value(info->children()[1], "device_name"), "Client-2");
    EXPECT_EQ(Value(info->children()[1], "interface_address"), "02:11:22:33:44:d2");
    EXPECT_EQ(Value(info->children()[1], "device_capability"), "0x01 (service discovery)");
    EXPECT_EQ(Value(info->children()[1], "config_methods"), "0x0080 (push button)");
    EXPECT_EQ(FirstProblem(f), nullptr);
    ExpectInside(f, attr);
}

// Each row damages one attribute and states which field must carry which status. Where the bytes
// run out matters: a device info with only its address is Malformed as a whole, but one that stops
// just before its name marks device_name as Truncated. Surplus bytes make the item Overlong and
// show up in a field named extra, whose own status is Ok.
TEST(P2pAttributes, TruncatedOverlongUnknownAndMalformed)
{
    Bytes info = DeviceInfo("Phone-A");
    Bytes shortName = info;
    // The name fills the last 7 bytes, so index size - 8 is the low byte of its big-endian length.
    shortName.v[shortName.size() - 8] = 9;  // name length 9 where 7 follow
    Bytes wrongType = info;
    // With no secondary types the fixed part takes 6 + 2 + 8 + 1 = 17 bytes, which puts the name's
    // type 0x1011 at indexes 17 and 18.
    wrongType.v[18] = 0x12;  // 0x1012: not the device name's type
    // Lengths and counts here promise more than follows: the channel entry claims 5 channels and
    // has 2, the client descriptor claims 50 bytes and has 6, the interface list claims 2
    // addresses and has 1. The absence descriptor has 5 of its 13 bytes.
    const BadCase cases[] = {
        {"length past the end", Bytes().U8(13).Le16(40).Add(Mac(1)), "p2p_device_info",
         FieldStatus::Truncated},
        {"header cut", Bytes({2, 2}), "truncated", FieldStatus::Truncated},
        {"capability of one byte", P2pAttr(2, {0x25}), "p2p_capability", FieldStatus::Malformed},
        {"capability of three bytes", P2pAttr(2, {0x25, 0, 0xee}), "p2p_capability",
         FieldStatus::Overlong},
        {"extra bytes shown", P2pAttr(2, {0x25, 0, 0xee}), "extra", FieldStatus::Ok},
        {"unknown id", P2pAttr(200, {1, 2, 3}), "p2p_unknown", FieldStatus::Unknown},
        {"device info without a name", P2pAttr(13, Mac(1).Be16(8).Add(Phone()).U8(0)),
         "device_name", FieldStatus::Truncated},
        {"name longer than the attribute", P2pAttr(13, shortName), "device_name",
         FieldStatus::Truncated},
        {"name of the wrong type", P2pAttr(13, wrongType), "p2p_device_info",
         FieldStatus::Malformed},
        {"secondary types past the end",
         P2pAttr(13, Mac(1).Be16(8).Add(Phone()).U8(3).Add(Phone())), "secondary_device_types",
         FieldStatus::Truncated},
        {"device info shorter than its layout", P2pAttr(13, Mac(1)), "p2p_device_info",
         FieldStatus::Malformed},
        {"channel entry past the end", P2pAttr(11, Bytes().Str("XX").U8(4).Add({81, 5, 1, 6})),
         "channel_entry", FieldStatus::Truncated},
        {"notice of absence descriptor cut", P2pAttr(12, Bytes().U8(1).U8(0).Zeros(5)),
         "noa_descriptor", FieldStatus::Truncated},
        {"client descriptor past the end", P2pAttr(14, Bytes().U8(50).Add(Mac(1))),
         "p2p_client_info", FieldStatus::Truncated},
        {"interface list past the end", P2pAttr(16, Mac(1).U8(2).Add(Mac(2))), "p2p_interface",
         FieldStatus::Malformed},
        {"group id SSID longer than 32", P2pAttr(15, Mac(1).Zeros(33)), "p2p_group_id",
         FieldStatus::Overlong},
    };
    for (const BadCase &c : cases)
        ExpectMarked(Attributes(c.input), c);
}

TEST(P2pAttributes, TruncatedItemKeepsWhatIsPresent)
{
    // The first attribute takes 5 bytes. The second has a 3-byte header announcing 40 bytes, of
    // which 6 follow, hence offset 5 and length 3 + 6 = 9 below.
    Bytes stream = P2pAttr(2, {0x25, 0}) + Bytes().U8(13).Le16(40).Add(Mac(1));
    Tree f = Attributes(stream);
    ASSERT_EQ(f.root().children().size(), 2u);
    EXPECT_EQ(Value(f, "device_capability"),
              "0x25 (service discovery, concurrent operation, invitation procedure)");
    const Field &cut = f.root().children()[1];
    EXPECT_EQ(cut.value, "6 of 40 bytes");
    EXPECT_EQ(cut.offset, 5u);
    EXPECT_EQ(cut.length, 9u);
    EXPECT_EQ(Raw(cut), std::vector<uint8_t>(stream.v.begin() + 5, stream.v.end()));
}

// A device info attribute split at every byte across two P2P elements reads
// as the whole attribute, under the first element.
TEST(P2pAttributes, SplitAcrossElementsIsJoined)
{
    // The two attributes take 5 + 31 = 36 bytes, which gives 35 splits. Splits 1 to 4 fall inside
    // the capability, 5 between the attributes, 6 and 7 inside the second header, and 30 to 35
    // inside the name.
    Bytes attrs = P2pAttr(2, {0x25, 0}) + P2pAttr(13, DeviceInfo("Phone-A"));
    for (size_t at = 1; at < attrs.size(); at++) {
        Bytes first, second;
        first.v.assign(attrs.v.begin(), attrs.v.begin() + at);
        second.v.assign(attrs.v.begin() + at, attrs.v.end());
        // The SSID element takes 3 bytes, so the first P2P element starts at offset 3, the number
        // quoted in the continuation's value.
        Bytes elements = Element(0, Bytes().Str("x")) + P2pIe(first) + P2pIe(second);
        Tree f = zymdecode::DecodeElements(elements.data(), elements.size());
        EXPECT_EQ(FirstProblem(f), nullptr) << "split at " << at;
        EXPECT_EQ(Value(f, "device_name"), "Phone-A") << "split at " << at;
        EXPECT_EQ(Value(f, "device_capability"),
                  "0x25 (service discovery, concurrent operation, invitation procedure)");
        zymdecode::Children items = f.root().children();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].value, "joined from 2 elements");
        EXPECT_EQ(items[2].value, "continued from the element at offset 3");
        // The joined attributes hang under the first P2P element alone; children here too would
        // list them twice.
        EXPECT_TRUE(items[2].children().empty());
        ExpectInside(f, elements);
        // The name's bytes lie at the end of the second element.
        const Field *name = f.Find("device_name");
        EXPECT_EQ(name->offset + name->length, elements.size());
    }
}

TEST(P2pAttributes, SplitAttributeSpansTheElementHeadersBetween)
{
    Bytes attr = P2pAttr(3, Mac(0xd1));
    Bytes first, second;
    first.v.assign(attr.v.begin(), attr.v.begin() + 5);
    second.v.assign(attr.v.begin() + 5, attr.v.end());
    // The 9 attribute bytes are split 5 and 4, each part behind 6 bytes of header and OUI: 21
    // bytes in all. The field therefore spans 21 - 6 = 15 bytes of input, although its joined raw
    // bytes are only 9.
    Bytes elements = P2pIe(first) + P2pIe(second);
    Tree f = zymdecode::DecodeElements(elements.data(), elements.size());
    const Field *id = f.Find("device_id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->value, "02:11:22:33:44:d1");
    EXPECT_EQ(id->offset, 6u);                   // after the first element's header and OUI
    EXPECT_EQ(id->length, elements.size() - 6);  // to the end of the second
    EXPECT_EQ(Raw(*id), attr.v);                 // the joined bytes
}

}  // namespace

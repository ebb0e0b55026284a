// WPS attributes, the Wi-Fi Alliance vendor extension, WPS elements joined.
#include "decode_test.h"

using namespace zymtest;

namespace {

// Decodes WPS attributes built byte by byte and checks the names, values and statuses of the
// fields that come out. Two tables cover sound and damaged attributes through Attributes, which
// takes a bare attribute list. The last test wraps the same kind of list in elements and uses
// DecodeElements, where the pieces have to be joined first. Inputs stay in table rows or named
// variables for as long as their trees are read.
Tree Attributes(const Bytes &b)
{
    return zymdecode::DecodeWpsAttributes(b.data(), b.size());
}
// The tree points into the bytes: they must outlive it.
Tree Attributes(Bytes &&) = delete;

TEST(WpsAttributes, EveryAttributeByName)
{
    // Sixteen bytes, expected as hex in groups of 4, 2, 2, 2 and 6 bytes.
    Bytes uuid = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Type 0x1049 starts with a three-byte vendor id. After 00 37 2a come subelements of one-byte
    // id, one-byte length and value, so 0, 1, 0x20 is version2 and id 1 with length 12 holds two
    // addresses of 6 bytes; after another id the rest is shown as plain hex in vendor_data. Config
    // methods list their set bits from low to high: 0x4388 is 0x0008 + 0x0080 + 0x0100 + 0x0200 +
    // 0x4000. An empty device name is valid and gives an empty value.
    const ValueCase cases[] = {
        {WpsTlv(0x104a, {0x10}), "version", "0x10 (1.0)"},
        {WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0, 1, 0x20}), "version2", "0x20 (2.0)"},
        {WpsTlv(0x1049, {0x00, 0x37, 0x2a, 3, 1, 1}), "request_to_enroll", "true"},
        {WpsTlv(0x1049, {0x00, 0x37, 0x2a, 2, 1, 0}), "network_key_shareable", "false"},
        {WpsTlv(0x1049, {0x00, 0x37, 0x2a, 4, 1, 5}), "settings_delay_time", "5 s"},
        {WpsTlv(0x1049, Bytes({0x00, 0x37, 0x2a, 1, 12}).Add(Mac(1)).Add(Mac(2))),
         "authorized_macs", "02:11:22:33:44:01, 02:11:22:33:44:02"},
        {WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0, 1, 0x20}), "vendor_id", "00:37:2a"},
        {WpsTlv(0x1049, {0x00, 0x10, 0x18, 0xaa}), "vendor_data", "aa"},
        {WpsTlv(0x103a, {0}), "request_type", "0 (enrollee, info only)"},
        {WpsTlv(0x103a, {3}), "request_type", "3 (wlan manager registrar)"},
        {WpsTlv(0x103b, {3}), "response_type", "3 (ap)"},
        {WpsTlv(0x1044, {1}), "wps_state", "1 (not configured)"},
        {WpsTlv(0x1044, {2}), "wps_state", "2 (configured)"},
        {WpsTlv(0x1008, Bytes().Be16(0x4388)), "config_methods",
         "0x4388 (display, push button, keypad, virtual push button, physical display)"},
        {WpsTlv(0x1047, uuid), "uuid_e", "12345678-9abc-def0-0102-030405060708"},
        {WpsTlv(0x1054, Phone()), "primary_device_type",
         "10-0050F204-5 (Telephone: smartphone dual mode)"},
        {WpsTlv(0x103c, {3}), "rf_bands", "0x03 (2.4 ghz, 5 ghz)"},
        {WpsTlv(0x1002, Bytes().Be16(1)), "association_state", "1 (connection success)"},
        {WpsTlv(0x1009, Bytes().Be16(12)), "configuration_error",
         "12 (multiple pbc sessions detected)"},
        {WpsTlv(0x1012, Bytes().Be16(4)), "device_password_id", "4 (push button)"},
        {WpsTlv(0x1012, Bytes().Be16(0)), "device_password_id", "0 (default (pin))"},
        {WpsTlv(0x1021, Bytes().Str("Maker Inc")), "manufacturer", "Maker Inc"},
        {WpsTlv(0x1023, Bytes().Str("Model M")), "model_name", "Model M"},
        {WpsTlv(0x1024, Bytes().Str("M-100")), "model_number", "M-100"},
        {WpsTlv(0x1042, Bytes().Str("SN-0001")), "serial_number", "SN-0001"},
        {WpsTlv(0x1011, Bytes().Str("Phone-A")), "device_name", "Phone-A"},
        {WpsTlv(0x1011, Bytes()), "device_name", ""},
        {WpsTlv(0x1041, {1}), "selected_registrar", "true"},
        {WpsTlv(0x1053, Bytes().Be16(0x0080)), "selected_registrar_config_methods",
         "0x0080 (push button)"},
        {WpsTlv(0x1022, {4}), "message_type", "4 (m1)"},
        {WpsTlv(0x1055, Phone() + Tablet()), "wps_secondary_device_types",
         "10-0050F204-5 (Telephone: smartphone dual mode), 1-0050F204-9 (Computer: tablet)"},
    };
    for (const ValueCase &c : cases)
        ExpectValue(Attributes(c.input), c);
}

TEST(WpsAttributes, TruncatedOverlongUnknownAndMalformed)
{
    // An attribute header is four bytes, two of type and two of length, so three bytes alone yield
    // only a truncated field. Values of a fixed size are Malformed when short and Overlong when
    // long: one byte of config methods against two bytes of state. The name limit is 32 bytes, so
    // 33 is the smallest overlong name. The device type list holds 8-byte entries, and 8 + 1 = 9
    // bytes leaves a remainder.
    const BadCase cases[] = {
        {"length past the end", Bytes().Be16(0x1011).Be16(20).Str("Phone"), "device_name",
         FieldStatus::Truncated},
        {"header cut", Bytes({0x10, 0x11, 0x00}), "truncated", FieldStatus::Truncated},
        {"state of two bytes", WpsTlv(0x1044, {2, 2}), "wps_state", FieldStatus::Overlong},
        {"config methods of one byte", WpsTlv(0x1008, {1}), "config_methods",
         FieldStatus::Malformed},
        {"UUID of 15 bytes", WpsTlv(0x1047, Bytes().Zeros(15)), "uuid_e", FieldStatus::Malformed},
        {"device name over 32 bytes", WpsTlv(0x1011, Bytes().Zeros(33)), "device_name",
         FieldStatus::Overlong},
        {"unknown type", WpsTlv(0x10ff, {1}), "wps_unknown", FieldStatus::Unknown},
        {"vendor subelement past the end", WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0, 5, 0x20}),
         "version2", FieldStatus::Truncated},
        {"unknown vendor subelement", WpsTlv(0x1049, {0x00, 0x37, 0x2a, 9, 1, 0}), "wfa_unknown",
         FieldStatus::Unknown},
        {"device type list not a multiple of 8", WpsTlv(0x1055, Phone().U8(1)),
         "wps_secondary_device_types", FieldStatus::Malformed},
    };
    for (const BadCase &c : cases)
        ExpectMarked(Attributes(c.input), c);
}

TEST(WpsAttributes, SplitAcrossWpsElementsIsJoined)
{
    // The attributes take 5 + 25 = 30 bytes, so the loop cuts at 1 to 29, through type, length and
    // value alike.
    Bytes tlvs = WpsTlv(0x104a, {0x10}) + WpsTlv(0x1011, Bytes().Str("A name that continues"));
    for (size_t at = 1; at < tlvs.size(); at++) {
        Bytes first, second;
        first.v.assign(tlvs.v.begin(), tlvs.v.begin() + at);
        second.v.assign(tlvs.v.begin() + at, tlvs.v.end());
        // The P2P element in between shows that the WPS pieces need not be adjacent to be joined,
        // and that the element separating them still decodes by itself.
        Bytes elements = WpsIe(first) + P2pIe(P2pAttr(3, Mac(1))) + WpsIe(second);
        Tree f = zymdecode::DecodeElements(elements.data(), elements.size());
        EXPECT_EQ(Value(f, "device_name"), "A name that continues") << "split at " << at;
        EXPECT_EQ(Value(f, "device_id"), "02:11:22:33:44:01");
        EXPECT_EQ(FirstProblem(f), nullptr) << "split at " << at;
        ExpectInside(f, elements);
    }
}

}  // namespace

// P2P attributes: id, little-endian 16-bit length, body.
#include "decoders.h"
#include "names.h"
#include "tlv.h"

namespace zymdecode {
namespace {

void Status(Item item, const Span &b)
{
    // Indexed by status code, 0 to 12. Both 0 and 12 are successes, so a check for success by code
    // must take both.
    static const char *const names[] = {"success",
                                        "information currently unavailable",
                                        "incompatible parameters",
                                        "limit reached",
                                        "invalid parameters",
                                        "unable to accommodate request",
                                        "previous protocol error or disruptive behavior",
                                        "no common channels",
                                        "unknown p2p group",
                                        "both devices indicated an intent of 15",
                                        "incompatible provisioning method",
                                        "rejected by user",
                                        "success: accepted by user"};
    // The attribute is this one byte, so the text goes on the item itself instead of on a leaf
    // below it.
    SetValue(item, Enum(b.U8(0), names));
}

void Capability(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "device_capability", "Device Capability", DeviceCapability(b.U8(0)));
    Leaf(item, b, 1, 1, "group_capability", "Group Capability", GroupCapability(b.U8(1)));
}

// Splits one byte: the lowest bit is the tie breaker and the rest the intent, so 0x1f shows intent
// 15 and tie breaker 1. An intent above 15 is shown as it stands.
void GoIntent(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "intent", "Intent", Dec(b.U8(0) >> 1));
    Leaf(item, b, 0, 1, "tie_breaker", "Tie Breaker", Dec(b.U8(0) & 1));
}

void ConfigTimeout(Item item, const Span &b)
{
    // The byte counts units of 10 ms: 100 shows as 1000 ms, and the largest value is 2550 ms.
    Leaf(item, b, 0, 1, "go_config_timeout", "GO Configuration Timeout",
         Dec(b.U8(0) * 10u) + " ms");
    Leaf(item, b, 1, 1, "client_config_timeout", "Client Configuration Timeout",
         Dec(b.U8(1) * 10u) + " ms");
}

// The listen and the operating channel, each under keys of its own.
void ChannelAt(Item item, const Span &b, const char *const (&keys)[3])
{
    TextLeaf(item, b, 0, 3, keys[0], "Country String");
    Leaf(item, b, 3, 1, keys[1], "Operating Class", Dec(b.U8(3)));
    Leaf(item, b, 4, 1, keys[2], "Channel Number", Dec(b.U8(4)));
}

void ListenChannel(Item item, const Span &b)
{
    static const char *const keys[3] = {"listen_channel_country", "listen_channel_class",
                                        "listen_channel"};
    ChannelAt(item, b, keys);
}

void OperatingChannel(Item item, const Span &b)
{
    static const char *const keys[3] = {"operating_channel_country", "operating_channel_class",
                                        "operating_channel"};
    ChannelAt(item, b, keys);
}

void ListenTiming(Item item, const Span &b)
{
    Leaf(item, b, 0, 2, "availability_period", "Availability Period", Dec(b.Le16(0)) + " ms");
    Leaf(item, b, 2, 2, "availability_interval", "Availability Interval", Dec(b.Le16(2)) + " ms");
}

void Manageability(Item item, const Span &b)
{
    static const char *const bits[] = {"device management", "cross connection permitted",
                                       "coexistence optional"};
    SetValue(item, Bits(b.U8(0), 2, bits));
}

void InvitationFlags(Item item, const Span &b)
{
    static const char *const bits[] = {"reinvoke persistent group"};
    SetValue(item, Bits(b.U8(0), 2, bits));
}

// After the country come entries of varying length: operating class, number of channels, then one
// byte per channel. 51 03 01 06 0b becomes "operating class 81: 1 6 11".
void ChannelList(Item item, const Span &b)
{
    TextLeaf(item, b, 0, 3, "country", "Country String");
    for (size_t at = 3; at < b.size;) {
        Span rest = b.From(at);
        // The count is read only when its byte is there; the test below then catches both a
        // missing header and a list that is too short.
        size_t count = rest.size >= 2 ? rest.U8(1) : 0;
        if (rest.size < 2 || rest.size < 2 + count)
            return Cut(item, b, at, "channel_entry", "Channel Entry");
        std::string channels = "operating class " + Dec(rest.U8(0)) + ":";
        for (size_t i = 0; i < count; i++)
            channels += " " + Dec(rest.U8(2 + i));
        // Offsets here count from the start of the entry, not of the attribute, because rest
        // begins at the entry.
        Leaf(item, rest, 0, 2 + count, "channel_entry", "Channel Entry", channels);
        // Moves by at least 2 even when an entry has no channels, so the loop always ends.
        at += 2 + count;
    }
}

void NoticeOfAbsence(Item item, const Span &b)
{
    Leaf(item, b, 0, 1, "noa_index", "Index", Dec(b.U8(0)));
    // One byte holds two values: 0x8a shows a CTWindow of 10 and opportunistic power save 1.
    uint8_t ct = b.U8(1);
    Leaf(item, b, 1, 1, "ct_window", "CTWindow", Dec(ct & 0x7f));
    Leaf(item, b, 1, 1, "opp_ps", "Opportunistic Power Save", Dec(ct >> 7));
    // Descriptors are 13 bytes each and have no count, so the attribute's length decides how many
    // there are: 28 bytes hold two, at 2 and 15.
    for (size_t at = 2; at < b.size; at += 13) {
        Span d = b.Sub(at, 13);
        // Sub can return fewer bytes than asked for at the end, so the size of d tells whether the
        // descriptor is whole.
        if (d.size < 13)
            return Cut(item, b, at, "noa_descriptor", "Notice of Absence Descriptor");
        Item desc = Node(item, d, 0, 13, "noa_descriptor", "Notice of Absence Descriptor");
        Leaf(desc, d, 0, 1, "count_type", "Count/Type", Dec(d.U8(0)));
        Leaf(desc, d, 1, 4, "duration", "Duration", Dec(d.Le32(1)) + " us");
        Leaf(desc, d, 5, 4, "interval", "Interval", Dec(d.Le32(5)) + " us");
        Leaf(desc, d, 9, 4, "start_time", "Start Time", Dec(d.Le32(9)));
    }
}

void Interface(Item item, const Span &b)
{
    Leaf(item, b, 0, 6, "device_address", "P2P Device Address", Mac(b, 0));
    size_t count = b.U8(6);
    Leaf(item, b, 6, 1, "interface_count", "Interface Address Count", Dec(count));
    for (size_t i = 0; i < count; i++) {
        size_t at = 7 + 6 * i;
        // Checked for each address, not once for the count, so the whole addresses before a cut
        // are still shown. Two addresses need 7 + 12 = 19 bytes.
        if (at + 6 > b.size)
            return Cut(item, b, at, "interface_address", "Interface Address");
        Leaf(item, b, at, 6, "interface_address", "Interface Address", Mac(b, at));
    }
    // Reached only when all the counted addresses were there; what follows them starts at this
    // offset.
    Extra(item, b, 7 + 6 * count);
}

void GroupId(Item item, const Span &b)
{
    Leaf(item, b, 0, 6, "device_address", "P2P Device Address", Mac(b, 0));
    // The SSID has no length of its own and takes what is left after the address. The subtraction
    // is unsigned and would wrap below 6 bytes, so it relies on the minimum of 6 in this
    // attribute's row; exactly 6 gives an empty SSID.
    TextLeaf(item, b, 6, b.size - 6, "group_ssid", "SSID");
}

constexpr ItemDef kAttributes[] = {
    {0, "status", "Status", 1, 1, Status},
    {1, "minor_reason_code", "Minor Reason Code", 1, 1, DecValue},
    {2, "p2p_capability", "P2P Capability", 2, 2, Capability},
    {3, "device_id", "P2P Device ID", 6, 6, MacValue},
    {4, "p2p_group_owner_intent", "Group Owner Intent", 1, 1, GoIntent},
    {5, "p2p_configuration_timeout", "Configuration Timeout", 2, 2, ConfigTimeout},
    {6, "p2p_listen_channel", "Listen Channel", 5, 5, ListenChannel},
    {7, "group_bssid", "P2P Group BSSID", 6, 6, MacValue},
    {8, "p2p_extended_listen_timing", "Extended Listen Timing", 4, 4, ListenTiming},
    {9, "interface_address", "Intended P2P Interface Address", 6, 6, MacValue},
    {10, "manageability", "P2P Manageability", 1, 1, Manageability},
    {11, "p2p_channel_list", "Channel List", 3, kAny, ChannelList},
    {12, "p2p_notice_of_absence", "Notice of Absence", 2, kAny, NoticeOfAbsence},
    {13, "p2p_device_info", "P2P Device Info", 6 + kDeviceFixed, kAny, P2pDeviceInfo},
    {14, "p2p_group_info", "P2P Group Info", 0, kAny, P2pGroupInfo},
    {15, "p2p_group_id", "P2P Group ID", 6, 6 + 32, GroupId},
    {16, "p2p_interface", "P2P Interface", 7, kAny, Interface},
    {17, "p2p_operating_channel", "Operating Channel", 5, 5, OperatingChannel},
    {18, "invitation_flags", "Invitation Flags", 1, 1, InvitationFlags},
    {19, "p2p_oob_go_negotiation_channel", "Out-of-Band GO Negotiation Channel", 0, kAny, nullptr},
    {21, "p2p_service_hash", "Service Hash", 0, kAny, nullptr},
    {22, "p2p_session_information", "Session Information Data Info", 0, kAny, nullptr},
    {23, "p2p_connection_capability", "Connection Capability Info", 0, kAny, nullptr},
    {24, "p2p_advertisement_id", "Advertisement ID Info", 0, kAny, nullptr},
    {25, "p2p_advertised_service", "Advertised Service Info", 0, kAny, nullptr},
    {26, "p2p_session_id", "Session ID Info", 0, kAny, nullptr},
    {27, "p2p_feature_capability", "Feature Capability", 0, kAny, nullptr},
    {28, "p2p_persistent_group", "Persistent Group Info", 0, kAny, nullptr},
    {221, "p2p_vendor_specific", "Vendor Specific", 0, kAny, nullptr},
};
static_assert(SortedById(kAttributes), "rows in order of id");

}  // namespace

const TlvFormat kP2pFormat = {kP2pHeader, kAttributes, sizeof kAttributes / sizeof *kAttributes,
                              "p2p_unknown", "P2P Attribute"};

// Has the shape DecodeTopLevel expects of a callback, and can also add the attributes below a
// parent that is already in a tree.
void DecodeP2pStream(Item parent, const Span &s)
{
    DecodeTlvStream(parent, s, kP2pFormat);
}

Tree DecodeP2pAttributes(const uint8_t *data, size_t size)
{
    return DecodeTopLevel(data, size, "p2p_attributes", "P2P Attributes", DecodeP2pStream);
}

}  // namespace zymdecode

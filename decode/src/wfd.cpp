// Wi-Fi Display subelements: id, big-endian 16-bit length, body.
#include "decoders.h"
#include "tlv.h"

namespace zymdecode {
namespace {

// The device information bits at b[at]: the field and its type and
// session availability.
void InfoBits(Item item, const Span &b, size_t at)
{
    // Indexed by the two lowest bits, so each possible value has a name.
    static const char *const types[] = {"source", "primary sink", "secondary sink",
                                        "dual-role possible"};
    static const char *const sessions[] = {"not available", "available"};
    // The position is the bit number. The empty names hold the places of bits 0, 1, 4 and 5, which
    // belong to the type and availability fields below; dropping them would shift the later names
    // onto wrong bits.
    static const char *const bits[] = {"",
                                       "",
                                       "coupled sink supported by source",
                                       "coupled sink supported by sink",
                                       "",
                                       "",
                                       "service discovery",
                                       "preferred connectivity tdls",
                                       "content protection",
                                       "time synchronization",
                                       "audio unsupported at primary sink",
                                       "audio only at source",
                                       "tdls persistent group",
                                       "tdls persistent group re-invoke"};
    uint16_t info = b.Be16(at);
    // The three fields span the same two bytes. For 0x0111 the type is 1, primary sink; 0x0111 >>
    // 4 & 3 is 1, available; and bit 8 is content protection.
    Leaf(item, b, at, 2, "wfd_device_info_bits", "Device Information", Bits(info, 4, bits));
    Leaf(item, b, at, 2, "wfd_device_type", "Device Type", Enum(info & 3, types));
    Leaf(item, b, at, 2, "session_availability", "Session Availability",
         Enum(info >> 4 & 3, sessions));
}

std::string Throughput(const Span &b, size_t at)
{
    // The number is shown as it stands, without scaling: 00 96 is "150 Mbps".
    return Dec(b.Be16(at)) + " Mbps";
}

void DeviceInfo(Item item, const Span &b)
{
    // The row's min of 6 covers all three reads: bits at 0, port at 2, throughput at 4.
    InfoBits(item, b, 0);
    Leaf(item, b, 2, 2, "control_port", "Session Management Control Port", Dec(b.Be16(2)));
    Leaf(item, b, 4, 2, "max_throughput", "Maximum Throughput", Throughput(b, 4));
}

// Status, then the peer sink's address where the layout has room for it.
void CoupledSinkAt(Item item, const Span &b, size_t at)
{
    static const char *const states[] = {"not coupled", "coupled", "teardown coupling"};
    // Only the two low bits count; the value 3 has no name in the table.
    Leaf(item, b, at, 1, "coupled_sink_status", "Coupled Sink Status", Enum(b.U8(at) & 3, states));
    // Seven is the status byte and a six-byte address. A Coupled Sink body of 1 to 6 bytes
    // therefore yields the status alone, while a descriptor, with its status at 16 of at least 23
    // bytes, has room for both. The subtraction is unsigned, so at must not exceed b.size.
    if (b.size - at >= 7)
        Leaf(item, b, at + 1, 6, "coupled_sink_address", "Coupled Peer Sink Address",
             Mac(b, at + 1));
}

void CoupledSink(Item item, const Span &b)
{
    CoupledSinkAt(item, b, 0);
}

void ExtendedCapability(Item item, const Span &b)
{
    static const char *const bits[] = {"uibc",
                                       "i2c read/write",
                                       "preferred display mode",
                                       "standby and resume control",
                                       "tdls persistent",
                                       "tdls persistent bssid"};
    SetValue(item, Bits(b.Be16(0), 4, bits));
}

// One device information descriptor of a group's session information.
constexpr size_t kDescriptorBytes = 23;

void Descriptor(Item item, const Span &d)
{
    // The 23 bytes are two addresses (12), the information bits (2), the throughput (2) and the
    // coupled sink's status and address (7). After this check the reads below need none of their
    // own.
    if (!Need(item, d, kDescriptorBytes))
        return;
    Leaf(item, d, 0, 6, "device_address", "Device Address", Mac(d, 0));
    Leaf(item, d, 6, 6, "associated_bssid", "Associated BSSID", Mac(d, 6));
    // The same two-byte word as in DeviceInfo, but here the throughput follows it directly, with
    // no control port between.
    InfoBits(item, d, 12);
    Leaf(item, d, 14, 2, "max_throughput", "Maximum Throughput", Throughput(d, 14));
    CoupledSinkAt(item, d, 16);
    Extra(item, d, kDescriptorBytes);
}

void SessionInfo(Item item, const Span &b)
{
    LengthLedItems(item, b, "wfd_device_descriptor", "WFD Device Information Descriptor",
                   Descriptor);
}

// Rows with a null decoder take a body of any length, even empty, and show it as hex. The coupled
// sink's range of 1 to 7 is what lets CoupledSinkAt meet a body without the address.
constexpr ItemDef kSubelements[] = {
    {0, "wfd_device_info", "WFD Device Information", 6, 6, DeviceInfo},
    {1, "associated_bssid", "Associated BSSID", 6, 6, MacValue},
    {2, "wfd_audio_formats", "WFD Audio Formats", 0, kAny, nullptr},
    {3, "wfd_video_formats", "WFD Video Formats", 0, kAny, nullptr},
    {4, "wfd_3d_video_formats", "WFD 3D Video Formats", 0, kAny, nullptr},
    {5, "wfd_content_protection", "WFD Content Protection", 0, kAny, nullptr},
    {6, "wfd_coupled_sink", "Coupled Sink Information", 1, 7, CoupledSink},
    {7, "wfd_extended_capability", "WFD Extended Capability", 2, 2, ExtendedCapability},
    {8, "wfd_local_ip_address", "Local IP Address", 0, kAny, nullptr},
    {9, "wfd_session_info", "WFD Session Information", 0, kAny, SessionInfo},
    {10, "wfd_alternative_mac", "Alternative MAC Address", 0, kAny, nullptr},
};
// A row out of order stops the build here; the binary search would otherwise just miss it and show
// a known id as unknown.
static_assert(SortedById(kSubelements), "rows in order of id");

}  // namespace

// Stands outside the unnamed namespace, and tlv.h declares it extern: a const object would
// otherwise be local to its source file, and the vendor table could not point to it.
const TlvFormat kWfdFormat = {kWfdHeader, kSubelements, sizeof kSubelements / sizeof *kSubelements,
                              "wfd_unknown", "WFD Subelement"};

void DecodeWfdStream(Item parent, const Span &s)
{
    DecodeTlvStream(parent, s, kWfdFormat);
}

}  // namespace zymdecode

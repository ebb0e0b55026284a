// 802.11 management frames: MAC header, fixed fields by subtype, elements.
#include "decoders.h"

namespace zymdecode {
namespace {

using Format = std::string (*)(const Span &s, size_t at);

// Like the other formatters here, reads at `at` without a length check: the caller makes sure that
// the bytes are there. Fixed does so by comparing sizes before it calls one.
std::string U16(const Span &s, size_t at)
{
    return Dec(s.Le16(at));
}
std::string Micros(const Span &s, size_t at)
{
    return Dec(s.Le16(at)) + " us";
}
std::string TimeUnits(const Span &s, size_t at)
{
    return Dec(s.Le16(at)) + " TU";
}
std::string Address(const Span &s, size_t at)
{
    return Mac(s, at);
}
std::string Byte(const Span &s, size_t at)
{
    return Dec(s.U8(at));
}
std::string Hex32(const Span &s, size_t at)
{
    return Hex(s.Le32(at), 8);
}
std::string Timestamp(const Span &s, size_t at)
{
    return Dec(s.Le64(at));
}

// The position in the table is the bit number, and null holds the place of a bit without a name.
// Bytes 11 04 read as 0x0411, which sets bits 0, 4 and 10: ess, privacy and short slot time.
std::string Capability(const Span &s, size_t at)
{
    static const char *const bits[] = {"ess",
                                       "ibss",
                                       "cf pollable",
                                       "cf poll request",
                                       "privacy",
                                       "short preamble",
                                       nullptr,
                                       nullptr,
                                       "spectrum management",
                                       "qos",
                                       "short slot time",
                                       "apsd",
                                       "radio measurement",
                                       nullptr,
                                       "delayed block ack",
                                       "immediate block ack"};
    return Bits(s.Le16(at), 4, bits);
}

// A field of n bytes at `at`, or what is left of it marked truncated; false when cut.
bool Fixed(Item frame, const Span &s, size_t &at, size_t n, const char *key, const char *name,
           Format format)
{
    // Needs at <= s.size, or the unsigned subtraction would wrap. With 3 bytes left of a 6-byte
    // address the text becomes "3 of 6 bytes", and both the field and the frame are marked
    // truncated. `at` moves on only after a complete field, so callers must stop on false.
    if (s.size - at < n) {
        Leaf(frame, s, at, n, key, name, Dec(s.size - at) + " of " + Dec(n) + " bytes")->status =
            FieldStatus::Truncated;
        frame->status = FieldStatus::Truncated;
        return false;
    }
    Leaf(frame, s, at, n, key, name, format(s, at));
    at += n;
    return true;
}

// Passes on the tail of s rather than a fresh span, so that the offsets of the elements still
// count from the start of the input. When at equals s.size the node is added all the same, over an
// empty stream.
void Elements(Item frame, const Span &s, size_t at)
{
    DecodeElementStream(Node(frame, s, at, s.size, "elements", "Elements"), s.From(at));
}

// Shows undecoded bytes as hex, and adds no field when none are left.
void Rest(Item frame, const Span &s, size_t at, const char *key, const char *name)
{
    if (at < s.size)
        Leaf(frame, s, at, s.size, key, name, HexBytes(s.From(at)));
}

// Indexed by the P2P subtype byte. The callers of P2pAction pass the entry count as a literal, 9
// here and 4 for the action frames, so a change in length must be made there too.
const char *const kP2pPublicFrames[] = {"go negotiation request",
                                        "go negotiation response",
                                        "go negotiation confirmation",
                                        "invitation request",
                                        "invitation response",
                                        "device discoverability request",
                                        "device discoverability response",
                                        "provision discovery request",
                                        "provision discovery response"};
const char *const kP2pActionFrames[] = {"notice of absence", "presence request",
                                        "presence response", "go discoverability request"};

// After the category: OUI 50:6f:9a, type 9, subtype, dialog token, elements.
bool P2pAction(Item frame, const Span &s, size_t at, const char *const *names, size_t count)
{
    // Nothing is added before this test, and `at` is a copy, so after false the caller can still
    // show the same bytes as a plain action body. From here on the result is true even when the
    // frame is cut, which keeps the caller from showing those bytes twice.
    if (s.size - at < 4 || s.Be32(at) != 0x506f9a09)
        return false;
    Fixed(frame, s, at, 3, "oui", "OUI", Oui);
    Fixed(frame, s, at, 1, "oui_type", "OUI Type", Byte);
    // The subtype is read directly below to look up its name, so its absence is dealt with first;
    // Fixed then only records the truncated field.
    if (at == s.size) {
        Fixed(frame, s, at, 1, "p2p_frame_type", "P2P Frame Type", Byte);
        return true;
    }
    unsigned type = s.U8(at);
    Leaf(frame, s, at, 1, "p2p_frame_type", "P2P Frame Type",
         type < count ? names[type] : "subtype " + Dec(type));
    at++;
    // The elements are decoded only after a complete token; a cut one ends the frame here.
    if (Fixed(frame, s, at, 1, "dialog_token", "Dialog Token", Byte))
        Elements(frame, s, at);
    return true;
}

void Action(Item frame, const Span &s, size_t at)
{
    static const char *const categories[] = {"spectrum management",
                                             "qos",
                                             "dls",
                                             "block ack",
                                             "public",
                                             "radio measurement",
                                             "fast bss transition",
                                             "ht",
                                             "sa query",
                                             "protected dual of public action",
                                             "wnm",
                                             "unprotected wnm",
                                             "tdls",
                                             "mesh",
                                             "multihop",
                                             "self-protected",
                                             "dmg",
                                             "wmm",
                                             "fst",
                                             "robust av streaming",
                                             "unprotected dmg",
                                             "vht"};
    // Fixed is called with no bytes left just to add the truncated field, as the category itself
    // needs its own text below.
    if (at == s.size) {
        Fixed(frame, s, at, 1, "category", "Category", Byte);
        return;
    }
    unsigned category = s.U8(at);
    // 126 and 127 lie far beyond the end of the table, so they are named here instead of by
    // padding it.
    std::string name = category == 126   ? "126 (vendor-specific protected)"
                       : category == 127 ? "127 (vendor-specific)"
                                         : Enum(category, categories);
    Leaf(frame, s, at, 1, "category", "Category", name);
    at++;
    // Public frames carry an action byte before the OUI, while in category 127 the OUI follows at
    // once. P2pActionElements steps over the same bytes and has to change along with this.
    if (category == 4) {
        if (at == s.size) {
            Fixed(frame, s, at, 1, "public_action", "Public Action", Byte);
            return;
        }
        unsigned action = s.U8(at);
        Leaf(frame, s, at, 1, "public_action", "Public Action",
             action == 9 ? "9 (vendor specific)" : Dec(action));
        at++;
        // When this is not a P2P frame, control drops to Rest with `at` already past the action
        // byte, so the body shown starts after it.
        if (action == 9 && P2pAction(frame, s, at, kP2pPublicFrames, 9))
            return;
    } else if (category == 127 && P2pAction(frame, s, at, kP2pActionFrames, 4)) {
        return;
    }
    Rest(frame, s, at, "action_body", "Action Body");
}

// One slot for each value of the four subtype bits, so the lookup needs no range check; null marks
// those without a name.
const char *const kSubtypes[16] = {"association request",
                                   "association response",
                                   "reassociation request",
                                   "reassociation response",
                                   "probe request",
                                   "probe response",
                                   "timing advertisement",
                                   nullptr,
                                   "beacon",
                                   "atim",
                                   "disassociation",
                                   "authentication",
                                   "deauthentication",
                                   "action",
                                   "action no ack",
                                   nullptr};

// A fixed field of a frame body.
struct FixedDef {
    // Counts twice: Fixed consumes this many bytes, and FrameElementsAt adds them up to find the
    // elements. The format function must read no more than this.
    size_t size;
    const char *key;
    const char *name;
    Format format;
};

const FixedDef kCapabilityInfo = {2, "capability", "Capability Information", Capability};
const FixedDef kListenInterval = {2, "listen_interval", "Listen Interval", U16};
const FixedDef kCurrentAp = {6, "current_ap", "Current AP Address", Address};
const FixedDef kStatusCode = {2, "status_code", "Status Code", U16};
const FixedDef kAid = {2, "aid", "Association ID", U16};
const FixedDef kTimestamp = {8, "timestamp", "Timestamp", Timestamp};
const FixedDef kBeaconInterval = {2, "beacon_interval", "Beacon Interval", TimeUnits};
const FixedDef kReasonCode = {2, "reason_code", "Reason Code", U16};
const FixedDef kAuthAlgorithm = {2, "auth_algorithm", "Authentication Algorithm", U16};
const FixedDef kAuthSequence = {2, "auth_sequence", "Authentication Sequence", U16};

// The fixed fields before the elements, by subtype (unused slots null).
struct BodyDef {
    unsigned subtype;
    // In the order they lie in the frame. Slots left out of a row are null by aggregate
    // initialization, and both readers of the table skip them.
    const FixedDef *fields[3];
};

// A row also says that elements follow the fixed fields, so subtype 4 has an empty one: its
// elements start right after the header. A subtype without a row, such as 9, has its body shown as
// bytes.
const BodyDef kBodies[] = {
    {0, {&kCapabilityInfo, &kListenInterval}},
    {1, {&kCapabilityInfo, &kStatusCode, &kAid}},
    {2, {&kCapabilityInfo, &kListenInterval, &kCurrentAp}},
    {3, {&kCapabilityInfo, &kStatusCode, &kAid}},
    {4, {}},
    {5, {&kTimestamp, &kBeaconInterval, &kCapabilityInfo}},
    {8, {&kTimestamp, &kBeaconInterval, &kCapabilityInfo}},
    {10, {&kReasonCode}},
    {11, {&kAuthAlgorithm, &kAuthSequence, &kStatusCode}},
    {12, {&kReasonCode}},
};

void ManagementBody(Item frame, const Span &s, size_t at, unsigned subtype)
{
    // Action frames are handled before the table because their layout depends on the category, not
    // on the subtype alone.
    if (subtype == 13 || subtype == 14)
        return Action(frame, s, at);
    for (const BodyDef &body : kBodies) {
        if (body.subtype != subtype)
            continue;
        // Stops at the first cut field, since whatever came after it would be read from the wrong
        // place.
        for (const FixedDef *f : body.fields)
            if (f && !Fixed(frame, s, at, f->size, f->key, f->name, f->format))
                return;
        return Elements(frame, s, at);
    }
    Rest(frame, s, at, "body", "Frame Body");
}

void FrameControl(Item frame, const Span &s)
{
    static const char *const types[] = {"management", "control", "data", "extension"};
    static const char *const flags[] = {"to ds",     "from ds",          "more fragments",
                                        "retry",     "power management", "more data",
                                        "protected", "+htc/order"};
    uint8_t b0 = s.U8(0), b1 = s.U8(1);
    // Shifts bind tighter than &, so type is bits 2 and 3. First byte 0x80 gives type 0 and
    // subtype 8, a beacon.
    unsigned type = b0 >> 2 & 3, subtype = b0 >> 4;
    // Puts the first byte in front, so the text follows the order of the bytes in the frame: 80 00
    // shows as 8000, not as the little-endian number.
    Item fc = Leaf(frame, s, 0, 2, "frame_control", "Frame Control", Hex(b0 << 8 | b1, 4));
    Leaf(fc, s, 0, 1, "protocol_version", "Protocol Version", Dec(b0 & 3));
    Leaf(fc, s, 0, 1, "type", "Type", types[type]);
    // The subtype names hold for management frames only; other types show the bare number.
    const char *name = type == 0 ? kSubtypes[subtype] : nullptr;
    Leaf(fc, s, 0, 1, "subtype", "Subtype", name ? name : "subtype " + Dec(subtype));
    Leaf(fc, s, 1, 1, "flags", "Flags", Bits(b1, 2, flags));
}

// Fragment and Sequence split the same two bytes: the low 4 bits and the upper 12. The value
// 0x1234 gives fragment 4 and sequence 291 (0x123).
std::string Fragment(const Span &s, size_t at)
{
    return Dec(s.Le16(at) & 15);
}
std::string Sequence(const Span &s, size_t at)
{
    return Dec(s.Le16(at) >> 4);
}

// Where the elements of a P2P action frame begin, from the category on.
size_t P2pActionElements(const Span &s, size_t at)
{
    // The caller has checked for 24 bytes only, while `at` is 28 when HT control is present, so
    // the category may lie beyond the end.
    if (at >= s.size)
        return 0;
    size_t category = s.U8(at);
    if (category == 4 && s.size - at >= 2 && s.U8(at + 1) == 9)
        at += 2;
    else if (category == 127)
        at += 1;
    else
        return 0;
    if (s.size - at < 4 || s.Be32(at) != 0x506f9a09)
        return 0;
    // With the category at 24 in a public frame, the OUI is at 26 and the elements at 32. A frame
    // that ends at 32 still returns 32, an empty stream; a shorter one returns 0.
    return at + 6 <= s.size ? at + 6 : 0;  // OUI, type, subtype, dialog token
}

// The MAC header and the body after it.
void Frame(Item frame, const Span &s)
{
    size_t at = 0;
    if (s.size < 2) {
        Fixed(frame, s, at, 2, "frame_control", "Frame Control", U16);  // marks it cut
        return;
    }
    FrameControl(frame, s);
    at = 2;
    if (!Fixed(frame, s, at, 2, "duration", "Duration", Micros))
        return;
    bool management = (s.U8(0) >> 2 & 3) == 0;
    // Other types are decoded no further than the duration, as the addresses below are laid out
    // for management frames.
    if (!management)
        return Rest(frame, s, at, "body", "Frame Body");
    if (!Fixed(frame, s, at, 6, "addr1", "Destination Address", Address))
        return;
    if (!Fixed(frame, s, at, 6, "addr2", "Source Address", Address))
        return;
    if (!Fixed(frame, s, at, 6, "addr3", "BSSID", Address))
        return;
    // The two halves are separate fields over the same bytes, so `at` moves once, after both. A
    // cut value cannot be split and is added as one truncated field.
    if (s.size - at < 2) {
        Fixed(frame, s, at, 2, "sequence_control", "Sequence Control", U16);
        return;
    }
    Leaf(frame, s, at, 2, "fragment_number", "Fragment Number", Fragment(s, at));
    Leaf(frame, s, at, 2, "sequence_number", "Sequence Number", Sequence(s, at));
    at += 2;
    // The top flag bit announces 4 more header bytes. Skipping this test would shift every field
    // of the body.
    if (s.U8(1) & 0x80 && !Fixed(frame, s, at, 4, "ht_control", "HT Control", Hex32))
        return;
    ManagementBody(frame, s, at, s.U8(0) >> 4);
}

}  // namespace

size_t FrameElementsAt(const Span &s)
{
    // 24 bytes is the header without HT control: 2 + 2 + 3 * 6 + 2. This function repeats the
    // offsets of Frame without building a tree, so the two must agree.
    if (s.size < 24 || (s.U8(0) >> 2 & 3) != 0)
        return 0;
    size_t at = s.U8(1) & 0x80 ? 28 : 24;
    unsigned subtype = s.U8(0) >> 4;
    if (subtype == 13 || subtype == 14)
        return P2pActionElements(s, at);
    for (const BodyDef &body : kBodies) {
        if (body.subtype != subtype)
            continue;
        // For a beacon this adds 8 + 2 + 2, so its elements start at 36, or at 40 with HT control.
        for (const FixedDef *f : body.fields)
            if (f)
                at += f->size;
        // Equality is accepted: the fixed fields are complete and the stream is empty.
        return at <= s.size ? at : 0;
    }
    return 0;
}

Tree DecodeFrame(const uint8_t *data, size_t size)
{
    return DecodeTopLevel(data, size, "frame", "802.11 Frame", Frame);
}

}  // namespace zymdecode

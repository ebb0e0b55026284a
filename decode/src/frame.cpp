// 802.11 management frames: MAC header, fixed fields by subtype, elements.
#include "decoders.h"

namespace zymdecode {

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

std::string U16(const Span &s, size_t at)
{
    return Dec(s.Le16(at));
}
std::string Byte(const Span &s, size_t at)
{
    return Dec(s.U8(at));
}
std::string TimeUnits(const Span &s, size_t at)
{
    return Dec(s.Le16(at)) + " TU";
}

namespace {

std::string Micros(const Span &s, size_t at)
{
    return Dec(s.Le16(at)) + " us";
}
std::string Address(const Span &s, size_t at)
{
    return Mac(s, at);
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

// The P2P frames of a public action and of a vendor-specific action frame:
// their subtypes are numbered apart, each under a key of its own.
struct P2pFrames {
    const char *key;
    const char *name;
    const char *const *names;
    size_t count;
};
const P2pFrames kP2pPublic = {"p2p_public_action_subtype", "P2P Public Action Subtype",
                              kP2pPublicFrames, sizeof kP2pPublicFrames / sizeof *kP2pPublicFrames};
const P2pFrames kP2pAction = {"p2p_action_subtype", "P2P Action Subtype", kP2pActionFrames,
                              sizeof kP2pActionFrames / sizeof *kP2pActionFrames};

// After the category: OUI 50:6f:9a, type 9, subtype, dialog token, elements.
bool P2pAction(Item frame, const Span &s, size_t at, const P2pFrames &frames)
{
    if (s.size - at < 4 || s.Be32(at) != 0x506f9a09)
        return false;
    Fixed(frame, s, at, 3, "oui", "OUI", Oui);
    Fixed(frame, s, at, 1, "oui_type", "OUI Type", Byte);
    TextsMade shown(true);  // the subtype and dialog token: in the summary
    if (at == s.size) {
        Fixed(frame, s, at, 1, frames.key, frames.name, Byte);
        return true;
    }
    unsigned type = s.U8(at);
    Leaf(frame, s, at, 1, frames.key, frames.name,
         type < frames.count ? frames.names[type] : "subtype " + Dec(type));
    at++;
    bool token = Fixed(frame, s, at, 1, "dialog_token", "Dialog Token", Byte);
    TextsMade elements(shown.Saved());
    if (token)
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
    if (at == s.size) {
        Fixed(frame, s, at, 1, "category", "Category", Byte);
        return;
    }
    unsigned category = s.U8(at);
    std::string name = category == 126   ? "126 (vendor-specific protected)"
                       : category == 127 ? "127 (vendor-specific)"
                                         : Enum(category, categories);
    Leaf(frame, s, at, 1, "category", "Category", name);
    at++;
    if (category == 4) {
        if (at == s.size) {
            Fixed(frame, s, at, 1, "public_action", "Public Action", Byte);
            return;
        }
        unsigned action = s.U8(at);
        static const char *const actions[] = {nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              "vendor specific",
                                              "gas initial request",
                                              "gas initial response",
                                              "gas comeback request",
                                              "gas comeback response"};
        Leaf(frame, s, at, 1, "public_action", "Public Action", Enum(action, actions));
        at++;
        if (action == 9 && P2pAction(frame, s, at, kP2pPublic))
            return;
        if (action >= 10 && action <= 13)
            return GasFrame(frame, s, at, action);
    } else if (category == 127 && P2pAction(frame, s, at, kP2pAction)) {
        return;
    }
    Rest(frame, s, at, "action_body", "Action Body");
}

// Subtype names by type: management, control, data (null: unnamed).
const char *const kSubtypes[3][16] = {
    {"association request", "association response", "reassociation request",
     "reassociation response", "probe request", "probe response", "timing advertisement", nullptr,
     "beacon", "atim", "disassociation", "authentication", "deauthentication", "action",
     "action no ack", nullptr},
    {nullptr, nullptr, nullptr, nullptr, "beamforming report poll", "vht ndp announcement",
     "control frame extension", "control wrapper", "block ack request", "block ack", "ps-poll",
     "rts", "cts", "ack", "cf-end", "cf-end + cf-ack"},
    {"data", "data + cf-ack", "data + cf-poll", "data + cf-ack + cf-poll", "null", "cf-ack",
     "cf-poll", "cf-ack + cf-poll", "qos data", "qos data + cf-ack", "qos data + cf-poll",
     "qos data + cf-ack + cf-poll", "qos null", nullptr, "qos cf-poll", "qos cf-ack + cf-poll"},
};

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
    unsigned type = b0 >> 2 & 3, subtype = b0 >> 4;
    Item fc = Leaf(frame, s, 0, 2, "frame_control", "Frame Control", Hex(b0 << 8 | b1, 4));
    Leaf(fc, s, 0, 1, "protocol_version", "Protocol Version", Dec(b0 & 3));
    Leaf(fc, s, 0, 1, "type", "Type", types[type]);
    const char *name = type < 3 ? kSubtypes[type][subtype] : nullptr;
    {
        TextsMade shown(true);  // every summary starts with it
        Leaf(fc, s, 0, 1, "subtype", "Subtype", name ? name : "subtype " + Dec(subtype));
    }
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

// What an address of the MAC header stands for, as tshark names it.
struct Role {
    const char *key;
    const char *name;
};
const Role kRa = {"ra", "Receiver Address"};
const Role kTa = {"ta", "Transmitter Address"};
const Role kDa = {"da", "Destination Address"};
const Role kSa = {"sa", "Source Address"};
const Role kBssid = {"bssid", "BSSID"};

// The addresses of a header in order, each with its one or two roles; the
// first names the address.  Unused slots are null.
struct Addresses {
    const Role *roles[4][2];
};

const Addresses kManagementAddresses = {{{&kDa, &kRa}, {&kSa, &kTa}, {&kBssid}}};
// By the to-DS and from-DS bits.
const Addresses kDataAddresses[4] = {
    {{{&kDa, &kRa}, {&kSa, &kTa}, {&kBssid}}},
    {{{&kBssid, &kRa}, {&kSa, &kTa}, {&kDa}}},
    {{{&kDa, &kRa}, {&kBssid, &kTa}, {&kSa}}},
    {{{&kRa}, {&kTa}, {&kDa}, {&kSa}}},
};
// Control frames by subtype (those before 4 are reserved).
const Addresses kReceiverOnly = {{{&kRa}}};
const Addresses kReceiverTransmitter = {{{&kRa}, {&kTa}}};
const Addresses kControlAddresses[16] = {
    kReceiverOnly,
    kReceiverOnly,
    kReceiverOnly,
    kReceiverOnly,
    kReceiverTransmitter,
    kReceiverTransmitter,
    kReceiverOnly,
    kReceiverOnly,
    kReceiverTransmitter,
    kReceiverTransmitter,
    {{{&kBssid, &kRa}, {&kTa}}},
    kReceiverTransmitter,
    kReceiverOnly,
    kReceiverOnly,
    {{{&kRa}, {&kBssid, &kTa}}},
    {{{&kRa}, {&kBssid, &kTa}}},
};

const char *const kAddressKeys[4] = {"addr1", "addr2", "addr3", "addr4"};

// Address `index` of the header at `at`, a child for each of its roles;
// false when cut.
bool HeaderAddress(Item frame, const Span &s, size_t &at, const Addresses &layout, size_t index)
{
    TextsMade shown(index == 1 || TextsWanted());  // a summary shows the sender, addr2
    const Role *const *roles = layout.roles[index];
    if (s.size - at < 6)
        return Fixed(frame, s, at, 6, kAddressKeys[index], roles[0]->name, Address);
    Item address = Leaf(frame, s, at, 6, kAddressKeys[index], roles[0]->name, Mac(s, at));
    std::string_view mac = address->value; /* the roles share the tree's copy */
    for (size_t r = 0; r < 2 && roles[r]; r++)
        Leaf(address, s, at, 6, roles[r]->key, roles[r]->name, "")->value = mac;
    at += 6;
    return true;
}

// The addresses of `layout` from `first` up to `end` (or the first slot unused).
bool HeaderAddresses(Item frame, const Span &s, size_t &at, const Addresses &layout, size_t first,
                     size_t end)
{
    for (size_t i = first; i < end && layout.roles[i][0]; i++)
        if (!HeaderAddress(frame, s, at, layout, i))
            return false;
    return true;
}

bool SequenceControl(Item frame, const Span &s, size_t &at)
{
    if (s.size - at < 2)
        return Fixed(frame, s, at, 2, "sequence_control", "Sequence Control", U16);
    Leaf(frame, s, at, 2, "fragment_number", "Fragment Number", Fragment(s, at));
    Leaf(frame, s, at, 2, "sequence_number", "Sequence Number", Sequence(s, at));
    at += 2;
    return true;
}

std::string Hex16(const Span &s, size_t at)
{
    return Hex(s.Le16(at), 4);
}
std::string Tid(const Span &s, size_t at)
{
    return Dec(s.U8(at) & 15);
}
std::string Association(const Span &s, size_t at)
{
    return Dec(s.Le16(at) & 0x3fff);
}

// Block Ack Request and Block Ack: control, then for the basic and compressed
// variants the starting sequence number; the rest (the bitmap) as bytes.
void BlockAck(Item frame, const Span &s, size_t at, bool request)
{
    if (!Fixed(frame, s, at, 2, "block_ack_control",
               request ? "Block Ack Request Control" : "Block Ack Control", Hex16))
        return;
    Leaf(frame, s, at - 1, 1, "ba_tid", "TID", Dec(s.U8(at - 1) >> 4));
    bool multiTid = s.U8(at - 2) & 0x02;
    if (!multiTid &&
        !Fixed(frame, s, at, 2, "starting_sequence_number", "Starting Sequence Number", Sequence))
        return;
    Rest(frame, s, at, request ? "bar_information" : "block_ack_bitmap",
         request ? "BAR Information" : "Block Ack Bitmap");
}

void ControlFrame(Item frame, const Span &s, size_t at, unsigned subtype)
{
    if (!HeaderAddresses(frame, s, at, kControlAddresses[subtype], 0, 4))
        return;
    if (subtype == 8 || subtype == 9)
        return BlockAck(frame, s, at, subtype == 8);
    Rest(frame, s, at, "body", "Frame Body");
}

void DataFrame(Item frame, const Span &s, size_t at, unsigned subtype)
{
    const Addresses &layout = kDataAddresses[s.U8(1) & 3];
    if (!HeaderAddresses(frame, s, at, layout, 0, 3) || !SequenceControl(frame, s, at) ||
        !HeaderAddresses(frame, s, at, layout, 3, 4))
        return;
    bool qos = subtype & 8;
    if (qos) {
        if (!Fixed(frame, s, at, 2, "qos_control", "QoS Control", Hex16))
            return;
        Leaf(frame, s, at - 2, 1, "qos_tid", "TID", Tid(s, at - 2));
        if (s.U8(1) & 0x80 && !Fixed(frame, s, at, 4, "ht_control", "HT Control", Hex32))
            return;
    }
    Rest(frame, s, at, "body", "Frame Body");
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
    unsigned type = s.U8(0) >> 2 & 3, subtype = s.U8(0) >> 4;
    bool psPoll = type == 1 && subtype == 10;  // the duration field holds the AID
    if (!Fixed(frame, s, at, 2, psPoll ? "aid" : "duration", psPoll ? "Association ID" : "Duration",
               psPoll ? Association : Micros))
        return;
    if (type == 1)
        return ControlFrame(frame, s, at, subtype);
    if (type == 2)
        return DataFrame(frame, s, at, subtype);
    if (type != 0)
        return Rest(frame, s, at, "body", "Frame Body");
    if (!HeaderAddresses(frame, s, at, kManagementAddresses, 0, 3) ||
        !SequenceControl(frame, s, at))
        return;
    if (s.U8(1) & 0x80 && !Fixed(frame, s, at, 4, "ht_control", "HT Control", Hex32))
        return;
    ManagementBody(frame, s, at, subtype);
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

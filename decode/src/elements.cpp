// Element streams: id, length, body; vendor bodies of one kind joined.
#include "decoders.h"
#include "ie.h"
#include "tlv.h"

namespace zymdecode {
namespace {

const ItemDef kElements[] = {
    {0, "ie_ssid", "SSID", 0, 32, SsidElement},
    {1, "ie_supported_rates", "Supported Rates", 1, 8, RatesElement},
    {3, "ie_ds_parameter_set", "DS Parameter Set", 1, 1, DsElement},
    {5, "ie_tim", "Traffic Indication Map", 4, kAny, TimElement},
    {7, "ie_country", "Country", 3, kAny, CountryElement},
    {10, "ie_request", "Request", 0, kAny, nullptr},
    {32, "ie_power_constraint", "Power Constraint", 1, 1, nullptr},
    {33, "ie_power_capability", "Power Capability", 2, 2, nullptr},
    {35, "ie_tpc_report", "TPC Report", 2, 2, nullptr},
    {36, "ie_supported_channels", "Supported Channels", 0, kAny, nullptr},
    {42, "ie_erp", "ERP Information", 1, 1, nullptr},
    {45, "ie_ht_capabilities", "HT Capabilities", 26, 26, HtCapElement},
    {46, "ie_qos_capability", "QoS Capability", 1, 1, nullptr},
    {48, "ie_rsn", "RSN", 2, kAny, RsnElement},
    {50, "ie_extended_rates", "Extended Supported Rates", 1, kAny, RatesElement},
    {54, "ie_mobility_domain", "Mobility Domain", 3, 3, nullptr},
    {59, "ie_supported_operating_classes", "Supported Operating Classes", 1, kAny, nullptr},
    {61, "ie_ht_operation", "HT Operation", 22, 22, HtOpElement},
    {70, "ie_rm_enabled_capabilities", "RM Enabled Capabilities", 5, 5, nullptr},
    {74, "ie_overlapping_bss_scan", "Overlapping BSS Scan Parameters", 14, 14, nullptr},
    {127, "ie_extended_capabilities", "Extended Capabilities", 0, kAny, ExtCapElement},
    {191, "ie_vht_capabilities", "VHT Capabilities", 12, 12, VhtCapElement},
    {192, "ie_vht_operation", "VHT Operation", 5, 5, VhtOpElement},
    {221, "ie_vendor", "Vendor Specific", 3, kAny, VendorElement},
    {255, "ie_extension", "Element ID Extension", 1, kAny, ExtensionElement},
};

const TlvFormat kElementFormat = {
    1, 1, false, kElements, sizeof kElements / sizeof *kElements, "ie_unknown", "Element"};

// Where the bytes of a joined body came from.
struct Piece {
    size_t joined;  // offset in the joined bytes
    size_t input;   // offset in the top-level input
    size_t size;
};

size_t MapOffset(const std::vector<Piece> &pieces, size_t at)
{
    for (const Piece &p : pieces)
        if (at < p.joined + p.size)
            return p.input + (at - p.joined);
    const Piece &last = pieces.back();
    return last.input + last.size;
}

void Remap(Field &f, const std::vector<Piece> &pieces)
{
    size_t begin = MapOffset(pieces, f.offset);
    size_t end = f.length ? MapOffset(pieces, f.offset + f.length - 1) + 1 : begin;
    f.offset = begin;
    f.length = end - begin;
    for (Field &c : f.children)
        Remap(c, pieces);
}

// Vendor elements of one kind are parts of one attribute stream: decode the
// joined bodies under the first, and mark the others as its continuation.
void JoinVendorBodies(Field &parent, const Span &s, const JoinedKind &kind)
{
    std::vector<Field *> parts;
    for (Field &f : parent.children)
        if (f.key == kind.key && f.status == FieldStatus::Ok)
            parts.push_back(&f);
    if (parts.size() < 2)
        return;
    std::vector<uint8_t> joined;
    std::vector<Piece> pieces;
    const size_t skip = 2 + kVendorHeader;
    for (Field *f : parts) {
        Span body = s.Sub(f->offset - s.base + skip, f->length - skip);
        pieces.push_back({joined.size(), body.base, body.size});
        joined.insert(joined.end(), body.data, body.data + body.size);
    }
    Field &first = *parts[0];
    first.children.clear();
    first.raw.clear();
    first.value = "joined from " + Dec(parts.size()) + " elements";
    kind.stream(first, Span{joined.data(), joined.size(), 0});
    for (Field &c : first.children)
        Remap(c, pieces);
    for (size_t i = 1; i < parts.size(); i++) {
        Field &next = *parts[i];
        next.children.clear();
        next.value = "continued from the element at offset " + Dec(first.offset);
        SetRaw(next, s.Sub(next.offset - s.base, next.length));
    }
}

}  // namespace

void DecodeElementStream(Field &parent, const Span &s)
{
    DecodeTlvStream(parent, s, kElementFormat);
    for (const JoinedKind &kind : kJoinedKinds)
        JoinVendorBodies(parent, s, kind);
}

Field DecodeTopLevel(const uint8_t *data, size_t size, const char *key, const char *name,
                     void (*stream)(Field &parent, const Span &s))
{
    Span s{data, size, 0};
    Field f = Node(s, 0, size, key, name);
    stream(f, s);
    return f;
}

Field DecodeElements(const uint8_t *data, size_t size)
{
    return DecodeTopLevel(data, size, "elements", "Elements", DecodeElementStream);
}

Field DecodeElement(uint8_t id, const uint8_t *body, size_t size)
{
    return DecodeTlvItem(kElementFormat, id, Span{body, size, 0});
}

}  // namespace zymdecode

// Element streams: id, length, body; vendor bodies of one kind joined.
#include <cstring>

#include "decoders.h"
#include "ie.h"
#include "tlv.h"

namespace zymdecode {
namespace {

constexpr ItemDef kElements[] = {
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
    {221, "ie_vendor", "Vendor Specific", 3, kAny, VendorElement, true},
    {255, "ie_extension", "Element ID Extension", 1, kAny, ExtensionElement},
};
static_assert(SortedById(kElements), "rows in order of id");

}  // namespace

const TlvFormat kElementFormat = {kElementHeader, kElements, sizeof kElements / sizeof *kElements,
                                  "ie_unknown", "Element"};

namespace {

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
}

// The kind of a whole vendor element whose body is an attribute stream, or null.
const VendorKind *StreamKind(const TlvItem &e)
{
    if (e.id != 221 || e.body.size < e.length)
        return nullptr;
    const VendorKind *kind = VendorKindOf(e.body);
    return kind && kind->stream ? kind : nullptr;
}

// The elements of one kind in a stream: how many, and where the first lies.
struct Parts {
    const VendorKind *kind = nullptr;
    size_t count = 0;
    size_t first = 0;
};

// Vendor elements of one kind are parts of one attribute stream: those of
// each kind that a stream has two or more of are joined.
class Joins {
  public:
    explicit Joins(const Span &s) : s_(s)
    {
        ForEachTlvItem(s, kElementHeader, [this](const TlvItem &e) {
            if (const VendorKind *kind = StreamKind(e))
                Count(kind, e.whole.base);
        });
    }

    // Adds e to parent if it is a part of a joined stream.
    bool Decode(Item parent, const TlvItem &e)
    {
        const VendorKind *kind = StreamKind(e);
        const Parts *parts = kind ? Of(kind) : nullptr;
        if (!parts || parts->count < 2)
            return false;
        Item f = parent.Add(e.whole, kind->key, kind->name);
        if (e.whole.base == parts->first) {
            SetValue(f, "joined from " + Dec(parts->count) + " elements");
            DecodeJoined(f, *kind);
        } else {
            SetValue(f, "continued from the element at offset " + Dec(parts->first));
            SetRaw(f, e.whole);
        }
        return true;
    }

  private:
    void Count(const VendorKind *kind, size_t at)
    {
        Parts *parts = Of(kind);
        if (!parts && used_ == kKinds)
            return;
        if (!parts) {
            parts = &kinds_[used_++];
            parts->kind = kind;
            parts->first = at;
        }
        parts->count++;
    }

    Parts *Of(const VendorKind *kind)
    {
        for (size_t i = 0; i < used_; i++)
            if (kinds_[i].kind == kind)
                return &kinds_[i];
        return nullptr;
    }

    // The bodies of every element of the kind, joined into the tree and
    // decoded under first, their offsets mapped back to the input.
    void DecodeJoined(Item first, const VendorKind &kind) const
    {
        std::vector<Piece> pieces;
        size_t size = 0;
        ForEachTlvItem(s_, kElementHeader, [&](const TlvItem &e) {
            if (StreamKind(e) != &kind)
                return;
            Span body = e.body.From(kVendorHeader);
            pieces.push_back({size, body.base, body.size});
            size += body.size;
        });
        uint8_t *joined = first.Allocate(size);
        for (const Piece &p : pieces)
            if (p.size)
                std::memcpy(joined + p.joined, s_.data + (p.input - s_.base), p.size);
        kind.stream(first, Span{joined, size, 0});
        Field *begin = &*first + 1, *end = begin + first.Descendants();
        for (Field *f = begin; f != end; f++)
            Remap(*f, pieces);
    }

    static constexpr size_t kKinds = 3;  // P2P, WPS and Wi-Fi Display

    Span s_;
    Parts kinds_[kKinds];
    size_t used_ = 0;
};

}  // namespace

void DecodeElementStream(Item parent, const Span &s)
{
    Joins joins(s);
    ForEachTlvItem(parent, s, kElementFormat, [&](const TlvItem &e) {
        if (!joins.Decode(parent, e))
            DecodeTlvItem(parent, kElementFormat, e);
    });
}

Tree DecodeTopLevel(const uint8_t *data, size_t size, const char *key, const char *name,
                    Stream stream)
{
    Tree tree;
    Span s{data, size, 0};
    stream(Item::Root(tree, s, key, name), s);
    Item::Finish(tree);
    return tree;
}

Tree DecodeElements(const uint8_t *data, size_t size)
{
    return DecodeTopLevel(data, size, "elements", "Elements", DecodeElementStream);
}

Tree DecodeElement(uint8_t id, const uint8_t *body, size_t size)
{
    Tree tree;
    DecodeTlvBody(tree, kElementFormat, id, Span{body, size, 0});
    Item::Finish(tree);
    return tree;
}

}  // namespace zymdecode

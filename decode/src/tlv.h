// Internal: one walker for every id-length-body stream (elements, P2P and
// WPS attributes, Wi-Fi Display and WPS vendor subelements).
#ifndef ZYMDECODE_TLV_H
#define ZYMDECODE_TLV_H

#include <cstdint>

#include "bytes.h"

namespace zymdecode {

constexpr size_t kAny = SIZE_MAX;

struct ItemDef {
    unsigned id;
    const char *key;
    const char *name;
    size_t min;  // body bytes the layout needs
    size_t max;  // body bytes the layout uses; more are Overlong
    // Fills the item from its body (clipped to max); null shows the body as hex.
    void (*decode)(Item item, const Span &body);
    // The body is a stream of items: when the input cuts it short, the items
    // that are there whole are still decoded, and the one cut is marked.
    bool stream = false;
};

// An item's header: its id, then its body's length.
struct TlvHeader {
    size_t idSize;   // 1 or 2
    size_t lenSize;  // 1 or 2
    bool bigEndian;
};

constexpr TlvHeader kElementHeader = {1, 1, false};
constexpr TlvHeader kP2pHeader = {1, 2, false};
constexpr TlvHeader kWpsHeader = {2, 2, true};
constexpr TlvHeader kWfdHeader = {1, 2, true};

struct TlvFormat {
    TlvHeader header;
    const ItemDef *items;
    size_t count;
    const char *unknownKey;
    const char *unknownName;
};

// The formats whose rows facts and trees are read by.
extern const TlvFormat kElementFormat, kP2pFormat, kWpsFormat, kWfdFormat;

// Whether rows are in ascending order of id, as FindItem needs them.
template <size_t N>
constexpr bool SortedById(const ItemDef (&rows)[N])
{
    for (size_t i = 1; i < N; i++)
        if (rows[i - 1].id >= rows[i].id)
            return false;
    return true;
}

// The row of id in format, or null when it has none.
const ItemDef *FindItem(const TlvFormat &format, unsigned id);

// The row of an id that a reader of the format knows it has, found once.
template <const TlvFormat &format, unsigned id>
const ItemDef &Row()
{
    static const ItemDef *const row = FindItem(format, id);
    return *row;
}

// One item of a stream as its header gives it.
struct TlvItem {
    unsigned id;
    size_t length;  // declared
    Span whole;     // header and body, clipped to the stream
    Span body;      // clipped to the stream
};

// A number of an item's header.
inline unsigned ReadTlvNumber(const Span &s, size_t at, size_t size, bool bigEndian)
{
    if (size == 1)
        return s.U8(at);
    return bigEndian ? s.Be16(at) : s.Le16(at);
}

// The item at s[at], or false when what is left is shorter than a header.
inline bool ReadTlvItem(const Span &s, size_t at, const TlvHeader &h, TlvItem &out)
{
    const size_t header = h.idSize + h.lenSize;
    if (at > s.size || s.size - at < header)
        return false;
    Span rest{s.data + at, s.size - at, s.base + at};
    out.id = ReadTlvNumber(rest, 0, h.idSize, h.bigEndian);
    out.length = ReadTlvNumber(rest, h.idSize, h.lenSize, h.bigEndian);
    size_t body = out.length < rest.size - header ? out.length : rest.size - header;
    out.whole = Span{rest.data, header + body, rest.base};
    out.body = Span{rest.data + header, body, rest.base + header};
    return true;
}
// What is left of s from at, too short for a header: a truncated field of parent.
void AddTruncatedHeader(Item parent, const Span &s, size_t at);

// Calls each(item) for every item of s in turn, up to a header cut short;
// returns where the items end (s.size when no header is cut).
template <typename Each>
size_t ForEachTlvItem(const Span &s, const TlvHeader &header, Each each)
{
    TlvItem item;
    size_t at = 0;
    for (; at < s.size; at += item.whole.size) {
        if (!ReadTlvItem(s, at, header, item))
            break;
        each(item);
    }
    return at;
}

// The same, adding a header cut short to parent as a truncated field.
template <typename Each>
void ForEachTlvItem(Item parent, const Span &s, const TlvFormat &format, Each each)
{
    size_t end = ForEachTlvItem(s, format.header, each);
    if (end < s.size)
        AddTruncatedHeader(parent, s, end);
}

// Appends one field per item of s to parent.
void DecodeTlvStream(Item parent, const Span &s, const TlvFormat &format);
// Appends the field of one item of a stream to parent.
void DecodeTlvItem(Item parent, const TlvFormat &format, const TlvItem &item);
// The root of tree: one item from its id and body alone, the field spanning the body.
void DecodeTlvBody(Tree &tree, const TlvFormat &format, unsigned id, const Span &body);

// Item decoders for a body that is one value.
void TextValue(Item item, const Span &body);
void MacValue(Item item, const Span &body);
void BoolValue(Item item, const Span &body);
void DecValue(Item item, const Span &body);

}  // namespace zymdecode

#endif

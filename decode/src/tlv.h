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

struct TlvFormat {
    size_t idSize;   // 1 or 2
    size_t lenSize;  // 1 or 2
    bool bigEndian;
    const ItemDef *items;
    size_t count;
    const char *unknownKey;
    const char *unknownName;
};

// One item of a stream as its header gives it.
struct TlvItem {
    unsigned id;
    size_t length;  // declared
    Span whole;     // header and body, clipped to the stream
    Span body;      // clipped to the stream
};

// The item at s[at], or false when what is left is shorter than a header.
bool ReadTlvItem(const Span &s, size_t at, const TlvFormat &format, TlvItem &out);
// What is left of s from at, too short for a header: a truncated field of parent.
void AddTruncatedHeader(Item parent, const Span &s, size_t at);

// Calls each(item) for every item of s in turn; a header cut short is added
// to parent as a truncated field and ends the stream.
template <typename Each>
void ForEachTlvItem(Item parent, const Span &s, const TlvFormat &format, Each each)
{
    TlvItem item;
    for (size_t at = 0; at < s.size; at += item.whole.size) {
        if (!ReadTlvItem(s, at, format, item))
            return AddTruncatedHeader(parent, s, at);
        each(item);
    }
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

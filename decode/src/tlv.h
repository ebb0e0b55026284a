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
    void (*decode)(Field &item, const Span &body);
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

// Appends one field per item of s to parent.
void DecodeTlvStream(Field &parent, const Span &s, const TlvFormat &format);

// One item from its id and body alone; the field spans the body.
Field DecodeTlvItem(const TlvFormat &format, unsigned id, const Span &body);

// Item decoders for a body that is one value.
void TextValue(Field &item, const Span &body);
void MacValue(Field &item, const Span &body);
void BoolValue(Field &item, const Span &body);
void DecValue(Field &item, const Span &body);

}  // namespace zymdecode

#endif

/*
 * Turns id-length-body items into tree fields by looking up each id in a format's table.
 * DecodeTlvStream walks a stream and passes each item to DecodeTlvItem, which adds a blank field
 * that Fill then names and decodes; DecodeTlvBody enters the same path with a single body as the
 * root. A row's decoder may call DecodeTlvStream again, so streams can nest.
 */
#include "tlv.h"

namespace zymdecode {

const ItemDef *FindItem(const TlvFormat &format, unsigned id)
{
    size_t low = 0, high = format.count;  // the row, if any, is in [low, high)
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (format.items[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    // The search stops at the first row whose id is not below the one sought; that may be the
    // table's end or a larger id, hence both tests.
    return low < format.count && format.items[low].id == id ? &format.items[low] : nullptr;
}

static void DecodeBody(Item item, const ItemDef &def, const Span &body)
{
    if (!Need(item, body, def.min))
        return;
    Span used = body.Sub(0, def.max);
    if (def.decode)
        def.decode(item, used);
    else
        SetValue(item, HexBytes(used));
    Extra(item, body, def.max);
}

// The item's field: its key and name, then its body decoded.
static void Fill(Item f, const TlvFormat &format, const TlvItem &item)
{
    const ItemDef *def = FindItem(format, item.id);
    if (def) {
        f->key = def->key;
        f->name = def->name;
    } else {
        f->key = format.unknownKey;
        TextsMade shown(true);  // a name, not a value
        f->name = f.Keep(std::string(format.unknownName) + " " + Dec(item.id)).data();
    }
    if (item.body.size < item.length) {
        // Runs before the status and value are set, so that Truncated and a text such as "4 of 10
        // bytes" replace whatever the decoder left on the field.
        if (def && def->stream && def->decode && item.body.size >= def->min)
            def->decode(f, item.body.Sub(0, def->max));
        f->status = FieldStatus::Truncated;
        SetValue(f, Dec(item.body.size) + " of " + Dec(item.length) + " bytes");
    } else if (!def) {
        f->status = FieldStatus::Unknown;
        SetValue(f, HexBytes(item.body));
    } else {
        DecodeBody(f, *def, item.body);
    }
    // A whole item that is Ok and has child fields leaves its bytes to them; a field without
    // children, or with a problem, gets its own.
    if (f.Descendants() == 0 || f->status != FieldStatus::Ok)
        SetRaw(f, item.whole);
}

void DecodeTlvItem(Item parent, const TlvFormat &format, const TlvItem &item)
{
    Fill(parent.Add(item.whole, "", ""), format, item);
}

void DecodeTlvBody(Tree &tree, const TlvFormat &format, unsigned id, const Span &body)
{
    Fill(Item::Root(tree, body, "", ""), format, TlvItem{id, body.size, body, body});
}

void AddTruncatedHeader(Item parent, const Span &s, size_t at)
{
    Span rest = s.From(at);
    Leaf(parent, rest, 0, rest.size, "truncated", "Truncated header", HexBytes(rest))->status =
        FieldStatus::Truncated;
}

void DecodeTlvStream(Item parent, const Span &s, const TlvFormat &format)
{
    ForEachTlvItem(parent, s, format,
                   [&](const TlvItem &item) { DecodeTlvItem(parent, format, item); });
}

void TextValue(Item item, const Span &body)
{
    TextsMade shown(true);  // as TextLeaf
    SetValue(item, Text(body));
    item->text = RawText(body);
}
void MacValue(Item item, const Span &body)
{
    // Six bytes are read unchecked: the row's min makes DecodeBody stop a shorter body before it
    // gets here.
    SetValue(item, Mac(body, 0));
}
void BoolValue(Item item, const Span &body)
{
    SetValue(item, body.U8(0) ? "true" : "false");
}
void DecValue(Item item, const Span &body)
{
    // Most significant byte first: 00 0b gives 11. Past eight bytes the leading ones would be
    // shifted out, so a row's max should stay within 8.
    uint64_t v = 0;
    for (size_t i = 0; i < body.size; i++)
        v = v << 8 | body.U8(i);
    SetValue(item, Dec(v));
}

}  // namespace zymdecode

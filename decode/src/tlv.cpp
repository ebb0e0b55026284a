#include "tlv.h"

namespace zymdecode {

static const ItemDef *Lookup(const TlvFormat &format, unsigned id)
{
    for (size_t i = 0; i < format.count; i++)
        if (format.items[i].id == id)
            return &format.items[i];
    return nullptr;
}

static unsigned ReadNumber(const Span &s, size_t at, size_t size, bool bigEndian)
{
    if (size == 1)
        return s.U8(at);
    return bigEndian ? s.Be16(at) : s.Le16(at);
}

static void DecodeBody(Field &item, const ItemDef &def, const Span &body)
{
    if (!Need(item, body, def.min))
        return;
    Span used = body.Sub(0, def.max);
    if (def.decode)
        def.decode(item, used);
    else
        item.value = HexBytes(used);
    Extra(item, body, def.max);
}

static Field Item(const TlvFormat &format, const ItemDef *def, unsigned id, const Span &item,
                  const Span &body, size_t length)
{
    std::string unknownName = std::string(format.unknownName) + " " + Dec(id);
    Field f = Node(item, 0, item.size, def ? def->key : format.unknownKey,
                   def ? def->name : unknownName.c_str());
    if (body.size < length) {
        f.status = FieldStatus::Truncated;
        f.value = Dec(body.size) + " of " + Dec(length) + " bytes";
    } else if (!def) {
        f.status = FieldStatus::Unknown;
        f.value = HexBytes(body);
    } else {
        DecodeBody(f, *def, body);
    }
    if (f.children.empty() || f.status != FieldStatus::Ok)
        SetRaw(f, item);
    return f;
}

Field DecodeTlvItem(const TlvFormat &format, unsigned id, const Span &body)
{
    return Item(format, Lookup(format, id), id, body, body, body.size);
}

void DecodeTlvStream(Field &parent, const Span &s, const TlvFormat &format)
{
    const size_t header = format.idSize + format.lenSize;
    size_t at = 0;
    while (at < s.size) {
        Span rest = s.From(at);
        if (rest.size < header) {
            Field f = Leaf(rest, 0, rest.size, "truncated", "Truncated header", HexBytes(rest));
            f.status = FieldStatus::Truncated;
            parent.children.push_back(std::move(f));
            return;
        }
        unsigned id = ReadNumber(rest, 0, format.idSize, format.bigEndian);
        size_t length = ReadNumber(rest, format.idSize, format.lenSize, format.bigEndian);
        Span body = rest.Sub(header, length);
        parent.children.push_back(
            Item(format, Lookup(format, id), id, rest.Sub(0, header + length), body, length));
        at += header + body.size;
    }
}

void TextValue(Field &item, const Span &body)
{
    item.value = Text(body);
    item.text = RawText(body);
}
void MacValue(Field &item, const Span &body)
{
    item.value = Mac(body, 0);
}
void BoolValue(Field &item, const Span &body)
{
    item.value = body.U8(0) ? "true" : "false";
}
void DecValue(Field &item, const Span &body)
{
    uint64_t v = 0;
    for (size_t i = 0; i < body.size; i++)
        v = v << 8 | body.U8(i);
    item.value = Dec(v);
}

}  // namespace zymdecode

#include "bytes.h"

#include <cstdio>

namespace zymdecode {

void SetRaw(Field &f, const Span &s)
{
    f.raw.assign(s.data, s.data + s.size);
}

Field Node(const Span &s, size_t at, size_t n, const char *key, const char *name, std::string value)
{
    Span part = s.Sub(at, n);
    Field f;
    f.key = key;
    f.name = name;
    f.value = std::move(value);
    f.offset = part.base;
    f.length = part.size;
    return f;
}

Field Leaf(const Span &s, size_t at, size_t n, const char *key, const char *name, std::string value)
{
    Field f = Node(s, at, n, key, name, std::move(value));
    SetRaw(f, s.Sub(at, n));
    return f;
}

Field TextLeaf(const Span &s, size_t at, size_t n, const char *key, const char *name)
{
    Span text = s.Sub(at, n);
    Field f = Leaf(s, at, n, key, name, Text(text));
    f.text = RawText(text);
    return f;
}

bool Need(Field &f, const Span &s, size_t need)
{
    if (s.size >= need)
        return true;
    f.status = FieldStatus::Malformed;
    if (f.value.empty())
        f.value = Dec(s.size) + " bytes, " + Dec(need) + " needed";
    return false;
}

void Cut(Field &item, const Span &s, size_t at, const char *key, const char *name)
{
    Field f = Leaf(s, at, s.size, key, name, "");
    f.status = FieldStatus::Truncated;
    item.children.push_back(std::move(f));
    item.status = FieldStatus::Malformed;
}

void Extra(Field &f, const Span &s, size_t used)
{
    if (s.size <= used)
        return;
    f.status = FieldStatus::Overlong;
    Span rest = s.From(used);
    f.children.push_back(Leaf(rest, 0, rest.size, "extra", "Extra bytes", HexBytes(rest)));
}

std::string Dec(uint64_t v)
{
    return std::to_string(v);
}

std::string Hex(uint64_t v, int digits)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string HexBytes(const Span &s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size * 2);
    for (size_t i = 0; i < s.size; i++) {
        out += digits[s.data[i] >> 4];
        out += digits[s.data[i] & 15];
    }
    return out;
}

static std::string Separated(const Span &s, size_t at, size_t n)
{
    std::string out;
    Span part = s.Sub(at, n);
    for (size_t i = 0; i < part.size; i++) {
        if (i)
            out += ':';
        out += HexBytes(part.Sub(i, 1));
    }
    return out;
}

std::string Mac(const Span &s, size_t at)
{
    return Separated(s, at, 6);
}
std::string Oui(const Span &s, size_t at)
{
    return Separated(s, at, 3);
}

std::string Uuid(const Span &s, size_t at)
{
    static const size_t groups[] = {4, 2, 2, 2, 6};
    std::string out;
    for (size_t g : groups) {
        if (!out.empty())
            out += '-';
        out += HexBytes(s.Sub(at, g));
        at += g;
    }
    return out;
}

// Length of the well-formed UTF-8 sequence at s[at] that is not a control
// character, or 0.
static size_t Utf8Length(const Span &s, size_t at)
{
    uint8_t c = s.data[at];
    size_t n = c >= 0xf0 && c <= 0xf4  ? 4
               : c >= 0xe0 && c < 0xf0 ? 3
               : c >= 0xc2 && c < 0xe0 ? 2
                                       : 0;
    if (n == 0 || n > s.size - at)
        return 0;
    uint32_t cp = c & (0x7f >> n);
    for (size_t i = 1; i < n; i++) {
        uint8_t t = s.data[at + i];
        if ((t & 0xc0) != 0x80)
            return 0;
        cp = cp << 6 | (t & 0x3f);
    }
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    if (cp < 0xa0)
        return 0;  // C1 controls
    return n;
}

TextPiece NextTextPiece(const Span &s, size_t at, char (&escape)[5])
{
    uint8_t c = s.data[at];
    if (PlainText(c))
        return {reinterpret_cast<const char *>(s.data + at), 1, 1, false};
    if (size_t n = c >= 0x80 ? Utf8Length(s, at) : 0)
        return {reinterpret_cast<const char *>(s.data + at), n, n, false};
    std::snprintf(escape, sizeof escape, c == '\\' ? "\\\\" : "\\x%02x", c);
    return {escape, c == '\\' ? 2u : 4u, 1, c != '\\'};
}

std::string Text(const Span &s)
{
    std::string out;
    out.reserve(s.size);
    char escape[5];
    for (size_t i = 0; i < s.size;) {
        TextPiece piece = NextTextPiece(s, i, escape);
        out.append(piece.text, piece.size);
        i += piece.used;
    }
    return out;
}

std::string RawText(const Span &s)
{
    return s.size ? std::string(reinterpret_cast<const char *>(s.data), s.size) : std::string();
}

std::string Bits(uint32_t v, int digits, const char *const *names, size_t count)
{
    std::string out = Hex(v, digits), list;
    for (size_t bit = 0; bit < 32; bit++) {
        if (!(v >> bit & 1) || (bit < count && names[bit] && !*names[bit]))
            continue;
        if (!list.empty())
            list += ", ";
        list += bit < count && names[bit] ? names[bit] : "bit " + Dec(bit);
    }
    return list.empty() ? out : out + " (" + list + ")";
}

std::string Enum(uint32_t v, const char *const *names, size_t count)
{
    if (v < count && names[v])
        return Dec(v) + " (" + names[v] + ")";
    return Dec(v);
}

}  // namespace zymdecode

#include "bytes.h"

namespace zymdecode {

#if defined(__GNUC__) && defined(__ELF__)
#define ZYMDECODE_TLS __attribute__((tls_model("initial-exec")))
#else
#define ZYMDECODE_TLS
#endif

static thread_local bool tTexts ZYMDECODE_TLS = true;

bool TextsWanted()
{
    return tTexts;
}

TextsMade::TextsMade(bool on) : saved_(tTexts)
{
    tTexts = on;
}

TextsMade::~TextsMade()
{
    tTexts = saved_;
}

void SetRaw(Item f, const Span &s)
{
    f->raw = ByteView{s.data, s.size};
}

void SetValue(Item f, std::string_view value)
{
    f->deferred = !tTexts;
    f->value = f->deferred ? "" : f.Keep(value);
}

Item Node(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name,
          std::string_view value)
{
    Item f = parent.Add(s.Sub(at, n), key, name);
    SetValue(f, value);
    return f;
}

Item Leaf(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name,
          std::string_view value)
{
    Item f = Node(parent, s, at, n, key, name, value);
    SetRaw(f, s.Sub(at, n));
    return f;
}

Item TextLeaf(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name)
{
    TextsMade shown(true);  // short, and what summaries and filters read
    Span text = s.Sub(at, n);
    Item f = Leaf(parent, s, at, n, key, name, Text(text));
    f->text = RawText(text);
    return f;
}

// Span's integer readers do not check bounds, so a fixed layout may be read only after this
// returns true.
bool Need(Item f, const Span &s, size_t need)
{
    if (s.size >= need)
        return true;
    f->status = FieldStatus::Malformed;
    // A value already set is kept; otherwise 3 bytes where 8 are needed show as "3 bytes, 8
    // needed".
    if (f->value.empty())
        SetValue(f, Dec(s.size) + " bytes, " + Dec(need) + " needed");
    return false;
}

void Cut(Item item, const Span &s, size_t at, const char *key, const char *name)
{
    // s.size is an upper bound that Sub clips, so the leaf covers whatever is left from `at`.
    Leaf(item, s, at, s.size, key, name, "")->status = FieldStatus::Truncated;
    item->status = FieldStatus::Malformed;
}

void Extra(Item f, const Span &s, size_t used)
{
    if (s.size <= used)
        return;
    f->status = FieldStatus::Overlong;
    // From moves the base along with the data, so the extra field's offset still refers to the
    // top-level input.
    Span rest = s.From(used);
    Leaf(f, rest, 0, rest.size, "extra", "Extra bytes", HexBytes(rest));
}

void LengthLedItems(Item item, const Span &s, const char *key, const char *name,
                    void (*each)(Item, const Span &body))
{
    for (size_t at = 0; at < s.size;) {
        size_t length = s.U8(at);
        Span whole = s.Sub(at, 1 + length);
        if (whole.size < 1 + length)
            return Cut(item, s, at, key, name);
        Item one = Node(item, s, at, 1 + length, key, name);
        each(one, whole.From(1));
        if (one->status != FieldStatus::Ok) {
            SetRaw(one, whole);
            item->status = FieldStatus::Malformed;
        }
        at += 1 + length;
    }
}

std::string Dec(uint64_t v)
{
    if (!tTexts)
        return {};
    return std::to_string(v);
}

static const char kDigits[] = "0123456789abcdef";

std::string Hex(uint64_t v, int digits)
{
    if (!tTexts)
        return {};
    int n = 1;
    while (n < 16 && v >> 4 * n)
        n++;
    if (n < digits)
        n = digits;
    std::string out(size_t(2 + n), '0');
    out[1] = 'x';
    for (int i = n + 1; i >= 2 && v; i--, v >>= 4)
        out[size_t(i)] = kDigits[v & 15];
    return out;
}

std::string HexBytes(const Span &s)
{
    if (!tTexts)
        return {};
    std::string out(s.size * 2, '0');
    for (size_t i = 0; i < s.size; i++) {
        out[2 * i] = kDigits[s.data[i] >> 4];
        out[2 * i + 1] = kDigits[s.data[i] & 15];
    }
    return out;
}

// The bytes of s[at, at + n) (clipped) in hex, `separator` between them.
static std::string Separated(const Span &s, size_t at, size_t n, char separator)
{
    if (!tTexts)
        return {};
    Span part = s.Sub(at, n);
    std::string out(part.size ? 3 * part.size - 1 : 0, separator);
    for (size_t i = 0; i < part.size; i++) {
        out[3 * i] = kDigits[part.data[i] >> 4];
        out[3 * i + 1] = kDigits[part.data[i] & 15];
    }
    return out;
}

std::string Mac(const Span &s, size_t at)
{
    return Separated(s, at, 6, ':');
}
std::string Oui(const Span &s, size_t at)
{
    return Separated(s, at, 3, ':');
}

std::string Uuid(const Span &s, size_t at)
{
    if (!tTexts)
        return {};
    static const size_t groups[] = {4, 2, 2, 2, 6};
    std::string out;
    out.reserve(36);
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
    // Continuation bytes, 0xc0, 0xc1 and values above 0xf4 cannot start a valid sequence and give
    // 0.
    size_t n = c >= 0xf0 && c <= 0xf4  ? 4
               : c >= 0xe0 && c < 0xf0 ? 3
               : c >= 0xc2 && c < 0xe0 ? 2
                                       : 0;
    if (n == 0 || n > s.size - at)
        return 0;
    // Keeps the lead byte's payload bits: for n = 2 the mask is 0x1f, so c3 a9 gives 3 << 6 | 0x29
    // = 0xe9.
    uint32_t cp = c & (0x7f >> n);
    for (size_t i = 1; i < n; i++) {
        uint8_t t = s.data[at + i];
        if ((t & 0xc0) != 0x80)
            return 0;
        cp = cp << 6 | (t & 0x3f);
    }
    // Smallest code point for each length. The bytes e0 80 80 decode to 0, below 0x800, and are
    // refused as overlong.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    if (cp < 0xa0)
        return 0;  // C1 controls
    return n;
}

// Requires at < s.size. The piece may point into `escape`, which the next call can overwrite, so
// use it first. An invalid sequence consumes one byte, and scanning resumes at the next.
TextPiece NextTextPiece(const Span &s, size_t at, char (&escape)[5])
{
    uint8_t c = s.data[at];
    if (PlainText(c))
        return {reinterpret_cast<const char *>(s.data + at), 1, 1, false};
    if (size_t n = c >= 0x80 ? Utf8Length(s, at) : 0)
        return {reinterpret_cast<const char *>(s.data + at), n, n, false};
    // Doubled so that a backslash in the input cannot be mistaken for the start of an escape.
    if (c == '\\')
        return {"\\\\", 2, 1, false};
    escape[0] = '\\';
    escape[1] = 'x';
    escape[2] = kDigits[c >> 4];
    escape[3] = kDigits[c & 15];
    escape[4] = '\0';
    return {escape, 4, 1, true};
}

std::string Text(const Span &s)
{
    if (!tTexts)
        return {};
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

std::string_view RawText(const Span &s)
{
    return std::string_view(reinterpret_cast<const char *>(s.data), s.size);
}

std::string Bits(uint32_t v, int digits, const char *const *names, size_t count)
{
    if (!tTexts)
        return {};
    std::string out;
    out.reserve(96);
    out = Hex(v, digits);
    const size_t plain = out.size();
    for (size_t bit = 0; bit < 32 && v >> bit; bit++) {
        const char *name = bit < count ? names[bit] : nullptr;
        if (!(v >> bit & 1) || (name && !*name))
            continue;
        out += out.size() == plain ? " (" : ", ";
        if (name) {
            out += name;
        } else {
            out += "bit ";
            out += Dec(bit);
        }
    }
    if (out.size() != plain)
        out += ')';
    return out;
}

std::string Enum(uint32_t v, const char *const *names, size_t count)
{
    if (!tTexts)
        return {};
    std::string out = Dec(v);
    if (v < count && names[v]) {
        out += " (";
        out += names[v];
        out += ')';
    }
    return out;
}

}  // namespace zymdecode

// Internal: a window on the input, reads that never leave it, and the
// display formats shared by every decoder.
#ifndef ZYMDECODE_BYTES_H
#define ZYMDECODE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zymdecode_fields.h"

namespace zymdecode {

// data[0] lies at offset base of the top-level input.
struct Span {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t base = 0;

    // The bytes [at, at + n) clipped to the span.
    Span Sub(size_t at, size_t n) const
    {
        if (at > size)
            at = size;
        if (n > size - at)
            n = size - at;
        return Span{data + at, n, base + at};
    }
    Span From(size_t at) const
    {
        return Sub(at, size);
    }
    uint8_t U8(size_t at) const
    {
        return data[at];
    }
    uint16_t Le16(size_t at) const
    {
        return uint16_t(data[at] | data[at + 1] << 8);
    }
    uint16_t Be16(size_t at) const
    {
        return uint16_t(data[at] << 8 | data[at + 1]);
    }
    uint32_t Le32(size_t at) const
    {
        return uint32_t(Le16(at)) | uint32_t(Le16(at + 2)) << 16;
    }
    uint32_t Be32(size_t at) const
    {
        return uint32_t(Be16(at)) << 16 | Be16(at + 2);
    }
    uint64_t Le64(size_t at) const
    {
        return uint64_t(Le32(at)) | uint64_t(Le32(at + 4)) << 32;
    }
};

// A field of a tree being built, named by its index so that it stays valid
// as the tree grows.  Fields go in depth first: a field takes children only
// while its own are the last fields of the tree.
class Item {
  public:
    // The root of an empty tree, over all of s.
    static Item Root(Tree &tree, const Span &s, const char *key, const char *name);

    Field &operator*() const
    {
        return tree_->fields_[index_];
    }
    Field *operator->() const
    {
        return &**this;
    }
    // A child over part, the last field of the tree.
    Item Add(const Span &part, const char *key, const char *name) const;
    // The fields beneath this one, while they are the last of the tree.
    size_t Descendants() const;
    // Counts every field's descendants, once the tree is whole: fields that
    // are added count none.
    static void Finish(Tree &tree);
    // Copies text into the tree, a NUL after it.
    std::string_view Keep(std::string_view text) const;
    // n bytes that the tree owns.
    uint8_t *Allocate(size_t n) const;

  private:
    Item(Tree &tree, size_t index) : tree_(&tree), index_(index) {}

    Tree *tree_;
    size_t index_;
};

// Whether display texts are made on this thread.  Without them the formats
// below give "" and every value set is marked deferred: a tree decoded so has
// the fields, bytes and statuses of one decoded with them.
bool TextsWanted();
// Display texts on or off until the end of the scope.
class TextsMade {
  public:
    explicit TextsMade(bool on);
    ~TextsMade();
    TextsMade(const TextsMade &) = delete;
    TextsMade &operator=(const TextsMade &) = delete;
    // The setting this scope replaced.
    bool Saved() const
    {
        return saved_;
    }

  private:
    bool saved_;
};

// A child of parent over s[at, at + n) (clipped), raw bytes included.
Item Leaf(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name,
          std::string_view value);
// A leaf over s[at, at + n) (clipped) of text from the air: Text() as its
// value, the bytes as its text.
Item TextLeaf(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name);
// A container over s[at, at + n) (clipped), no raw bytes.
Item Node(Item parent, const Span &s, size_t at, size_t n, const char *key, const char *name,
          std::string_view value = {});
void SetRaw(Item f, const Span &s);
void SetValue(Item f, std::string_view value);

// Marks f Malformed with its raw bytes when s is shorter than need.
bool Need(Item f, const Span &s, size_t need);
// A part of item from s[at] that runs past the end: added as a truncated field
// with what is present, and the item marked Malformed.
void Cut(Item item, const Span &s, size_t at, const char *key, const char *name);
// Bytes of s past used: marks f Overlong and adds them as "extra".
void Extra(Item f, const Span &s, size_t used);
// Items of s each led by a one-byte length: a container `key` over each, its
// length byte included, filled by `each` from the bytes after that.  One that
// runs past s is cut; one not as its layout says keeps its bytes and makes
// item Malformed.
void LengthLedItems(Item item, const Span &s, const char *key, const char *name,
                    void (*each)(Item, const Span &body));

// Display formats.
std::string Dec(uint64_t v);
std::string Hex(uint64_t v, int digits);  // "0x0188"
std::string HexBytes(const Span &s);      // "0a1b2c"
std::string Mac(const Span &s, size_t at);
std::string Oui(const Span &s, size_t at);  // "50:6f:9a"
std::string Uuid(const Span &s, size_t at);
// Text from the air: printable ASCII and well-formed UTF-8 kept, the rest \xNN.
std::string Text(const Span &s);
// The bytes of s as they are.
std::string_view RawText(const Span &s);
// Printable ASCII but the backslash: shown as it is.
inline bool PlainText(uint8_t c)
{
    return c >= 0x20 && c < 0x7f && c != '\\';
}
// The display form of the character at s[at]: its own bytes, or an escape
// written to `escape`; `used` input bytes.
struct TextPiece {
    const char *text;
    size_t size;
    size_t used;
    bool escaped;  // not text ("\\" is not counted)
};
TextPiece NextTextPiece(const Span &s, size_t at, char (&escape)[5]);

// "0x0188 (display, push button, keypad)": names[i] is bit i's; null lists it
// as "bit i", "" not at all (a bit of a field shown on its own).
std::string Bits(uint32_t v, int digits, const char *const *names, size_t count);
// "5 (name)" from a table of names indexed by value, or "5" when none.
std::string Enum(uint32_t v, const char *const *names, size_t count);

template <size_t N>
std::string Bits(uint32_t v, int digits, const char *const (&names)[N])
{
    return Bits(v, digits, names, N);
}
template <size_t N>
std::string Enum(uint32_t v, const char *const (&names)[N])
{
    return Enum(v, names, N);
}

}  // namespace zymdecode

#endif

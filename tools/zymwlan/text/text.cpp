/* Text helpers shared by the subcommands. */
#include "text/text.h"

#include <cstdio>

namespace cli {

// The bound is tested before text[i] is read, so a text that fills all maxLength bytes needs no
// NUL. A backslash is doubled so that it can't be taken for the start of an escape: the byte 0x0a
// comes out as \x0a, while those four characters in the input come out as \\x0a.
std::string EscapeText(const uint8_t *text, size_t maxLength)
{
    std::string out;
    for (size_t i = 0; i < maxLength && text[i]; i++) {
        uint8_t c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back((char)c);
        } else {
            char cell[8];
            std::snprintf(cell, sizeof cell, "\\x%02x", c);
            out += cell;
        }
    }
    return out;
}

std::string FormatAddress(const uint8_t *address)
{
    // Six pairs of digits, five colons and the NUL: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1],
                  address[2], address[3], address[4], address[5]);
    return text;
}

std::string FormatOui(const uint8_t *oui)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x", oui[0], oui[1], oui[2]);
    return text;
}

std::string Hex(const uint8_t *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; i++) {
        // The high four bits go first: 0xaf gives 'a', then 'f'.
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

void AppendJsonString(std::string &out, std::string_view text)
{
    out.push_back('"');
    size_t plain = 0; /* start of the run of characters that go as they are */
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (c < 0x20) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "\\u%04x", c);
            out += cell;
        } else {
            out.push_back('\\');
            out.push_back((char)c);
        }
    }
    out.append(text, plain, text.size() - plain);
    out.push_back('"');
}

std::string JsonString(const std::string &text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace cli

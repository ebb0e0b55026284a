/*
 * Converts between bytes and hex text. The formatters write lower case, two digits a byte, which
 * the parser reads back.
 */
#include "base/byte_string.h"

#include <cstdio>

namespace zymsim {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string &text, Bytes &out)
{
    Bytes bytes;
    size_t i = 0;
    while (i < text.size()) {
        // At most one separator is skipped, and only after a byte: ":0a", "0a::1b" and a trailing
        // "0a:" all fail.
        if (!bytes.empty() && (text[i] == ':' || text[i] == ' '))
            i++;
        if (i + 2 > text.size())
            return false;
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back((uint8_t)(high << 4 | low));
        i += 2;
    }
    // Assigned only on success, so a failed parse leaves the caller's bytes alone; empty text
    // succeeds with none.
    out = bytes;
    return true;
}

std::string FormatHex(const uint8_t *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (size_t i = 0; i < size; i++) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

std::string FormatAddress(const Address &a)
{
    // Six pairs of digits, five colons and the terminator: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    return text;
}

}  // namespace zymsim

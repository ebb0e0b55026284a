/* Byte strings and the integer encodings of the simulated wire formats. */
#ifndef ZYMSIM_BYTE_STRING_H
#define ZYMSIM_BYTE_STRING_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zymsim {

using Bytes = std::vector<uint8_t>;
using Address = std::array<uint8_t, 6>;

inline uint32_t LoadLe32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline void StoreLe32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

inline void StoreBe32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

inline void AppendLe32(Bytes &out, uint32_t v)
{
    uint8_t word[4];
    StoreLe32(word, v);
    out.insert(out.end(), word, word + 4);
}

/* a + b, or UINT32_MAX where the sum does not fit: an overstated length
 * never wraps to a small one. */
inline uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

/* The value of a hex digit, or -1. */
int HexDigit(char c);
/* "0a1b2c", "0a:1b:2c" or "0a 1b 2c"; false on anything else. */
bool ParseHex(const std::string &text, Bytes &out);
/* "0a1b2c" */
std::string FormatHex(const uint8_t *data, size_t size);
/* "02:11:22:33:44:55" */
std::string FormatAddress(const Address &address);

}  // namespace zymsim

#endif

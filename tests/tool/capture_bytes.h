/* Capture files built byte by byte for the reader's tests. */
#ifndef ZYMWLAN_TEST_CAPTURE_BYTES_H
#define ZYMWLAN_TEST_CAPTURE_BYTES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace capturetest {

// A byte string whose appenders return the object, so that fields can be chained in file order. It
// is a vector, so it can be passed wherever plain bytes are wanted; the order flag is then left
// behind.
struct Bytes : std::vector<uint8_t> {
    bool big = false; /* the order of U16 and U32 */
    Bytes &U8(uint8_t v)
    {
        push_back(v);
        return *this;
    }
    Bytes &U16(uint16_t v)
    {
        return big ? U8(v >> 8).U8(v & 0xFF) : U8(v & 0xFF).U8(v >> 8);
    }
    // Two U16 calls, with the halves swapped for little-endian: 0x1A2B3C4D becomes 4D 3C 2B 1A, or
    // 1A 2B 3C 4D when big.
    Bytes &U32(uint32_t v)
    {
        return big ? U16(v >> 16).U16(v & 0xFFFF) : U16(v & 0xFFFF).U16(v >> 16);
    }
    Bytes &Add(const std::vector<uint8_t> &more)
    {
        insert(end(), more.begin(), more.end());
        return *this;
    }
    Bytes &Pad()
    {
        // Counts from the start of this object, so a body must be padded before it is placed in a
        // file. Six bytes get two zeros; a multiple of four gets none.
        while (size() % 4)
            U8(0);
        return *this;
    }
};

inline Bytes Order(bool big)
{
    Bytes b;
    b.big = big;
    return b;
}

/* A pcapng block: type, total length, body, total length. */
inline Bytes Block(bool big, uint32_t type, const Bytes &body)
{
    // The 12 are the type and the two length words. The body is not padded here, so callers pass a
    // multiple of four unless they want a bad block.
    uint32_t length = (uint32_t)(12 + body.size());
    return Order(big).U32(type).U32(length).Add(body).U32(length);
}

inline Bytes Section(bool big)
{
    // The magic is written in the section's own order, which is how a reader learns that order.
    // The block type reads the same both ways. All ones means the section length is not given.
    Bytes body = Order(big).U32(0x1A2B3C4D).U16(1).U16(0).U32(0xFFFFFFFF).U32(0xFFFFFFFF);
    return Block(big, 0x0A0D0D0A, body);
}

/* An interface; tsresol < 0 leaves the option out (microseconds), and
 * offset 0 the time offset. */
inline Bytes Interface(bool big, uint16_t linkType, int tsresol = -1, int64_t offset = 0)
{
    Bytes body = Order(big).U16(linkType).U16(0).U32(0);
    if (tsresol >= 0)
        body.U16(9).U16(1).U8((uint8_t)tsresol).Pad();
    if (offset) {
        uint64_t v = (uint64_t)offset;
        body.U16(14).U16(8);
        // The 64-bit offset follows the section's order as a whole, so its low word comes first in
        // a little-endian section.
        if (big)
            body.U32((uint32_t)(v >> 32)).U32((uint32_t)v);
        else
            body.U32((uint32_t)v).U32((uint32_t)(v >> 32));
    }
    // The end marker is written only when some option came before it.
    if (tsresol >= 0 || offset)
        body.U16(0).U16(0);
    return Block(big, 1, body);
}

inline Bytes Enhanced(bool big, uint32_t interface, uint64_t ticks,
                      const std::vector<uint8_t> &data, const std::string &comment = "")
{
    // The high half of the time comes first in both byte orders, unlike the 64-bit option in
    // Interface.
    Bytes body = Order(big).U32(interface).U32((uint32_t)(ticks >> 32)).U32((uint32_t)ticks);
    body.U32((uint32_t)data.size()).U32((uint32_t)data.size()).Add(data).Pad();
    if (!comment.empty()) {
        // The option's length is that of the text alone, without its padding.
        body.U16(1).U16((uint16_t)comment.size()).Add({comment.begin(), comment.end()}).Pad();
        body.U16(0).U16(0);
    }
    return Block(big, 6, body);
}

inline Bytes PcapHeader(bool big, bool nanos, uint32_t linkType)
{
    // The magic gives the byte order and also the unit of each record's fraction. The header is 24
    // bytes, so the first record starts at byte 24.
    return Order(big)
        .U32(nanos ? 0xA1B23C4D : 0xA1B2C3D4)
        .U16(2)
        .U16(4)
        .U32(0)
        .U32(0)
        .U32(65535)
        .U32(linkType);
}

inline Bytes PcapRecord(bool big, uint32_t seconds, uint32_t fraction,
                        const std::vector<uint8_t> &data)
{
    return Order(big)
        .U32(seconds)
        .U32(fraction)
        .U32((uint32_t)data.size())
        .U32((uint32_t)data.size())
        .Add(data);
}

/* A file holding `bytes`, read from the start; the caller closes it. */
inline std::FILE *FileOf(const std::vector<uint8_t> &bytes)
{
    // The temporary file is deleted when it is closed. The result is null if it could not be made.
    std::FILE *file = std::tmpfile();
    if (file && !bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    if (file)
        std::rewind(file);
    return file;
}

}  // namespace capturetest

#endif

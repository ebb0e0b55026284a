#include "capture/frame_check.h"

namespace capture {

namespace {

/* The reflected polynomial 0x04c11db7, a byte at a time. */
struct Crc32Table {
    uint32_t entries[256];

    Crc32Table()
    {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; bit++)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
    }
};

}  // namespace

uint32_t Crc32(const uint8_t *data, size_t size)
{
    static const Crc32Table table;
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; i++)
        c = table.entries[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

FrameCheck CheckFrame(const uint8_t *frame, size_t size)
{
    const uint8_t *f = frame + size;
    FrameCheck check;
    check.fcs = f[0] | f[1] << 8 | f[2] << 16 | (uint32_t)f[3] << 24;
    check.good = Crc32(frame, size) == check.fcs;
    return check;
}

}  // namespace capture

/* The 802.11 frame check sequence: the CRC-32 of IEEE 802.3 over the MAC
 * header and body, sent after them least significant byte first. */
#ifndef ZYMWLAN_FRAME_CHECK_H
#define ZYMWLAN_FRAME_CHECK_H

#include <cstddef>
#include <cstdint>

namespace capture {

const size_t kFcsBytes = 4;

struct FrameCheck {
    uint32_t fcs = 0; /* as sent */
    bool good = false;
};

uint32_t Crc32(const uint8_t *data, size_t size);

/* The check of `frame` (its FCS excluded) against the kFcsBytes after it. */
FrameCheck CheckFrame(const uint8_t *frame, size_t size);

}  // namespace capture

#endif

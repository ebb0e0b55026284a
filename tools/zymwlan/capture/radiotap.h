/* The radiotap header in front of 802.11 frames (link type 127): its length,
 * and of its fields those the tool shows.  Every field is read only where the
 * header's own length and the captured bytes both hold it. */
#ifndef ZYMWLAN_RADIOTAP_H
#define ZYMWLAN_RADIOTAP_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace capture {

/* Bits of the radiotap flags field. */
const uint8_t kRadiotapFcsAtEnd = 0x10;
const uint8_t kRadiotapBadFcs = 0x40;

struct Radiotap {
    size_t length = 0;     /* bytes of the header: the frame follows */
    bool fcsAtEnd = false; /* the frame ends in its 4-byte FCS */
    bool hasFlags = false;
    uint8_t flags = 0;
    bool hasRate = false;
    unsigned rate = 0; /* in 500 kb/s */
    bool hasSignal = false;
    int signalDbm = 0;
    bool hasFrequency = false;
    unsigned frequencyMhz = 0;
};

/* False with `error` set when the header is damaged or longer than `size`. */
bool ParseRadiotap(const uint8_t *data, size_t size, Radiotap &out, std::string &error);

}  // namespace capture

#endif

#include "capture/radiotap.h"

namespace capture {

namespace {

const uint32_t kPresentMore = 1u << 31;

/* The fields of the first presence word, in order, up to the last one the
 * tool reads: each is aligned to its natural size. */
enum Bit {
    kTsft,
    kFlags,
    kRate,
    kChannel,
    kFhss,
    kSignalDbm,
    kFieldCount
};
const struct {
    size_t size;
    size_t align;
} kFields[kFieldCount] = {
    {8, 8}, /* TSFT */
    {1, 1}, /* flags */
    {1, 1}, /* rate */
    {4, 2}, /* channel: frequency, flags */
    {2, 1}, /* FHSS: hop set, pattern */
    {1, 1}, /* antenna signal, dBm */
};

uint32_t Le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}

}  // namespace

bool ParseRadiotap(const uint8_t *data, size_t size, Radiotap &out, std::string &error)
{
    out = Radiotap();
    if (size < 8) {
        error = "radiotap header cut short: " + std::to_string(size) + " of 8 bytes";
        return false;
    }
    if (data[0] != 0) {
        error = "radiotap version " + std::to_string(data[0]) + " is unknown";
        return false;
    }
    size_t length = data[2] | data[3] << 8;
    if (length < 8 || length > size) {
        error = "radiotap header of " + std::to_string(length) + " bytes " +
                (length < 8 ? "is too short"
                            : "is longer than the packet's " + std::to_string(size));
        return false;
    }
    out.length = length;
    /* The presence words: the fields start after the last of them. */
    uint32_t present = Le32(&data[4]);
    size_t at = 8;
    for (uint32_t word = present; word & kPresentMore; word = Le32(&data[at - 4])) {
        if (at + 4 > length) {
            error = "radiotap presence words run past its header";
            return false;
        }
        at += 4;
    }
    for (int bit = 0; bit < kFieldCount; bit++) {
        if (!(present & (1u << bit)))
            continue;
        at = (at + kFields[bit].align - 1) & ~(kFields[bit].align - 1);
        if (at + kFields[bit].size > length)
            return true; /* a field the header leaves out: the rest is unknown */
        const uint8_t *field = &data[at];
        if (bit == kFlags) {
            out.hasFlags = true;
            out.flags = field[0];
            out.fcsAtEnd = (field[0] & kRadiotapFcsAtEnd) != 0;
        } else if (bit == kRate) {
            out.hasRate = true;
            out.rate = field[0];
        } else if (bit == kChannel) {
            out.frequencyMhz = field[0] | field[1] << 8;
            out.hasFrequency = out.frequencyMhz != 0;
        } else if (bit == kSignalDbm) {
            out.signalDbm = (int8_t)field[0];
            out.hasSignal = true;
        }
        at += kFields[bit].size;
    }
    return true;
}

}  // namespace capture

/* Shared by the fuzz targets: reading the input, a handle on the simulated
 * adapter, and the checks that every entry handed out lies inside the bytes
 * it came from and says what an independent walk over those bytes says. */
#ifndef ZYMWLAN_FUZZ_SUPPORT_H
#define ZYMWLAN_FUZZ_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zymsim.h"
#include "zymwlanapi.h"

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

/* Takes the input from the front; past its end every read gives zeros. */
class Input {
  public:
    Input(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte()
    {
        return pos_ < size_ ? data_[pos_++] : 0;
    }
    uint16_t Le16()
    {
        return (uint16_t)(Byte() | Byte() << 8);
    }
    uint32_t Le32()
    {
        return (uint32_t)Le16() | (uint32_t)Le16() << 16;
    }
    /* Up to n bytes, copied into a vector of exactly that many. */
    std::vector<uint8_t> Take(size_t n)
    {
        n = n < size_ - pos_ ? n : size_ - pos_;
        std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    std::vector<uint8_t> Rest()
    {
        return Take(size_ - pos_);
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

/* Reads every byte of [p, p + n) so that the sanitizer sees any read
 * outside the buffer. */
inline uint8_t Touch(const uint8_t *p, size_t n)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < n; i++)
        sum = (uint8_t)(sum + p[i]);
    return sum;
}

inline uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline uint32_t Be32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

inline bool Inside(const uint8_t *p, size_t n, const uint8_t *base, size_t size)
{
    return p >= base && (size_t)(p - base) <= size && n <= size - (size_t)(p - base);
}

/* The library initialised and a handle open on the simulated adapter, with
 * the driver quiet: no periodic frames, and a discovery that ends only when
 * told to.  Made once per process. */
/* A temporary file holding the input, read from the start (nullptr when
 * none can be made); the caller closes it. */
std::FILE *FileOf(const uint8_t *data, size_t size);

ZymWlanHandle *Handle();

/* ---- Device records ------------------------------------------------------ */

/* One record as an independent walk over the driver's bytes finds it. */
struct DeviceRecord {
    size_t offset; /* from the first record */
    uint32_t length;
    uint32_t deviceWord;
    uint32_t block1Offset, block1Length, block2Offset, block2Length;
};

std::vector<DeviceRecord> WalkDeviceRecords(const uint8_t *records, size_t size);

/* Enumerates `list` with the indexes of `order` and then forward, repeated,
 * backwards and past the end, comparing every answer with the walk over
 * `records` (`size` bytes).  `base` is where the list's records lie, or null
 * when the list holds a copy of its own. */
void CheckDeviceList(ZymWlanDiscoveredDeviceList *list, const uint8_t *records, size_t size,
                     const uint8_t *base, const std::vector<uint8_t> &order);

/* The records that discovery completion data (after the nested code) carry,
 * as an independent reading of its header finds them; false when the
 * completion carries no list. */
bool CompletionRecords(const uint8_t *completion, size_t size, const uint8_t **records,
                       size_t *length);

/* A device list reply (12-byte header, records length at 4) around records. */
std::vector<uint8_t> DeviceListReply(const std::vector<uint8_t> &records);

}  // namespace fuzz

#endif

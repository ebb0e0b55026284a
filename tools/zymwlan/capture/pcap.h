/* Captures in the classic pcap format, link type 105 (IEEE 802.11 frames
 * without radio header or FCS), little-endian, microsecond times. */
#ifndef ZYMWLAN_PCAP_H
#define ZYMWLAN_PCAP_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "capture/record_file.h"

namespace capture {

const uint32_t kPcapLinkTypeIeee80211 = 105;
/* Longer frames are cut to this length; the record keeps the original. */
const uint32_t kPcapSnapLength = 65535;

/* Records held up to this size keep a burst of frames to a few writes. */
const size_t kPcapBufferBytes = 1 << 20;

class PcapWriter {
  public:
    /* Writes to `file`, which stays the caller's. */
    explicit PcapWriter(std::FILE *file) : file_(file) {}
    /* The file header; false on a write error. */
    bool Begin();
    /* One record of the `size` bytes kept of a frame `originalSize` bytes
     * long; false on a write error. */
    bool Write(int64_t unixNanos, const uint8_t *frame, size_t size, size_t originalSize);
    bool Write(int64_t unixNanos, const uint8_t *frame, size_t size)
    {
        return Write(unixNanos, frame, size, size);
    }
    bool Flush();
    /* Records whole in the file, the file header not counted. */
    uint64_t frames() const
    {
        return file_.records() ? file_.records() - 1 : 0;
    }
    int error() const
    {
        return file_.error();
    }

  private:
    RecordFile file_;
    std::vector<uint8_t> record_;
};

}  // namespace capture

#endif

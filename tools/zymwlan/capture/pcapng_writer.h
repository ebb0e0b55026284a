/* Captures in pcapng: one section and one interface of link type 105
 * (IEEE 802.11 frames without radio header or FCS), little-endian,
 * nanosecond times; each packet marked inbound and carrying what the
 * driver's event tells beside the frame as its comment (event_comment.h).
 * Each block is written whole with one call, so a failing disk leaves no
 * block cut in the middle that the writer reported written. */
#ifndef ZYMWLAN_PCAPNG_WRITER_H
#define ZYMWLAN_PCAPNG_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/pcapng_block.h"
#include "capture/record_file.h"

namespace capture {

class PcapngWriter {
  public:
    /* Writes to `file`, which stays the caller's. */
    explicit PcapngWriter(std::FILE *file) : file_(file) {}
    /* The section and interface blocks; false on a write error. */
    bool Begin(const std::string &application, const std::string &interfaceDescription);
    /* One packet of the `size` bytes kept of a frame `originalSize` bytes
     * long (0 bytes for an event without a frame); false on a write error. */
    bool Write(int64_t unixNanos, const uint8_t *frame, size_t size, size_t originalSize,
               const std::string &comment);
    bool Flush();
    /* Records whole in the file, the section and interface blocks not counted. */
    uint64_t frames() const
    {
        return file_.records() > 2 ? file_.records() - 2 : 0;
    }
    int error() const
    {
        return file_.error();
    }

  private:
    bool Emit(uint32_t type);

    RecordFile file_;
    PcapngBlock block_;
};

}  // namespace capture

#endif

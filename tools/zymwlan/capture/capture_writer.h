/* The monitor's capture file: pcapng, which keeps each event whole (peer
 * address, frame kind, events without a frame), or classic pcap, which
 * holds the frames and their times only. */
#ifndef ZYMWLAN_CAPTURE_WRITER_H
#define ZYMWLAN_CAPTURE_WRITER_H

#include <cstdio>
#include <memory>
#include <string>

#include "capture/frame_queue.h"
#include "capture/pcap.h"
#include "capture/pcapng_writer.h"

namespace capture {

enum class CaptureFormat {
    Pcap,
    Pcapng
};

/* False for a name other than "pcap" and "pcapng". */
bool ParseCaptureFormat(const std::string &name, CaptureFormat &out);
/* The format a file name asks for: pcap for a name ending in ".pcap"
 * (any case), else pcapng. */
CaptureFormat FormatOfPath(const std::string &path);
const char *CaptureFormatName(CaptureFormat format);

class CaptureWriter {
  public:
    /* Writes to `file`, which stays the caller's. */
    CaptureWriter(std::FILE *file, CaptureFormat format) : format_(format)
    {
        if (format == CaptureFormat::Pcap)
            pcap_ = std::make_unique<PcapWriter>(file);
        else
            pcapng_ = std::make_unique<PcapngWriter>(file);
    }
    bool Begin(const std::string &application);
    /* False on a write error.  In pcap an event without a frame is left
     * out (and counted by the caller: keepsEvents() is false). */
    bool Write(const CapturedFrame &frame);
    bool Flush();
    bool keepsEvents() const
    {
        return format_ == CaptureFormat::Pcapng;
    }
    /* The frames (in pcapng also the events) whole in the file. */
    uint64_t frames() const
    {
        return pcap_ ? pcap_->frames() : pcapng_->frames();
    }
    /* The errno of the write that failed, else 0. */
    int error() const
    {
        return pcap_ ? pcap_->error() : pcapng_->error();
    }

  private:
    CaptureFormat format_;
    std::unique_ptr<PcapWriter> pcap_;
    std::unique_ptr<PcapngWriter> pcapng_;
};

}  // namespace capture

#endif

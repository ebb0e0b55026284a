/* The monitor's capture file: pcapng, which keeps each event whole (peer
 * address, frame kind, events without a frame), or classic pcap, which
 * holds the frames and their times only. */
#ifndef ZYMWLAN_CAPTURE_WRITER_H
#define ZYMWLAN_CAPTURE_WRITER_H

#include <cstdio>
#include <string>

#include "capture/frame_queue.h"
#include "capture/pcap.h"
#include "capture/pcapng_writer.h"

namespace capture {

enum class CaptureFormat { Pcap, Pcapng };

/* False for a name other than "pcap" and "pcapng". */
bool ParseCaptureFormat(const std::string &name, CaptureFormat &out);
/* The format a file name asks for: pcap for a name ending in ".pcap"
 * (any case), else pcapng. */
CaptureFormat FormatOfPath(const std::string &path);
const char *CaptureFormatName(CaptureFormat format);

class CaptureWriter {
  public:
    /* Writes to `file`, which stays the caller's. */
    CaptureWriter(std::FILE *file, CaptureFormat format)
        : format_(format), pcap_(file), pcapng_(file)
    {
    }
    bool Begin(const std::string &application);
    /* False on a write error.  In pcap an event without a frame is left
     * out (and counted by the caller: keepsEvents() is false). */
    bool Write(const CapturedFrame &frame);
    bool Flush();
    bool keepsEvents() const { return format_ == CaptureFormat::Pcapng; }

  private:
    CaptureFormat format_;
    PcapWriter pcap_;
    PcapngWriter pcapng_;
};

}  // namespace capture

#endif

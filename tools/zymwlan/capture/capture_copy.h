/* A pcapng copy of chosen packets of a capture that CaptureReader reads
 * with KeepBlocks.  A pcapng capture is copied block for block: each
 * section's header block (its length made "not known") and, before the
 * first packet that names it, each interface block up to that packet's,
 * in the section's own byte order, so that link types, snap lengths,
 * options (if_tsresol, if_tsoffset, if_fcslen, ...), packet comments and
 * times stay exactly as they were.  A classic pcap becomes one section
 * with one interface of its link type, snap length, time resolution and
 * FCS length, its packets enhanced packet blocks of the same ticks.  Each
 * block goes out whole (record_file.h). */
#ifndef ZYMWLAN_CAPTURE_COPY_H
#define ZYMWLAN_CAPTURE_COPY_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "capture/capture_reader.h"
#include "capture/pcapng_block.h"
#include "capture/record_file.h"

namespace capture {

class CaptureCopy {
  public:
    /* Writes to `file`, which stays the caller's; `application` names the
     * writer in the section made for a pcap capture. */
    CaptureCopy(std::FILE *file, const std::string &application)
        : file_(file), application_(application)
    {}
    /* The packet, after what it needs of its section; false on a write
     * error. */
    bool Write(const Packet &packet);
    bool Flush();
    /* The packets whole in the file. */
    uint64_t packets() const
    {
        return file_.records() > headers_ ? file_.records() - headers_ : 0;
    }
    /* The errno of the write that failed, else 0. */
    int error() const
    {
        return file_.error();
    }

  private:
    bool BeginSection(const CaptureSection &section);
    bool WritePcapRecord(const CaptureSection &section, const Packet &packet);
    bool AddHeader(const std::vector<uint8_t> &block);

    RecordFile file_;
    std::string application_;
    std::shared_ptr<const CaptureSection> section_; /* the one being written */
    size_t interfaces_ = 0;                         /* of it, the interface blocks written */
    PcapngBlock block_;
    uint64_t headers_ = 0; /* section and interface blocks given to file_ */
};

}  // namespace capture

#endif

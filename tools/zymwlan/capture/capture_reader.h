/* Reading capture files: classic pcap (either byte order, microsecond or
 * nanosecond times) and pcapng (sections of either byte order, several
 * interfaces, enhanced, simple and obsolete packet blocks; other blocks are
 * skipped), either of them as it is or gzip-compressed (capture_input.h).
 * The file is outside input: every length is checked against the block it
 * lies in and against a ceiling before anything is read. */
#ifndef ZYMWLAN_CAPTURE_READER_H
#define ZYMWLAN_CAPTURE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_input.h"

namespace capture {

/* A packet or block longer than this is refused as damage. */
const size_t kMaxPacketBytes = 262144;
const size_t kMaxBlockBytes = 16u << 20;

/* The blocks of the file that describe the section a packet lies in, as
 * they are in the file: a pcapng section header block and the section's
 * interface blocks, or a pcap file header (no interface blocks).  What a
 * copy of chosen packets writes before them. */
struct CaptureSection {
    bool pcapng = false;
    bool bigEndian = false;
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> interfaces; /* those read so far, in order */
};

/* One packet, valid until the next Read. */
struct Packet {
    uint64_t number = 0;  /* 1 for the first packet of the file */
    bool hasTime = false; /* a simple packet block has none */
    int64_t unixNanos = 0;
    uint32_t linkType = 0;
    uint64_t interface = 0;        /* the file's interfaces in order, across sections; 0 in pcap */
    const uint8_t *data = nullptr; /* the captured bytes, link-layer header included */
    size_t size = 0;
    size_t originalSize = 0; /* the packet's length on the wire */
    std::string comment;     /* the first opt_comment of a pcapng packet */
    int fcsLength =
        -1; /* the interface's if_fcslen (pcap: the link type's FCS bits); -1: not said */
    /* With KeepBlocks: the packet's block as it is in the file (a pcap
     * record: its header, then the data), and its section. */
    const uint8_t *block = nullptr;
    size_t blockSize = 0;
    std::shared_ptr<const CaptureSection> section;
};

class CaptureReader {
  public:
    /* Reads `file`, which stays the caller's. */
    explicit CaptureReader(std::FILE *file) : input_(file) {}

    /* Reads the file header; false with error() when it is no capture. */
    bool Begin();
    enum class Result {
        Packet,
        End,
        Error
    };
    Result Read(Packet &packet);
    /* Gives each packet its block and section; called before Begin. */
    void KeepBlocks()
    {
        keepBlocks_ = true;
    }

    const std::string &error() const
    {
        return error_;
    }
    const char *format() const
    {
        return pcapng_ ? "pcapng" : "pcap";
    }
    /* Whether the file is gzip-compressed; its byte offsets in errors are
     * then those of the decompressed capture. */
    bool compressed() const
    {
        return input_.compressed();
    }

  private:
    struct Interface {
        uint32_t linkType;
        uint32_t snapLength;
        int64_t ticksPerSecond; /* 0: a power of two, see tsShift */
        int tsShift;
        int64_t offsetSeconds;
        int fcsLength; /* -1: not said */
    };

    bool Fill(size_t n, const char *what);
    bool FillMore(size_t n, const char *what);
    uint16_t U16(size_t at) const;
    uint32_t U32(size_t at) const;
    bool Fail(const std::string &message);
    int64_t Nanos(const Interface &interface, uint64_t ticks) const;

    bool BeginPcap();
    Result ReadPcap(Packet &packet);

    bool ReadSection();
    bool ReadInterface();
    Result ReadPcapng(Packet &packet);
    Result PacketBlock(uint32_t type, Packet &packet);
    void ReadOptions(size_t at, uint32_t blockType, Interface *interface, std::string *comment);
    void NewSection();
    void KeepBlock(Packet &packet);

    CaptureInput input_;
    std::vector<uint8_t> buffer_;
    uint64_t offset_ = 0; /* of buffer_[0] in the file */
    uint64_t packets_ = 0;
    bool pcapng_ = false;
    bool bigEndian_ = false;
    bool nanos_ = false; /* classic pcap: nanosecond times */
    uint32_t pcapLinkType_ = 0;
    int pcapFcsLength_ = -1;
    std::vector<Interface> interfaces_;
    uint64_t interfacesBefore_ = 0; /* described by the earlier sections */
    std::string error_;
    bool keepBlocks_ = false;
    std::shared_ptr<CaptureSection> section_; /* with keepBlocks_ */
};

/* "Ethernet" and the like for the link types met most, else nullptr. */
const char *LinkTypeName(uint32_t linkType);

}  // namespace capture

#endif

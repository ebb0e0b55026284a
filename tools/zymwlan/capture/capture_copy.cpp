#include "capture/capture_copy.h"

#include <algorithm>

#include "capture/pcapng_codes.h"

namespace capture {

using namespace pcapng;

namespace {

/* The classic pcap header: magic, version, zone, accuracy, snap length at
 * 16, link type at 20 (whose upper bits may give an FCS length); a record's
 * header: seconds, the fraction, captured and original lengths. */
const size_t kPcapRecordBytes = 16;
const uint32_t kPcapNanosMagic = 0xA1B23C4Du;
const uint32_t kPcapFcsPresent = 0x04000000u; /* the length in the top four bits */

uint32_t Word(const uint8_t *p, bool bigEndian)
{
    return bigEndian ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]
                     : (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
}

uint16_t Half(const uint8_t *p, bool bigEndian)
{
    return bigEndian ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[1] << 8 | p[0]);
}

/* The interface of a pcapng packet block: 0 in a simple packet block. */
uint32_t InterfaceOf(const uint8_t *block, bool bigEndian)
{
    uint32_t type = Word(block, bigEndian);
    if (type == kEnhancedPacketBlock)
        return Word(block + 8, bigEndian);
    if (type == kObsoletePacketBlock)
        return Half(block + 8, bigEndian);
    return 0;
}

}  // namespace

/* A block that describes packets, not one of them. */
bool CaptureCopy::AddHeader(const std::vector<uint8_t> &block)
{
    headers_++;
    return file_.Add(block.data(), block.size());
}

/* The section's header block with the length of the section not known (it
 * no longer holds what it held), or for a pcap one made from its header. */
bool CaptureCopy::BeginSection(const CaptureSection &section)
{
    interfaces_ = 0;
    if (section.pcapng) {
        std::vector<uint8_t> header = section.header;
        for (size_t i = 16; i < 24; i++)
            header[i] = 0xFF; /* -1 in either byte order */
        return AddHeader(header);
    }
    const uint8_t *h = section.header.data();
    bool big = section.bigEndian;
    block_.U32(kByteOrderMagic);
    block_.U16(1);
    block_.U16(0);
    block_.U32(0xFFFFFFFFu);
    block_.U32(0xFFFFFFFFu);
    block_.Option(kShbUserApplication, application_.data(), application_.size());
    if (!AddHeader(block_.Finish(kSectionBlock)))
        return false;
    uint32_t linkType = Word(h + 20, big);
    block_.U16((uint16_t)linkType);
    block_.U16(0);
    block_.U32(Word(h + 16, big));
    uint8_t resolution = Word(h, big) == kPcapNanosMagic ? 9 : 6;
    block_.Option(kIfTsResolution, &resolution, 1);
    if (linkType & kPcapFcsPresent) {
        uint8_t fcsLength = (uint8_t)((linkType >> 28) * 2); /* in 16-bit words */
        block_.Option(kIfFcsLength, &fcsLength, 1);
    }
    return AddHeader(block_.Finish(kInterfaceBlock));
}

/* A pcap record as an enhanced packet block of interface 0: the same ticks
 * of the resolution its interface block gives. */
bool CaptureCopy::WritePcapRecord(const CaptureSection &section, const Packet &packet)
{
    const uint8_t *r = packet.block;
    bool big = section.bigEndian;
    uint64_t perSecond = Word(section.header.data(), big) == kPcapNanosMagic ? 1000000000 : 1000000;
    uint64_t ticks = (uint64_t)Word(r, big) * perSecond + Word(r + 4, big);
    block_.U32(0);
    block_.U32((uint32_t)(ticks >> 32));
    block_.U32((uint32_t)ticks);
    block_.U32((uint32_t)packet.size);
    block_.U32(std::max<uint32_t>(Word(r + 12, big), (uint32_t)packet.size));
    block_.Bytes(packet.block + kPcapRecordBytes, packet.blockSize - kPcapRecordBytes);
    const std::vector<uint8_t> &whole = block_.Finish(kEnhancedPacketBlock);
    return file_.Add(whole.data(), whole.size());
}

bool CaptureCopy::Write(const Packet &packet)
{
    if (!packet.section || !packet.block)
        return false;
    const CaptureSection &section = *packet.section;
    if (packet.section != section_) {
        section_ = packet.section;
        if (!BeginSection(section))
            return false;
    }
    bool written;
    if (!section.pcapng) {
        written = WritePcapRecord(section, packet);
    } else {
        uint32_t interface = InterfaceOf(packet.block, section.bigEndian);
        for (; interfaces_ <= interface && interfaces_ < section.interfaces.size(); interfaces_++) {
            if (!AddHeader(section.interfaces[interfaces_]))
                return false;
        }
        written = file_.Add(packet.block, packet.blockSize);
    }
    return written;
}

bool CaptureCopy::Flush()
{
    return file_.Flush();
}

}  // namespace capture

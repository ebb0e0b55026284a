#include "capture/pcapng_writer.h"

#include <algorithm>

#include "capture/pcap.h"
#include "capture/pcapng_codes.h"

namespace capture {

using namespace pcapng;

namespace {

const uint8_t kEpbInbound[4] = {1, 0, 0, 0}; /* direction: inbound */

}  // namespace

/* The block built in block_, in one write. */
bool PcapngWriter::Emit(uint32_t type)
{
    const std::vector<uint8_t> &whole = block_.Finish(type);
    return file_.Add(whole.data(), whole.size());
}

bool PcapngWriter::Begin(const std::string &application, const std::string &interfaceDescription)
{
    block_.U32(kByteOrderMagic);
    block_.U16(1); /* version 1.0 */
    block_.U16(0);
    block_.U32(0xFFFFFFFFu); /* section length: not known */
    block_.U32(0xFFFFFFFFu);
    block_.Option(kShbUserApplication, application.data(), application.size());
    if (!Emit(kSectionBlock))
        return false;
    block_.U16((uint16_t)kPcapLinkTypeIeee80211);
    block_.U16(0);
    block_.U32(kPcapSnapLength);
    static const char kName[] = "zymwlan";
    block_.Option(kIfName, kName, sizeof kName - 1);
    block_.Option(kIfDescription, interfaceDescription.data(), interfaceDescription.size());
    const uint8_t nanoseconds = 9;
    block_.Option(kIfTsResolution, &nanoseconds, 1);
    return Emit(kInterfaceBlock);
}

bool PcapngWriter::Write(int64_t unixNanos, const uint8_t *frame, size_t size, size_t originalSize,
                         const std::string &comment)
{
    uint64_t ticks = unixNanos > 0 ? (uint64_t)unixNanos : 0;
    uint32_t kept = (uint32_t)std::min<size_t>(size, kPcapSnapLength);
    block_.U32(0); /* interface */
    block_.U32((uint32_t)(ticks >> 32));
    block_.U32((uint32_t)ticks);
    block_.U32(kept);
    block_.U32((uint32_t)std::min<size_t>(std::max(size, originalSize), UINT32_MAX));
    block_.Bytes(frame, kept);
    if (!comment.empty())
        block_.Option(kOptComment, comment.data(), comment.size());
    block_.Option(kEpbFlags, kEpbInbound, sizeof kEpbInbound);
    return Emit(kEnhancedPacketBlock);
}

bool PcapngWriter::Flush()
{
    return file_.Flush();
}

}  // namespace capture

/*
 * Serialises pcapng blocks into memory and passes each finished block to the RecordFile as one
 * record. Begin and Write append the fixed fields and options of a body to block_, and Emit frames
 * that body, hands it on and empties block_ for the next one. Begin must run before the first
 * Write: packets refer to the interface block it adds, and frames() subtracts its two blocks.
 */
#include "capture/pcapng_writer.h"

#include <algorithm>

#include "capture/pcap.h"
#include "capture/pcapng_codes.h"

namespace capture {

using namespace pcapng;

namespace {

const uint8_t kEpbInbound[4] = {1, 0, 0, 0}; /* direction: inbound */

void Put16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, (uint16_t)value);
    Put16(out, (uint16_t)(value >> 16));
}

void Pad4(std::vector<uint8_t> &out)
{
    while (out.size() % 4)
        out.push_back(0);
}

}  // namespace

void PcapngWriter::Option(uint16_t code, const void *value, size_t length)
{
    // The length field has 16 bits, so a longer value, such as a long comment, is cut to 65535
    // bytes.
    length = std::min<size_t>(length, 0xFFFF);
    Put16(block_, code);
    Put16(block_, (uint16_t)length);
    const uint8_t *bytes = (const uint8_t *)value;
    block_.insert(block_.end(), bytes, bytes + length);
    // The stored length leaves the padding out: the 7 bytes of "zymwlan" are followed by one zero,
    // but the length says 7.
    Pad4(block_);
}

/* The block around the body built in block_, in one write. */
bool PcapngWriter::Emit(uint32_t type)
{
    Put32(block_, 0); /* opt_endofopt */
    std::vector<uint8_t> whole;
    whole.reserve(block_.size() + 12);
    // The 12 bytes are the type and the two copies of the length, which stand at both ends of the
    // block.
    uint32_t length = (uint32_t)(block_.size() + 12);
    Put32(whole, type);
    Put32(whole, length);
    whole.insert(whole.end(), block_.begin(), block_.end());
    Put32(whole, length);
    block_.clear();
    return file_.Add(whole.data(), whole.size());
}

bool PcapngWriter::Begin(const std::string &application, const std::string &interfaceDescription)
{
    block_.clear();
    Put32(block_, kByteOrderMagic);
    Put16(block_, 1); /* version 1.0 */
    Put16(block_, 0);
    Put32(block_, 0xFFFFFFFFu); /* section length: not known */
    Put32(block_, 0xFFFFFFFFu);
    Option(kShbUserApplication, application.data(), application.size());
    if (!Emit(kSectionBlock))
        return false;
    Put16(block_, (uint16_t)kPcapLinkTypeIeee80211);
    Put16(block_, 0);
    Put32(block_, kPcapSnapLength);
    static const char kName[] = "zymwlan";
    Option(kIfName, kName, sizeof kName - 1);
    Option(kIfDescription, interfaceDescription.data(), interfaceDescription.size());
    // A resolution of 10^-9 seconds lets Write store unixNanos as the tick count without scaling.
    const uint8_t nanoseconds = 9;
    Option(kIfTsResolution, &nanoseconds, 1);
    return Emit(kInterfaceBlock);
}

bool PcapngWriter::Write(int64_t unixNanos, const uint8_t *frame, size_t size, size_t originalSize,
                         const std::string &comment)
{
    // Ticks are unsigned, so a time before 1970 is stored as 0.
    uint64_t ticks = unixNanos > 0 ? (uint64_t)unixNanos : 0;
    uint32_t kept = (uint32_t)std::min<size_t>(size, kPcapSnapLength);
    Put32(block_, 0); /* interface */
    Put32(block_, (uint32_t)(ticks >> 32));
    Put32(block_, (uint32_t)ticks);
    Put32(block_, kept);
    Put32(block_, (uint32_t)std::min<size_t>(std::max(size, originalSize), UINT32_MAX));
    if (kept)
        block_.insert(block_.end(), frame, frame + kept);
    // Options must start on a 4-byte boundary; the kept length above still counts only frame
    // bytes.
    Pad4(block_);
    if (!comment.empty())
        Option(kOptComment, comment.data(), comment.size());
    Option(kEpbFlags, kEpbInbound, sizeof kEpbInbound);
    return Emit(kEnhancedPacketBlock);
}

bool PcapngWriter::Flush()
{
    return file_.Flush();
}

}  // namespace capture

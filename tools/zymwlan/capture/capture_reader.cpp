#include "capture/capture_reader.h"

#include "capture/pcapng_codes.h"

#include <algorithm>
#include <limits>

namespace capture {

using namespace pcapng;

namespace {

// The magic number tells both the unit of the time stamps' fraction and, when it appears swapped,
// the file's byte order.
const uint32_t kPcapMicros = 0xA1B2C3D4u;
const uint32_t kPcapNanos = 0xA1B23C4Du;

uint32_t Swap32(uint32_t v)
{
    return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

// Rounds up to a multiple of four, as pcapng pads its fields: 5 becomes 8, and 8 stays 8.
size_t Pad4(size_t n)
{
    return (n + 3) & ~(size_t)3;
}

}  // namespace

const char *LinkTypeName(uint32_t linkType)
{
    static const struct {
        uint32_t type;
        const char *name;
    } kNames[] = {
        {0, "BSD loopback"},
        {1, "Ethernet"},
        {101, "raw IP"},
        {105, "IEEE 802.11"},
        {113, "Linux cooked"},
        {119, "802.11 with Prism header"},
        {127, "802.11 with radiotap header"},
        {163, "802.11 with AVS header"},
        {192, "802.11 with PPI header"},
        {195, "IEEE 802.15.4"},
        {201, "Bluetooth HCI H4 with direction"},
        {228, "IPv4"},
        {229, "IPv6"},
        {276, "Linux cooked v2"},
    };
    for (const auto &entry : kNames) {
        if (entry.type == linkType)
            return entry.name;
    }
    // Callers must be ready for null when the type isn't in the table.
    return nullptr;
}

// Returns false so that a caller can record the message and give up in one statement.
bool CaptureReader::Fail(const std::string &message)
{
    error_ = message;
    return false;
}

/* The next n bytes of the file in place of the buffer's.  False with
 * error() empty at the end of the file. */
bool CaptureReader::Fill(size_t n, const char *what)
{
    offset_ += buffer_.size();
    buffer_.clear();
    if (FillMore(n, what))
        return true;
    if (buffer_.empty() && input_.error().empty())
        error_.clear();
    return false;
}

/* n more bytes after the buffer's; a short read is a file cut short. */
bool CaptureReader::FillMore(size_t n, const char *what)
{
    size_t had = buffer_.size();
    buffer_.resize(had + n);
    size_t got = input_.Read(buffer_.data() + had, n);
    if (got == n)
        return true;
    buffer_.resize(had + got);
    if (!input_.error().empty())
        return Fail(input_.error() + " at byte " + std::to_string(offset_ + had + got) +
                    (input_.compressed() ? " of the decompressed capture" : ""));
    return Fail(std::string("the file is cut short in ") + what + " at byte " +
                std::to_string(offset_) + ": " + std::to_string(had + got) + " of " +
                std::to_string(had + n) + " bytes present");
}

// The index isn't checked here: callers first make sure that the buffer reaches past the field.
uint16_t CaptureReader::U16(size_t at) const
{
    const uint8_t *p = &buffer_[at];
    return bigEndian_ ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[0] | p[1] << 8);
}

uint32_t CaptureReader::U32(size_t at) const
{
    const uint8_t *p = &buffer_[at];
    // The top byte is widened before the shift, as it could otherwise reach the sign bit of an
    // int.
    uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
    return bigEndian_ ? Swap32(v) : v;
}

/* Time stamps are outside input too: the ticks, the resolution and the
 * offset are each a file's word, so every step is checked and a time beyond
 * the range of int64 nanoseconds is held at the end it passed. */
namespace {

const int64_t kNanosPerSecond = 1000000000;

/* Whole seconds and the nanoseconds under them; a resolution of 10^-n
 * (ticksPerSecond) or, when that is 0, of 2^-shift. */
void SplitTicks(uint64_t ticks, int64_t ticksPerSecond, int shift, uint64_t &seconds,
                uint64_t &nanos)
{
    if (ticksPerSecond) {
        uint64_t perSecond = (uint64_t)ticksPerSecond;
        seconds = ticks / perSecond;
        uint64_t fraction = ticks % perSecond;
        nanos = perSecond <= (uint64_t)kNanosPerSecond
                    ? fraction * ((uint64_t)kNanosPerSecond / perSecond)
                    : fraction / (perSecond / (uint64_t)kNanosPerSecond);
        return;
    }
    seconds = shift < 64 ? ticks >> shift : 0;
    uint64_t fraction = shift < 64 ? ticks & ((1ULL << shift) - 1) : ticks;
    /* fraction < 2^shift and 10^9 < 2^30: keep 34 bits so the product fits */
    int drop = shift > 34 ? shift - 34 : 0;
    fraction = drop < 64 ? fraction >> drop : 0;
    nanos = fraction * (uint64_t)kNanosPerSecond >> (shift - drop);
}

}  // namespace

int64_t CaptureReader::Nanos(const Interface &interface, uint64_t ticks) const
{
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    const int64_t kMin = std::numeric_limits<int64_t>::min();
    uint64_t seconds, nanos;
    SplitTicks(ticks, interface.ticksPerSecond, interface.tsShift, seconds, nanos);
    int64_t offset = interface.offsetSeconds, total;
    if (seconds <= (uint64_t)kMax) {
        if (__builtin_add_overflow((int64_t)seconds, offset, &total))
            return offset < 0 ? kMin : kMax;
    } else {
        /* only a negative offset brings such seconds back into range */
        uint64_t sum = seconds + (uint64_t)offset;
        if (offset >= 0 || sum > (uint64_t)kMax)
            return kMax;
        total = (int64_t)sum;
    }
    int64_t result;
    if (__builtin_mul_overflow(total, kNanosPerSecond, &result))
        return total < 0 ? kMin : kMax;
    if (__builtin_add_overflow(result, (int64_t)nanos, &result))
        return kMax;
    return result;
}

bool CaptureReader::Begin()
{
    if (!input_.Open())
        return Fail(input_.error());
    if (!Fill(4, "the file header"))
        return error_.empty() ? Fail("the file is empty") : false;
    bigEndian_ = false;
    uint32_t magic = U32(0);
    if (magic == kSectionBlock) {
        pcapng_ = true;
        if (!FillMore(4, "the section header block"))
            return false;
        return ReadSection();
    }
    if (magic == kPcapMicros || magic == kPcapNanos || Swap32(magic) == kPcapMicros ||
        Swap32(magic) == kPcapNanos)
        return BeginPcap();
    char text[16];
    std::snprintf(text, sizeof text, "%08x", (unsigned)Swap32(magic));
    return Fail(std::string("not a pcap or pcapng capture (it starts with bytes ") + text + ")");
}

CaptureReader::Result CaptureReader::Read(Packet &packet)
{
    if (!error_.empty())
        return Result::Error;
    packet.comment.clear();
    packet.fcsLength = -1;
    return pcapng_ ? ReadPcapng(packet) : ReadPcap(packet);
}

/* ---- classic pcap ---- */

bool CaptureReader::BeginPcap()
{
    uint32_t magic = U32(0);
    bigEndian_ = Swap32(magic) == kPcapMicros || Swap32(magic) == kPcapNanos;
    nanos_ = (bigEndian_ ? Swap32(magic) : magic) == kPcapNanos;
    if (!FillMore(20, "the pcap file header"))
        return false;
    if (U16(4) != 2)
        return Fail("pcap version " + std::to_string(U16(4)) + "." + std::to_string(U16(6)) +
                    " is not the 2.x that readers know");
    /* The upper bits may tell of an FCS: a flag (0x04000000) and, in the top
     * four bits, its length in 16-bit words. */
    pcapLinkType_ = U32(20) & 0xFFFF;
    pcapFcsLength_ = U32(20) & 0x04000000u ? (int)(U32(20) >> 28) * 2 : -1;
    NewSection();
    return true;
}

CaptureReader::Result CaptureReader::ReadPcap(Packet &packet)
{
    std::string what = "packet " + std::to_string(packets_ + 1);
    if (!Fill(16, what.c_str()))
        return error_.empty() ? Result::End : Result::Error;
    uint32_t captured = U32(8);
    if (captured > kMaxPacketBytes) {
        Fail(what + " at byte " + std::to_string(offset_) + " claims " + std::to_string(captured) +
             " bytes, more than the " + std::to_string(kMaxPacketBytes) + " a packet may have");
        return Result::Error;
    }
    if (!FillMore(captured, what.c_str()))
        return Result::Error;
    Interface interface = {pcapLinkType_, 0, nanos_ ? 1000000000 : 1000000, 0, 0, pcapFcsLength_};
    uint64_t fraction = U32(4);
    uint64_t ticks = (uint64_t)U32(0) * (uint64_t)interface.ticksPerSecond + fraction;
    packet.number = ++packets_;
    packet.hasTime = true;
    packet.unixNanos = Nanos(interface, ticks);
    packet.linkType = pcapLinkType_;
    packet.interface = 0;
    packet.data = buffer_.data() + 16;
    packet.size = captured;
    packet.originalSize = U32(12) > captured ? U32(12) : captured;
    packet.fcsLength = interface.fcsLength;
    KeepBlock(packet);
    return Result::Packet;
}

/* ---- pcapng ---- */

/* The buffer holds a section header block's type and length: the byte
 * order follows, then the rest of the block. */
bool CaptureReader::ReadSection()
{
    if (!FillMore(4, "the section header block"))
        return false;
    bigEndian_ = false;
    if (U32(8) != kByteOrderMagic) {
        bigEndian_ = true;
        if (U32(8) != kByteOrderMagic)
            return Fail("section header block at byte " + std::to_string(offset_) +
                        " has no byte-order magic");
    }
    uint32_t length = U32(4);
    if (length < 28 || length % 4 || length > kMaxBlockBytes)
        return Fail("section header block at byte " + std::to_string(offset_) +
                    " has a bad length " + std::to_string(length));
    if (!FillMore(length - 12, "the section header block"))
        return false;
    if (U32(length - 4) != length)
        return Fail("section header block at byte " + std::to_string(offset_) +
                    ": its two lengths differ");
    if (U16(12) != 1)
        return Fail("pcapng section version " + std::to_string(U16(12)) + "." +
                    std::to_string(U16(14)) + " is not the 1.x that readers know");
    interfacesBefore_ += interfaces_.size();
    interfaces_.clear();
    NewSection();
    return true;
}

/* Options from `at` to the block's trailing length; a damaged list is
 * refused.  Interface blocks give their time resolution and offset,
 * packet blocks their first comment. */
void CaptureReader::ReadOptions(size_t at, uint32_t blockType, Interface *interface,
                                std::string *comment)
{
    size_t end = buffer_.size() - 4;
    bool seenComment = false;
    while (at + 4 <= end) {
        uint16_t code = U16(at), length = U16(at + 2);
        if (code == kOptEnd)
            return;
        if (length > end - at - 4) {
            Fail("block of type " + std::to_string(blockType) + " at byte " +
                 std::to_string(offset_) + ": option " + std::to_string(code) +
                 " runs past the block");
            return;
        }
        const uint8_t *value = &buffer_[at + 4];
        if (comment && code == kOptComment && !seenComment) {
            comment->assign((const char *)value, length);
            seenComment = true;
        } else if (interface && code == kIfTsResolution && length == 1) {
            int exponent = value[0] & 0x7F;
            if (value[0] & 0x80) {
                interface->ticksPerSecond = 0;
                interface->tsShift = exponent;
            } else if (exponent <= 18) {
                int64_t ticks = 1;
                for (int i = 0; i < exponent; i++)
                    ticks *= 10;
                interface->ticksPerSecond = ticks;
            } else {
                Fail("interface " + std::to_string(interfaces_.size()) + ": time resolution 10^-" +
                     std::to_string(exponent) + " is beyond reason");
                return;
            }
        } else if (interface && code == kIfTsOffset && length == 8) {
            /* 64 bits in the section's byte order: the word first in the file
             * is the high one in big-endian sections. */
            uint64_t first = U32(at + 4), second = U32(at + 8);
            interface->offsetSeconds = (int64_t)(bigEndian_ ? first << 32 | second
                                                            : second << 32 | first);
        } else if (interface && code == kIfFcsLength && length == 1) {
            interface->fcsLength = value[0];
        }
        at += 4 + Pad4(length);
    }
}

bool CaptureReader::ReadInterface()
{
    if (buffer_.size() < 20)
        return Fail("interface description block at byte " + std::to_string(offset_) +
                    " is too short");
    Interface interface = {U16(8), U32(12), 1000000, 0, 0, -1};
    ReadOptions(16, kInterfaceBlock, &interface, nullptr);
    if (!error_.empty())
        return false;
    interfaces_.push_back(interface);
    if (section_)
        section_->interfaces.push_back(buffer_);
    return true;
}

CaptureReader::Result CaptureReader::ReadPcapng(Packet &packet)
{
    // Goes on through the blocks until one holds a packet, the file ends or something is damaged.
    for (;;) {
        if (!Fill(8, "a block header"))
            return error_.empty() ? Result::End : Result::Error;
        uint32_t type = U32(0);
        // Handled before the length is read, because a new section may change the byte order.
        if (type == kSectionBlock) {
            if (!ReadSection())
                return Result::Error;
            continue;
        }
        uint32_t length = U32(4);
        // Type and the two lengths alone take 12 bytes; less would make the subtraction of 8 below
        // leave no trailing length, or wrap.
        if (length < 12 || length % 4 || length > kMaxBlockBytes) {
            Fail("block of type " + std::to_string(type) + " at byte " + std::to_string(offset_) +
                 " has a bad length " + std::to_string(length));
            return Result::Error;
        }
        std::string what = type == kEnhancedPacketBlock || type == kSimplePacketBlock ||
                                   type == kObsoletePacketBlock
                               ? "packet " + std::to_string(packets_ + 1)
                               : "a block of type " + std::to_string(type);
        if (!FillMore(length - 8, what.c_str()))
            return Result::Error;
        // The repeated length confirms that the block ends where its header said.
        if (U32(length - 4) != length) {
            Fail("block of type " + std::to_string(type) + " at byte " + std::to_string(offset_) +
                 ": its two lengths differ");
            return Result::Error;
        }
        if (type == kInterfaceBlock) {
            if (!ReadInterface())
                return Result::Error;
        } else if (type == kEnhancedPacketBlock || type == kSimplePacketBlock ||
                   type == kObsoletePacketBlock) {
            return PacketBlock(type, packet);
        }
        /* name resolution, statistics, custom and other blocks: skipped */
    }
}

CaptureReader::Result CaptureReader::PacketBlock(uint32_t type, Packet &packet)
{
    std::string what = "packet " + std::to_string(packets_ + 1) + " at byte " +
                       std::to_string(offset_);
    size_t length = buffer_.size();
    uint32_t interfaceId, captured, original;
    size_t dataAt;
    uint64_t ticks = 0;
    if (type == kSimplePacketBlock) {
        if (length < 16)
            return Fail(what + " is too short"), Result::Error;
        interfaceId = 0;
        original = U32(8);
        dataAt = 12;
        captured = (uint32_t)std::min<size_t>(original, length - 16);
    } else {
        if (length < 32)
            return Fail(what + " is too short"), Result::Error;
        interfaceId = type == kEnhancedPacketBlock ? U32(8) : U16(8);
        ticks = (uint64_t)U32(12) << 32 | U32(16);
        captured = U32(20);
        original = U32(24);
        dataAt = 28;
        if (captured > length - 32)
            return Fail(what + " claims " + std::to_string(captured) +
                        " captured bytes; its block holds " + std::to_string(length - 32)),
                   Result::Error;
    }
    if (interfaceId >= interfaces_.size())
        return Fail(what + " names interface " + std::to_string(interfaceId) + "; its section " +
                    "describes " + std::to_string(interfaces_.size())),
               Result::Error;
    const Interface &interface = interfaces_[interfaceId];
    if (type == kSimplePacketBlock && interface.snapLength && captured > interface.snapLength)
        captured = interface.snapLength;
    if (captured > kMaxPacketBytes)
        return Fail(what + " claims " + std::to_string(captured) + " bytes, more than the " +
                    std::to_string(kMaxPacketBytes) + " a packet may have"),
               Result::Error;
    if (type != kSimplePacketBlock) {
        ReadOptions(dataAt + Pad4(captured), type, nullptr, &packet.comment);
        if (!error_.empty())
            return Result::Error;
    }
    packet.number = ++packets_;
    packet.hasTime = type != kSimplePacketBlock;
    packet.unixNanos = packet.hasTime ? Nanos(interface, ticks) : 0;
    packet.linkType = interface.linkType;
    packet.interface = interfacesBefore_ + interfaceId;
    packet.data = buffer_.data() + dataAt;
    packet.size = captured;
    packet.originalSize = original > captured ? original : captured;
    packet.fcsLength = interface.fcsLength;
    KeepBlock(packet);
    return Result::Packet;
}

/* The section begun by the header in the buffer, when blocks are kept;
 * packets read before hold on to theirs. */
void CaptureReader::NewSection()
{
    if (!keepBlocks_)
        return;
    section_ = std::make_shared<CaptureSection>();
    section_->pcapng = pcapng_;
    section_->bigEndian = bigEndian_;
    section_->header = buffer_;
}

void CaptureReader::KeepBlock(Packet &packet)
{
    if (!keepBlocks_)
        return;
    packet.block = buffer_.data();
    packet.blockSize = buffer_.size();
    packet.section = section_;
}

}  // namespace capture

#include "replay/recording.h"

#include <cstring>

namespace zymsim {

namespace {

const uint32_t kSectionHeader = 0x0A0D0D0Au;
const uint32_t kInterfaceBlock = 1u;
const uint32_t kEnhancedPacket = 6u;
const uint32_t kByteOrderMagic = 0x1A2B3C4Du;
const uint16_t kLinkIeee80211 = 105;
const uint16_t kLinkUser0 = 147;
const uint32_t kRecordHeaderSize = 16u;
/* More than any in or out buffer that the library offers: a larger size is
 * no recording of it (and would only ask for memory). */
const uint32_t kMaxExchangeBytes = 16u << 20;

uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint16_t Le16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

std::string At(size_t offset, const std::string &what)
{
    return "block at offset " + std::to_string(offset) + ": " + what;
}

/* The shb_userappl option of a section header's options. */
std::string ApplicationOption(const uint8_t *options, size_t length)
{
    size_t at = 0;
    while (at + 4 <= length) {
        uint16_t code = Le16(options + at), size = Le16(options + at + 2);
        if (code == 0 || at + 4 + size > length)
            break;
        if (code == 4)
            return std::string((const char *)options + at + 4, size);
        at += 4 + ((size + 3u) & ~3u);
    }
    return std::string();
}

struct Reader {
    Recording *out;
    std::vector<uint16_t> linkTypes;

    bool Packet(const uint8_t *block, uint32_t length, size_t offset, std::string *error)
    {
        if (length < 32)
            return *error = At(offset, "a packet block shorter than 32 bytes"), false;
        uint32_t interfaceId = Le32(block + 8);
        uint64_t time = (uint64_t)Le32(block + 12) << 32 | Le32(block + 16);
        uint32_t captured = Le32(block + 20);
        if (captured > length - 32)
            return *error = At(offset, "the packet's length runs past its block"), false;
        if (interfaceId >= linkTypes.size())
            return *error = At(offset, "a packet on an interface not described"), false;
        const uint8_t *data = block + 28;
        if (linkTypes[interfaceId] == kLinkIeee80211) {
            out->frames.push_back(RecordedFrame{time, std::vector<uint8_t>(data, data + captured)});
            return true;
        }
        if (linkTypes[interfaceId] != kLinkUser0)
            return true;
        return Dialogue(data, captured, time, offset, error);
    }

    bool Dialogue(const uint8_t *data, uint32_t length, uint64_t time, size_t offset,
                  std::string *error)
    {
        if (length < kRecordHeaderSize)
            return *error = At(offset, "a dialogue record shorter than its header"), false;
        if (data[0] != 1)
            return *error = At(offset, "a dialogue record of format version " +
                                           std::to_string(data[0]) + " (this reader knows 1)"),
                   false;
        uint16_t headerLength = Le16(data + 2);
        uint32_t bodyLength = Le32(data + 12);
        if (headerLength < kRecordHeaderSize || headerLength > length ||
            bodyLength > length - headerLength)
            return *error = At(offset, "a dialogue record whose lengths do not fit it"), false;
        DialogueRecord record{
            time, data[1], Le32(data + 4), Le32(data + 8),
            std::vector<uint8_t>(data + headerLength, data + headerLength + bodyLength)};
        if (record.kind == kRecordDrops && bodyLength >= 8)
            out->dropped = (uint64_t)Le32(record.body.data() + 4) << 32 | Le32(record.body.data());
        out->records.push_back(std::move(record));
        return true;
    }

    bool Block(const uint8_t *block, uint32_t type, uint32_t length, size_t offset,
               std::string *error)
    {
        if (type == kSectionHeader) {
            if (offset != 0)
                return *error = At(offset, "a second section (one is written)"), false;
            if (length < 28)
                return *error = At(offset, "a section header shorter than 28 bytes"), false;
            out->application = ApplicationOption(block + 24, length - 28);
            return true;
        }
        if (offset == 0)
            return *error = "not a pcapng file: it does not begin with a section header", false;
        if (type == kInterfaceBlock) {
            if (length < 20)
                return *error = At(offset, "an interface block shorter than 20 bytes"), false;
            linkTypes.push_back(Le16(block + 8));
            return true;
        }
        if (type == kEnhancedPacket)
            return Packet(block, length, offset, error);
        return true; /* other blocks are skipped */
    }
};

}  // namespace

bool ReadRecording(const uint8_t *data, size_t size, Recording *out, std::string *error)
{
    *out = Recording();
    if (size < 12 || Le32(data) != kSectionHeader)
        return *error = "not a pcapng file: it does not begin with a section header", false;
    if (Le32(data + 8) != kByteOrderMagic)
        return *error = "a pcapng file in big-endian order (recordings are little-endian)", false;
    Reader reader{out, {}};
    size_t offset = 0;
    while (offset < size) {
        if (size - offset < 12) {
            out->truncatedAt = offset;
            break;
        }
        const uint8_t *block = data + offset;
        uint32_t type = Le32(block), length = Le32(block + 4);
        if (length < 12 || length % 4 != 0)
            return *error = At(offset, "length " + std::to_string(length) +
                                           " (a block length is a multiple of 4, at least 12)"),
                   false;
        if (length > size - offset) {
            out->truncatedAt = offset;
            break;
        }
        if (Le32(block + length - 4) != length)
            return *error = At(offset, "the length at its end differs from the one at its start"),
                   false;
        if (!reader.Block(block, type, length, offset, error))
            return false;
        offset += length;
    }
    return true;
}

static void Guid(const uint8_t *p, uint8_t out[16])
{
    memcpy(out, p, 16);
}

static std::vector<uint8_t> Restored(const uint8_t *p, uint32_t recorded, uint32_t size)
{
    std::vector<uint8_t> bytes(p, p + recorded);
    if (size > recorded)
        bytes.resize(size, 0);
    return bytes;
}

bool ParseControl(const DialogueRecord &record, ControlRecord *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    std::string where = "record " + std::to_string(record.sequence) + ": ";
    if (record.kind != kRecordControl || b.size() < 44)
        return *error = where + "not a whole WlanIhvControl record", false;
    Guid(b.data(), out->interfaceGuid);
    out->type = Le32(&b[16]);
    out->inSize = Le32(&b[20]);
    out->outSize = Le32(&b[24]);
    out->result = Le32(&b[28]);
    out->returned = Le32(&b[32]);
    uint32_t requestLength = Le32(&b[36]), replyLength = Le32(&b[40]);
    if (out->inSize > kMaxExchangeBytes || out->outSize > kMaxExchangeBytes)
        return *error = where + "an in or out size over " + std::to_string(kMaxExchangeBytes) +
                        " bytes",
               false;
    if (requestLength > b.size() - 44 || replyLength > b.size() - 44 - requestLength ||
        requestLength > out->inSize || replyLength > out->outSize)
        return *error = where + "request and reply lengths that do not fit the record", false;
    out->request = Restored(&b[44], requestLength, out->inSize);
    out->reply = Restored(&b[44] + requestLength, replyLength, out->outSize);
    return true;
}

bool ParseNotification(const DialogueRecord &record, NotificationRecord *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    std::string where = "record " + std::to_string(record.sequence) + ": ";
    if (record.kind != kRecordNotification || b.size() < 28)
        return *error = where + "not a whole notification record", false;
    Guid(b.data(), out->interfaceGuid);
    out->source = Le32(&b[16]);
    out->code = Le32(&b[20]);
    out->dataSize = Le32(&b[24]);
    if (out->dataSize > b.size() - 28)
        return *error = where + "notification data longer than the record", false;
    out->data.assign(b.begin() + 28, b.begin() + 28 + out->dataSize);
    return true;
}

}  // namespace zymsim

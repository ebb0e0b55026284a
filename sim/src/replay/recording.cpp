#include "replay/recording.h"

#include <cstring>
#include <set>

namespace zymsim {

namespace {

using namespace zymrec;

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
        if (code == kOptionEnd || at + 4 + size > length)
            break;
        if (code == kOptionUserApplication)
            return std::string((const char *)options + at + 4, size);
        at += 4 + Padded4(size);
    }
    return std::string();
}

struct Reader {
    Recording *out;
    // Indexed by interface number, which is the order of the interface blocks. A link type that is
    // not read gets its entry too, or the numbers after it would shift.
    std::vector<uint16_t> linkTypes;

    bool Packet(const uint8_t *block, uint32_t length, size_t offset, std::string *error)
    {
        if (length < kPacketMinSize)
            return *error = At(offset, "a packet block shorter than 32 bytes"), false;
        uint32_t interfaceId = Le32(block + kPacketInterface);
        uint64_t time = (uint64_t)Le32(block + kPacketTimeHigh) << 32 |
                        Le32(block + kPacketTimeLow);
        uint32_t captured = Le32(block + kPacketCaptured);
        if (captured > length - kPacketMinSize)
            return *error = At(offset, "the packet's length runs past its block"), false;
        if (interfaceId >= linkTypes.size())
            return *error = At(offset, "a packet on an interface not described"), false;
        if (!OptionsFit(block + kPacketHeaderSize + Padded4(captured),
                        block + length - kBlockTrailerSize))
            return *error = At(offset, "options after the packet that do not fit its block "
                                       "(a damaged packet length)"),
                   false;
        const uint8_t *data = block + kPacketHeaderSize;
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
        if (data[kRecordVersionAt] != kRecordVersion)
            return *error = At(offset, "a dialogue record of format version " +
                                           std::to_string(data[kRecordVersionAt]) +
                                           " (this reader knows 1)"),
                   false;
        if (!RecordLengthsFit(data, length))
            return *error = At(offset, "a dialogue record whose lengths do not fit it"), false;
        uint16_t headerLength = Le16(data + kRecordHeaderLengthAt);
        uint32_t bodyLength = length - headerLength;
        DialogueRecord record{
            time, data[kRecordKindAt], Le32(data + kRecordSequenceAt), Le32(data + kRecordThreadAt),
            std::vector<uint8_t>(data + headerLength, data + headerLength + bodyLength)};
        if (record.kind == kRecordDrops && bodyLength >= kDropsSize)
            out->dropped = (uint64_t)Le32(record.body.data() + 4) << 32 | Le32(record.body.data());
        out->records.push_back(std::move(record));
        return true;
    }

    bool Block(const uint8_t *block, uint32_t type, uint32_t length, size_t offset,
               std::string *error)
    {
        if (type == kBlockSectionHeader) {
            if (offset != 0)
                return *error = At(offset, "a second section (one is written)"), false;
            if (length < kSectionHeaderMinSize)
                return *error = At(offset, "a section header shorter than 28 bytes"), false;
            out->application = ApplicationOption(block + 24, length - kSectionHeaderMinSize);
            return true;
        }
        if (offset == 0)
            return *error = "not a pcapng file: it does not begin with a section header", false;
        if (type == kBlockInterface) {
            if (length < kInterfaceMinSize)
                return *error = At(offset, "an interface block shorter than 20 bytes"), false;
            linkTypes.push_back(Le16(block + 8));
            return true;
        }
        if (type == kBlockEnhancedPacket)
            return Packet(block, length, offset, error);
        return true; /* other blocks are skipped */
    }

    /* The `left` bytes at the end of the file, from a block whose length
     * reaches past it or cannot be read: a last block that a crash cut
     * short only if it is a packet block whose every field present agrees
     * with it.  A damaged length or an early block cut is refused. */
    bool CutShort(const uint8_t *block, size_t left, size_t offset, std::string *error) const
    {
        std::string cut = "runs past the end of the file (" + std::to_string(left) + " bytes left)";
        if (offset == 0)
            return *error = "the section header " + cut, false;
        if (linkTypes.size() < 2) /* a recording describes its two interfaces first */
            return *error = At(offset, "a block before the interfaces are described " + cut), false;
        if (left >= 4 && Le32(block) != kBlockEnhancedPacket)
            return *error = At(offset, "a block that is no packet block " + cut), false;
        if (left < 8)
            return true;
        uint32_t length = Le32(block + 4);
        uint32_t captured = left >= kPacketCaptured + 4 ? Le32(block + kPacketCaptured) : 0;
        if (left >= kPacketCaptured + 4 && length != PacketBlockSize(captured))
            return *error = At(offset, "length " + std::to_string(length) + " " + cut +
                                           ", and its packet of " + std::to_string(captured) +
                                           " bytes would not fill it: a damaged length"),
                   false;
        if (left >= kPacketInterface + 4 && Le32(block + kPacketInterface) >= linkTypes.size())
            return *error = At(offset, "a packet on an interface not described"), false;
        if (left >= kPacketHeaderSize && Le32(block + kPacketOriginal) != captured)
            return *error = At(offset, "a packet cut short whose lengths differ"), false;
        const uint8_t *record = block + kPacketHeaderSize;
        bool dialogue = left >= kPacketInterface + 4 &&
                        linkTypes[Le32(block + kPacketInterface)] == kLinkUser0;
        if (dialogue && left >= kPacketHeaderSize + kRecordHeaderSize &&
            (record[kRecordVersionAt] != kRecordVersion ||
             Le16(record + kRecordHeaderLengthAt) < kRecordHeaderSize ||
             (uint64_t)Le16(record + kRecordHeaderLengthAt) + Le32(record + kRecordBodyLengthAt) !=
                 captured))
            return *error = At(offset, "a dialogue record cut short whose lengths do not fit it"),
                   false;
        return true;
    }

    /* pcapng options from `at` to `end`: each one's length within them. */
    static bool OptionsFit(const uint8_t *at, const uint8_t *end)
    {
        while (end - at >= 4) {
            uint16_t code = Le16(at), size = Le16(at + 2);
            if (code == kOptionEnd)
                return true;
            if ((size_t)(end - at - 4) < Padded4(size))
                return false;
            at += 4 + Padded4(size);
        }
        return at == end;
    }
};

}  // namespace

bool ReadRecording(const uint8_t *data, size_t size, Recording *out, std::string *error)
{
    *out = Recording();
    if (size < kBlockMinSize || Le32(data) != kBlockSectionHeader)
        return *error = "not a pcapng file: it does not begin with a section header", false;
    if (Le32(data + 8) != kByteOrderMagic)
        return *error = "a pcapng file in big-endian order (recordings are little-endian)", false;
    Reader reader{out, {}};
    size_t offset = 0;
    while (offset < size) {
        const uint8_t *block = data + offset;
        size_t left = size - offset;
        uint32_t length = left >= 8 ? Le32(block + 4) : 0;
        if (left >= 8 && (length < kBlockMinSize || length % 4 != 0))
            return *error = At(offset, "length " + std::to_string(length) +
                                           " (a block length is a multiple of 4, at least 12)"),
                   false;
        if (left < 8 || length > left) {
            if (!reader.CutShort(block, left, offset, error))
                return false;
            out->truncatedAt = offset;
            break;
        }
        uint32_t type = Le32(block);
        if (Le32(block + length - kBlockTrailerSize) != length)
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

// Puts back the trailing zeros that a record leaves out: 12 bytes recorded of a 16-byte buffer
// come back with 4 zeros behind them. It never shortens, so callers first refuse a recorded length
// above the size.
static std::vector<uint8_t> Restored(const uint8_t *p, uint32_t recorded, uint32_t size)
{
    std::vector<uint8_t> bytes(p, p + recorded);
    if (size > recorded)
        bytes.resize(size, 0);
    return bytes;
}

bool ParseControlFields(const DialogueRecord &record, ControlFields *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    std::string where = "record " + std::to_string(record.sequence) + ": ";
    if (record.kind != kRecordControl || b.size() < kControlFixedSize)
        return *error = where + "not a whole WlanIhvControl record", false;
    bool fit = ReadControlFields(b.data(), b.size(), out);
    if (out->inSize > kMaxExchangeBytes || out->outSize > kMaxExchangeBytes)
        return *error = where + "an in or out size over " + std::to_string(kMaxExchangeBytes) +
                        " bytes",
               false;
    if (!fit)
        return *error = where + "request and reply lengths that do not fit the record", false;
    return true;
}

bool ParseControl(const DialogueRecord &record, ControlRecord *out, std::string *error)
{
    ControlFields fields;
    if (!ParseControlFields(record, &fields, error))
        return false;
    const std::vector<uint8_t> &b = record.body;
    Guid(b.data() + kControlGuid, out->interfaceGuid);
    out->type = fields.type;
    out->inSize = fields.inSize;
    out->outSize = fields.outSize;
    out->result = fields.result;
    out->returned = fields.returned;
    const uint8_t *request = b.data() + kControlFixedSize;
    out->request = Restored(request, fields.requestLength, fields.inSize);
    out->reply = Restored(request + fields.requestLength, fields.replyLength, fields.outSize);
    return true;
}

bool ParseNotification(const DialogueRecord &record, NotificationRecord *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    std::string where = "record " + std::to_string(record.sequence) + ": ";
    if (record.kind != kRecordNotification || b.size() < kNotificationFixedSize)
        return *error = where + "not a whole notification record", false;
    Guid(b.data(), out->interfaceGuid);
    out->source = Le32(&b[kNotificationSource]);
    out->code = Le32(&b[kNotificationCode]);
    out->dataSize = Le32(&b[kNotificationDataSize]);
    if (out->dataSize > b.size() - kNotificationFixedSize)
        return *error = where + "notification data longer than the record", false;
    const uint8_t *data = b.data() + kNotificationFixedSize;
    out->data.assign(data, data + out->dataSize);
    return true;
}

namespace {

std::string Where(const DialogueRecord &record)
{
    return "record " + std::to_string(record.sequence) + ": ";
}

uint64_t Pointer(const uint8_t *p, uint32_t size)
{
    uint64_t low = Le32(p);
    return size == 8 ? low | (uint64_t)Le32(p + 4) << 32 : low;
}

/* The offset inside `size` bytes that a pointer into the buffer at `base`
 * names, or `size` when it names none. */
size_t OffsetOf(uint64_t pointer, uint64_t base, size_t size)
{
    // The first test keeps the subtraction from wrapping. With base 0x1000 and size 0x200, pointer
    // 0x1010 gives 16, while 0x1200 is one past the end and gives 512, the size itself, meaning
    // none.
    return pointer >= base && pointer - base < size ? (size_t)(pointer - base) : size;
}

/* The adapter record's fields as the platform's structure lays them out:
 * an 8-byte head, then pointers (the next record, the name, four lists and
 * three strings), the physical address and its length. */
struct AdapterLayout {
    // The pointer's width in the recorded process, 4 or 8, not in this one. With 4 the name is at
    // 12, the address at 44, its length at 52 and the part read ends at 56; with 8 these are 16,
    // 80, 88 and 92.
    uint32_t pointer;
    size_t next() const
    {
        return 8;
    }
    size_t name() const
    {
        return 8 + pointer;
    }
    size_t address() const
    {
        return 8 + 9 * size_t(pointer);
    }
    size_t addressLength() const
    {
        return address() + 8;
    }
    size_t size() const
    {
        return addressLength() + 4;
    }
};

void WalkAdapters(const std::vector<uint8_t> &list, uint64_t base, AdapterLayout layout,
                  std::vector<AdapterRecord> *out)
{
    std::set<size_t> walked; /* a link back to one of these ends the walk */
    for (size_t at = 0; walked.insert(at).second;) {
        // A link that leaves the buffer arrives here as list.size(), so this test ends the walk
        // for it as well as for a record cut off by the buffer's end.
        if (at >= list.size() || list.size() - at < layout.size())
            return;
        const uint8_t *record = &list[at];
        size_t name = OffsetOf(Pointer(record + layout.name(), layout.pointer), base, list.size());
        // The name's terminator must lie inside the buffer too; without one the adapter is left
        // out.
        const void *end = name < list.size() ? std::memchr(&list[name], 0, list.size() - name)
                                             : nullptr;
        uint32_t length = Le32(record + layout.addressLength());
        // The address field has room for 8 bytes, so a greater length would copy the fields behind
        // it. A record that fails here is skipped, but its link is still followed.
        if (end && length <= 8) {
            AdapterRecord adapter;
            adapter.name.assign((const char *)&list[name], (const char *)end);
            adapter.physicalAddress.assign(record + layout.address(),
                                           record + layout.address() + length);
            out->push_back(std::move(adapter));
        }
        uint64_t next = Pointer(record + layout.next(), layout.pointer);
        if (!next)
            return;
        at = OffsetOf(next, base, list.size());
    }
}

}  // namespace

bool ParseDeviceCall(const DialogueRecord &record, DeviceCallRecord *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    if ((record.kind != kRecordDeviceListOpen && record.kind != kRecordDeviceEnum) ||
        b.size() < kDeviceCallSize)
        return *error = Where(record) + "not a whole device-list record", false;
    out->word = Le32(&b[0]);
    out->succeeded = Le32(&b[4]) != 0;
    out->error = Le32(&b[8]);
    return true;
}

bool ParseDeviceProperty(const DialogueRecord &record, PropertyRecord *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    if (record.kind != kRecordDeviceProperty || b.size() < kPropertyFixedSize)
        return *error = Where(record) + "not a whole device property record", false;
    Guid(b.data(), out->fmtid);
    out->pid = Le32(&b[kPropertyPid]);
    out->succeeded = Le32(&b[kPropertySucceeded]) != 0;
    out->error = Le32(&b[kPropertyError]);
    out->type = Le32(&b[kPropertyType]);
    out->required = Le32(&b[kPropertyRequired]);
    uint32_t length = Le32(&b[kPropertyValueLength]);
    if (length > b.size() - kPropertyFixedSize)
        return *error = Where(record) + "a property value longer than the record", false;
    const uint8_t *value = b.data() + kPropertyFixedSize;
    out->value.assign(value, value + length);
    return true;
}

bool ParseAdapterList(const DialogueRecord &record, bool *succeeded,
                      std::vector<AdapterRecord> *out, std::string *error)
{
    const std::vector<uint8_t> &b = record.body;
    if (record.kind != kRecordAdapterList || b.size() < kAdapterFixedSize)
        return *error = Where(record) + "not a whole adapter list record", false;
    uint32_t result = Le32(&b[kAdapterResult]), offered = Le32(&b[kAdapterOffered]);
    uint32_t pointer = Le32(&b[kAdapterPointerSize]), length = Le32(&b[kAdapterBufferLength]);
    uint64_t base = Le32(&b[kAdapterBase]) | (uint64_t)Le32(&b[kAdapterBase + 4]) << 32;
    if (pointer != 4 && pointer != 8)
        return *error = Where(record) + "a pointer size of " + std::to_string(pointer), false;
    if (offered > kMaxExchangeBytes)
        return *error = Where(record) + "a buffer over " + std::to_string(kMaxExchangeBytes) +
                        " bytes",
               false;
    if (length > b.size() - kAdapterFixedSize || length > offered)
        return *error = Where(record) + "a buffer length that does not fit the record", false;
    *succeeded = result == 0;
    out->clear();
    if (*succeeded)
        WalkAdapters(Restored(b.data() + kAdapterFixedSize, length, offered), base,
                     AdapterLayout{pointer}, out);
    return true;
}

}  // namespace zymsim

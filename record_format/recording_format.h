/* The recording file (docs/recording.md): one little-endian pcapng section,
 * interface 0 the 802.11 frames received, interface 1 the driver dialogue,
 * one dialogue record in each of its packets.  The library's writer and every
 * reader take the format's numbers and rules from here; the SDK's Wireshark
 * dissector states the same table (a test compares the two). */
#ifndef ZYM_RECORDING_FORMAT_H
#define ZYM_RECORDING_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace zymrec {

/* pcapng blocks: type (4), length (4), the body, the length again (4). */
constexpr uint32_t kBlockSectionHeader = 0x0A0D0D0Au;
constexpr uint32_t kBlockInterface = 1u;
constexpr uint32_t kBlockEnhancedPacket = 6u;
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4Du;
constexpr uint32_t kBlockLengthAt = 4u;
constexpr uint32_t kBlockMinSize = 12u;
constexpr uint32_t kBlockTrailerSize = 4u;
constexpr uint32_t kSectionHeaderMinSize = 28u; /* options from 24 */
constexpr uint32_t kInterfaceMinSize = 20u;     /* link type at 8, options from 16 */

/* An enhanced packet block: interface (8), time high and low words (12,
 * 16), captured and original lengths (20, 24), the data from 28. */
constexpr uint32_t kPacketInterface = 8u;
constexpr uint32_t kPacketTimeHigh = 12u;
constexpr uint32_t kPacketTimeLow = 16u;
constexpr uint32_t kPacketCaptured = 20u;
constexpr uint32_t kPacketOriginal = 24u;
constexpr uint32_t kPacketHeaderSize = 28u;
constexpr uint32_t kPacketMinSize = kPacketHeaderSize + kBlockTrailerSize;

/* Options: code (2), length (2), the value padded to 4. */
constexpr uint16_t kOptionEnd = 0;
constexpr uint16_t kOptionIfName = 2;
constexpr uint16_t kOptionUserApplication = 4; /* shb_userappl */

constexpr uint16_t kLinkIeee80211 = 105;
constexpr uint16_t kLinkUser0 = 147;
constexpr uint32_t kInterfaceFrames = 0u;
constexpr uint32_t kInterfaceDialogue = 1u;
constexpr const char kFramesInterfaceName[] = "802.11 management frames received";
constexpr const char kDialogueInterfaceName[] = "zymwlanapi driver dialogue";

constexpr uint32_t Padded4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

/* The length of a packet block of `dataLength` bytes and no options. */
constexpr uint64_t PacketBlockSize(uint64_t dataLength)
{
    return kPacketHeaderSize + ((dataLength + 3u) & ~(uint64_t)3u) + kBlockTrailerSize;
}

/* A dialogue record's header; the body starts at its header length. */
constexpr uint8_t kRecordVersion = 1;
constexpr uint32_t kRecordVersionAt = 0u;
constexpr uint32_t kRecordKindAt = 1u;
constexpr uint32_t kRecordHeaderLengthAt = 2u; /* 16 bits */
constexpr uint32_t kRecordSequenceAt = 4u;
constexpr uint32_t kRecordThreadAt = 8u;
constexpr uint32_t kRecordBodyLengthAt = 12u;
constexpr uint32_t kRecordHeaderSize = 16u;
static_assert(kRecordBodyLengthAt + 4 == kRecordHeaderSize, "the header ends with the body length");

enum RecordKind : uint8_t {
    kRecordControl = 1,
    kRecordNotification = 2,
    kRecordClientOpen = 3,
    kRecordDeviceListOpen = 4,
    kRecordDeviceEnum = 5,
    kRecordDeviceProperty = 6,
    kRecordAdapterList = 7,
    kRecordDrops = 8
};

struct RecordKindName {
    uint8_t kind;
    const char *name;
};

constexpr RecordKindName kRecordKindNames[] = {
    {kRecordControl, "WlanIhvControl"},
    {kRecordNotification, "notification"},
    {kRecordClientOpen, "WlanOpenHandle"},
    {kRecordDeviceListOpen, "SetupDiGetClassDevs"},
    {kRecordDeviceEnum, "SetupDiEnumDeviceInfo"},
    {kRecordDeviceProperty, "SetupDiGetDeviceProperty"},
    {kRecordAdapterList, "GetAdaptersAddresses"},
    {kRecordDrops, "records dropped"},
};

/* Kind 1, WlanIhvControl: these words, then the request and the reply, each
 * without its trailing zeros (a reader restores them up to the in and out
 * sizes). */
constexpr uint32_t kControlGuid = 0u;
constexpr uint32_t kControlType = 16u; /* 0 service, 1 driver */
constexpr uint32_t kControlInSize = 20u;
constexpr uint32_t kControlOutSize = 24u;
constexpr uint32_t kControlResult = 28u;
constexpr uint32_t kControlReturned = 32u;
constexpr uint32_t kControlRequestLength = 36u;
constexpr uint32_t kControlReplyLength = 40u;
constexpr uint32_t kControlFixedSize = 44u;
static_assert(kControlType == kControlGuid + 16, "a GUID is 16 bytes");
static_assert(kControlReplyLength + 4 == kControlFixedSize, "seven words after the GUID");

constexpr uint32_t kControlService = 0u;
constexpr uint32_t kControlDriver = 1u;

/* Kind 2: interface GUID, source, code, data size, the data. */
constexpr uint32_t kNotificationSource = 16u;
constexpr uint32_t kNotificationCode = 20u;
constexpr uint32_t kNotificationDataSize = 24u;
constexpr uint32_t kNotificationFixedSize = 28u;

/* Kinds 4 and 5: the flags or member index, succeeded, last error. */
constexpr uint32_t kDeviceCallSize = 12u;

/* Kind 6: fmtid GUID, pid, succeeded, last error, type, required size,
 * buffer size, value length, the value. */
constexpr uint32_t kPropertyPid = 16u;
constexpr uint32_t kPropertySucceeded = 20u;
constexpr uint32_t kPropertyError = 24u;
constexpr uint32_t kPropertyType = 28u;
constexpr uint32_t kPropertyRequired = 32u;
constexpr uint32_t kPropertyValueLength = 40u;
constexpr uint32_t kPropertyFixedSize = 44u;
constexpr uint32_t kPropertyKeySize = 20u; /* fmtid and pid */

/* Kind 7: result, room offered, room reported, pointer size, the buffer's
 * address (8), buffer length recorded, the buffer. */
constexpr uint32_t kAdapterResult = 0u;
constexpr uint32_t kAdapterOffered = 4u;
constexpr uint32_t kAdapterPointerSize = 12u;
constexpr uint32_t kAdapterBase = 16u;
constexpr uint32_t kAdapterBufferLength = 24u;
constexpr uint32_t kAdapterFixedSize = 28u;

/* Kind 8: a 64-bit count. */
constexpr uint32_t kDropsSize = 8u;

/* More than any in or out buffer that the library offers: a larger size is
 * no recording of it (and would only ask for memory). */
constexpr uint32_t kMaxExchangeBytes = 16u << 20;

static inline uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static inline uint16_t Le16(const uint8_t *p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

/* Whether `length` bytes at `record` hold a dialogue record of this format
 * whose header and body lengths fill them exactly. */
static inline bool RecordLengthsFit(const uint8_t *record, uint32_t length)
{
    if (length < kRecordHeaderSize)
        return false;
    uint16_t header = Le16(record + kRecordHeaderLengthAt);
    return header >= kRecordHeaderSize && header <= length &&
           Le32(record + kRecordBodyLengthAt) == length - header;
}

/* The words of a WlanIhvControl record. */
struct ControlFields {
    uint32_t type, inSize, outSize, result, returned, requestLength, replyLength;
};

/* Reads the words of a control body of `size` bytes; false when they do not
 * fit it: a size over the cap, or recorded bytes past the body or past the
 * in or out size. */
static inline bool ReadControlFields(const uint8_t *body, size_t size, ControlFields *out)
{
    if (size < kControlFixedSize)
        return false;
    *out = ControlFields{Le32(body + kControlType),       Le32(body + kControlInSize),
                         Le32(body + kControlOutSize),    Le32(body + kControlResult),
                         Le32(body + kControlReturned),   Le32(body + kControlRequestLength),
                         Le32(body + kControlReplyLength)};
    size_t rest = size - kControlFixedSize;
    return out->inSize <= kMaxExchangeBytes && out->outSize <= kMaxExchangeBytes &&
           out->requestLength <= rest && out->replyLength <= rest - out->requestLength &&
           out->requestLength <= out->inSize && out->replyLength <= out->outSize;
}

}  // namespace zymrec

#endif

/* The layout of a recording (docs/recording.md): pcapng blocks, and the
 * dialogue records carried by interface 1. */
#ifndef ZYMWLAN_RECORD_FORMAT_H
#define ZYMWLAN_RECORD_FORMAT_H

#include <stdint.h>

enum : uint32_t {
    kBlockSectionHeader = 0x0A0D0D0Au,
    kBlockInterface = 1u,
    kBlockEnhancedPacket = 6u,
    kByteOrderMagic = 0x1A2B3C4Du,
    kLinkIeee80211 = 105u,
    kLinkUser0 = 147u,
    kInterfaceFrames = 0u,
    kInterfaceDialogue = 1u,
    kPacketHeaderSize = 28u, /* block type .. original length */
    kBlockTrailerSize = 4u
};

enum : uint8_t {
    kRecordVersion = 1,
    kRecordControl = 1,
    kRecordNotification = 2,
    kRecordClientOpen = 3,
    kRecordDeviceListOpen = 4,
    kRecordDeviceEnum = 5,
    kRecordDeviceProperty = 6,
    kRecordAdapterList = 7,
    kRecordDrops = 8
};

/* version, kind, header length (u16), sequence, thread id, body length */
enum : uint32_t {
    kRecordHeaderSize = 16u
};

static inline uint32_t Padded4(uint32_t n)
{
    return (n + 3u) & ~3u;
}

#endif

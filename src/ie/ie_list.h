/* The peer IE list: the service's IE info reply, the caller's filters, and
 * the peer's discovered device record when the given device list holds it. */
#ifndef ZYMWLAN_IE_IE_LIST_H
#define ZYMWLAN_IE_IE_LIST_H

#include <stdint.h>

#include "zymwlanapi.h"

/* The IE info reply: the records' length at 8, the records from 16.  An IE
 * record: its length (4), frame mask (2), element id (1) at 6, data length
 * (4) at 8, data offset (1) at 12, counted from the record's start. */
enum : uint32_t {
    kIeReplyHeaderSize = 16u,
    kIeReplyRecordsLengthOffset = 8u,
    kIeRecordFrameMaskOffset = 4u,
    kIeRecordElementIdOffset = 6u,
    kIeRecordDataLengthOffset = 8u,
    kIeRecordDataOffsetOffset = 12u,
    kIeRecordHeaderSize = 14u,
    kDeviceBlockElementId = 1u,
    kPeerInDeviceList = 0x1u
};

struct ZymWlanIeInfoList {
    uint32_t flags;
    uint8_t *reply;
    const uint8_t *firstRecord;
    uint32_t totalBytes;
    ZymWlanIeFilter filters[ZYMWLAN_MAX_IE_FILTERS];
    uint32_t filterCount;
    ZymWlanDiscoveredDevice deviceEntry;
    const uint8_t *currentRecord;
    uint32_t bytesRemaining;
    uint32_t currentIndex;
    ZymWlanIeFilter workingFilters[ZYMWLAN_MAX_IE_FILTERS];
    uint32_t workingFilterCount;
};

void RewindIeList(ZymWlanIeInfoList *list);

/* The next entry after the cursor, or ZymWlanBufferTooSmall at the end. */
ZymWlanStatus NextIeEntry(ZymWlanIeInfoList *list, ZymWlanIeEntry *entry);

#endif

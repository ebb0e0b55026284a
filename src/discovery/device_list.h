/* The discovered device list: a cursor over the driver's device records. */
#ifndef ZYMWLAN_DISCOVERY_DEVICE_LIST_H
#define ZYMWLAN_DISCOVERY_DEVICE_LIST_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

/* A device record, as the driver lays it out (little-endian words): the
 * 6-byte device address at 16, the device word at 36, block 1's offset and
 * length at 76, block 2's at 84, then from 96 the two blocks. */
enum : uint32_t {
    kDeviceRecordAddressOffset = 16u,
    kDeviceRecordWordOffset = 36u,
    kDeviceRecordBlock1Offset = 76u,
    kDeviceRecordBlock2Offset = 84u,
    kDeviceRecordHeaderSize = 96u
};

/* The device list command's reply: the records' length at 4, the records
 * from 12. */
enum : uint32_t {
    kDeviceListRecordsLengthOffset = 4u,
    kDeviceListHeaderSize = 12u
};

struct ZymWlanDiscoveredDeviceList {
    uint8_t *ownedBuffer; /* the device list reply, or null over event data */
    const uint8_t *firstRecord;
    uint32_t totalBytes;
    uint32_t bytesRemaining; /* from currentRecord to the end of the records */
    uint32_t currentIndex;
    const uint8_t *currentRecord;
};

/* A list over totalBytes of records that it does not own; null when the
 * heap is exhausted. */
ZymWlanDiscoveredDeviceList *NewDeviceList(const uint8_t *firstRecord, uint32_t totalBytes);

/* Frees the owned buffer, if any, and the list. */
void DestroyDeviceList(ZymWlanDiscoveredDeviceList *list);

#endif

/* The discovered device list: a cursor over the driver's device records. */
#ifndef ZYMWLAN_DISCOVERY_DEVICE_LIST_H
#define ZYMWLAN_DISCOVERY_DEVICE_LIST_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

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

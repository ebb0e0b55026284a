/* Device records (discovery/device_list.h) follow one another without
 * padding.  Every length comes from the driver, so each record is checked
 * against the bytes that remain before an entry points into it. */
#include "core/bytes.h"
#include "core/memory.h"
#include "discovery/device_list.h"

// Walks a run of variable-length device records in place and hands out entries that point into
// them, without copying. NewDeviceList sets the cursor on the first record, and
// ZymWlanDiscoveredDeviceListEnum moves it through NextDiscoveredDevice, where CurrentRecordLength
// must accept a record before FillEntry reads it. The cursor lives in the list, so even a lookup
// changes it. The record bytes must stay in place while the list or its entries are in use.
ZymWlanDiscoveredDeviceList *NewDeviceList(const uint8_t *firstRecord, uint32_t totalBytes)
{
    ZymWlanDiscoveredDeviceList *list = (ZymWlanDiscoveredDeviceList *)HeapAllocZeroed(
        sizeof *list);
    if (!list)
        return nullptr;
    list->firstRecord = firstRecord;
    list->currentRecord = firstRecord;
    list->totalBytes = totalBytes;
    list->bytesRemaining = totalBytes;
    return list;
}

void DestroyDeviceList(ZymWlanDiscoveredDeviceList *list)
{
    // Null for a list over bytes that belong to someone else, such as the event data in
    // CompleteDiscovery.
    if (list->ownedBuffer) {
        HeapFreeBlock(list->ownedBuffer);
        list->ownedBuffer = nullptr;
    }
    HeapFreeBlock(list);
}

static void Rewind(ZymWlanDiscoveredDeviceList *list)
{
    list->bytesRemaining = list->totalBytes;
    list->currentIndex = 0;
    list->currentRecord = list->firstRecord;
}

static int BlockInside(const uint8_t *record, uint32_t fieldOffset, uint64_t recordLength)
{
    // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and pass.
    uint64_t offset = LoadLe32(record + fieldOffset);
    uint64_t length = LoadLe32(record + fieldOffset + 4);
    return offset + length <= recordLength;
}

/* Length of the record at the cursor, or 0 when it does not lie wholly in
 * the bytes that remain or a block reaches outside it. */
static uint32_t CurrentRecordLength(const ZymWlanDiscoveredDeviceList *list)
{
    if (list->bytesRemaining < kDeviceRecordHeaderSize)
        return 0;
    const uint8_t *record = list->currentRecord;
    // The length is the header plus both block lengths: blocks of 10 and 6 bytes make header + 16.
    // The header must be known to be there before these are read.
    uint64_t length = (uint64_t)kDeviceRecordHeaderSize +
                      LoadLe32(record + kDeviceRecordBlock1Offset + 4) +
                      LoadLe32(record + kDeviceRecordBlock2Offset + 4);
    if (length > list->bytesRemaining)
        return 0;
    if (!BlockInside(record, kDeviceRecordBlock1Offset, length) ||
        !BlockInside(record, kDeviceRecordBlock2Offset, length))
        return 0;
    return (uint32_t)length;
}

static void FillEntry(const uint8_t *record, ZymWlanDiscoveredDevice *entry)
{
    entry->record = record;
    entry->deviceAddress = record + kDeviceRecordAddressOffset;
    entry->deviceWord = LoadLe32(record + kDeviceRecordWordOffset);
    entry->block1 = record + LoadLe32(record + kDeviceRecordBlock1Offset);
    entry->block1Length = LoadLe32(record + kDeviceRecordBlock1Offset + 4);
    entry->block2 = record + LoadLe32(record + kDeviceRecordBlock2Offset);
    entry->block2Length = LoadLe32(record + kDeviceRecordBlock2Offset + 4);
}

static ZymWlanStatus NextDiscoveredDevice(ZymWlanDiscoveredDeviceList *list,
                                          ZymWlanDiscoveredDevice *entry, uint32_t index)
{
    // Success leaves the cursor one past the index returned: after 2, asking for 3 goes straight
    // on, but asking for 2 again walks from 0.
    if (index < list->currentIndex)
        Rewind(list);
    for (;;) {
        uint32_t length = CurrentRecordLength(list);
        // The end of the records and a malformed record give the same status; the cursor stays
        // there until a lower index rewinds it.
        if (length == 0)
            return ZymWlanBufferTooSmall;
        int found = index == list->currentIndex;
        if (found)
            FillEntry(list->currentRecord, entry);
        list->currentRecord += length;
        list->bytesRemaining -= length;
        list->currentIndex++;
        if (found)
            return ZymWlanSuccess;
    }
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoveredDeviceListEnum(
    ZymWlanDiscoveredDeviceList *list, ZymWlanDiscoveredDevice *entry, uint32_t index)
{
    if (!list || !entry)
        return ZymWlanNullArgument;
    if (entry->size != sizeof(ZymWlanDiscoveredDevice))
        return ZymWlanInvalidParameter;
    return NextDiscoveredDevice(list, entry, index);
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL
ZymWlanDestroyDiscoveredDeviceList(ZymWlanDiscoveredDeviceList *list)
{
    if (!list)
        return ZymWlanNullArgument;
    DestroyDeviceList(list);
    return ZymWlanSuccess;
}

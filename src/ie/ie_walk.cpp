/* Enumeration of a peer IE list: the device record's two blocks first, then
 * the IE records in reply order, each through the filter that takes it. */
#include <string.h>

#include "core/bytes.h"
#include "ie/ie_list.h"

void RewindIeList(ZymWlanIeInfoList *list)
{
    list->currentRecord = list->firstRecord;
    list->bytesRemaining = list->totalBytes;
    memcpy(list->workingFilters, list->filters, sizeof list->workingFilters);
    list->workingFilterCount = list->filterCount;
    list->currentIndex = 0;
}

/* Produces an entry when a working filter takes (id, mask); returns 1 then,
 * and the filter loses the bits of mask. */
static int MatchFilter(ZymWlanIeInfoList *list, uint32_t id, uint32_t mask, const uint8_t *data,
                       uint32_t length, ZymWlanIeEntry *entry)
{
    for (uint32_t i = 0; i < list->workingFilterCount; i++) {
        ZymWlanIeFilter *filter = &list->workingFilters[i];
        if (filter->elementId != id || (filter->frameMask & mask) == 0)
            continue;
        entry->elementId = id;
        entry->frameMask = mask;
        entry->data = data;
        entry->dataLength = length;
        filter->frameMask &= ~mask;
        return 1;
    }
    return 0;
}

static int MatchDeviceBlocks(ZymWlanIeInfoList *list, ZymWlanIeEntry *entry)
{
    const ZymWlanDiscoveredDevice *device = &list->deviceEntry;
    return MatchFilter(list, kDeviceBlockElementId, 1, device->block1, device->block1Length,
                       entry) ||
           MatchFilter(list, kDeviceBlockElementId, 2, device->block2, device->block2Length, entry);
}

/* A record is taken only when its length and its data stay inside the
 * records that remain; anything else ends the walk. */
static int RecordFits(const uint8_t *record, uint32_t bytesRemaining)
{
    uint32_t recordLength = LoadLe32(record);
    uint32_t dataLength = LoadLe32(record + kIeRecordDataLengthOffset);
    uint32_t dataOffset = record[kIeRecordDataOffsetOffset];
    return recordLength >= kIeRecordHeaderSize && recordLength <= bytesRemaining &&
           dataLength <= recordLength && dataOffset <= recordLength - dataLength;
}

ZymWlanStatus NextIeEntry(ZymWlanIeInfoList *list, ZymWlanIeEntry *entry)
{
    if ((list->flags & kPeerInDeviceList) && MatchDeviceBlocks(list, entry))
        return ZymWlanSuccess;
    while (list->bytesRemaining >= kIeRecordHeaderSize) {
        const uint8_t *record = list->currentRecord;
        if (!RecordFits(record, list->bytesRemaining)) {
            list->bytesRemaining = 0;
            break;
        }
        uint32_t recordLength = LoadLe32(record);
        list->currentRecord += recordLength;
        list->bytesRemaining -= recordLength;
        if (MatchFilter(list, record[kIeRecordElementIdOffset],
                        LoadLe16(record + kIeRecordFrameMaskOffset),
                        record + record[kIeRecordDataOffsetOffset],
                        LoadLe32(record + kIeRecordDataLengthOffset), entry))
            return ZymWlanSuccess;
    }
    return ZymWlanBufferTooSmall;
}

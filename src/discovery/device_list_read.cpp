/* ZymWlanCreateDiscoveredDeviceList: the driver's current device list. */
#include "core/bytes.h"
#include "core/memory.h"
#include "core/status.h"
#include "discovery/device_list.h"
#include "driver/variables.h"
#include "transport/control.h"

/* Bytes of records in a reply of `received` bytes: the length that the reply
 * gives, but never more than it holds. */
static uint32_t ReceivedRecordsLength(const uint8_t *reply, uint32_t received)
{
    if (received < kDeviceListHeaderSize)
        return 0;
    uint32_t length = LoadLe32(reply + kDeviceListRecordsLengthOffset);
    uint32_t held = received - kDeviceListHeaderSize;
    return length < held ? length : held;
}

/* Reads the driver's device list (size probe, then the read) into a new list. */
static ZymWlanStatus FetchDeviceList(ZymWlanHandle *handle, uint32_t bssIndex,
                                     ZymWlanDiscoveredDeviceList **listOut)
{
    uint32_t size = 0;
    InternalResult result = GetDriverCommand(handle->context, kCommandDeviceList, bssIndex, nullptr,
                                             &size);
    if (result.kind != kResultMoreData)
        return ReportResult(result);
    if (size == 0)
        return ZymWlanInvalidState;

    uint8_t *reply = (uint8_t *)HeapAllocZeroed(size);
    if (!reply)
        return ZymWlanOutOfMemory;
    uint32_t received = size;
    result = GetDriverCommand(handle->context, kCommandDeviceList, bssIndex, reply, &received);
    if (result.kind != kResultOk) {
        HeapFreeBlock(reply);
        return ReportResult(result);
    }
    const uint8_t *records = received < kDeviceListHeaderSize ? reply
                                                              : reply + kDeviceListHeaderSize;
    ZymWlanDiscoveredDeviceList *list = NewDeviceList(records,
                                                      ReceivedRecordsLength(reply, received));
    if (!list) {
        HeapFreeBlock(reply);
        return ZymWlanOutOfMemory;
    }
    list->ownedBuffer = reply;
    *listOut = list;
    return ZymWlanSuccess;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateDiscoveredDeviceList(
    ZymWlanHandle *handle, uint32_t reserved, ZymWlanDiscoveredDeviceList **listOut)
{
    (void)reserved;
    if (!handle || !listOut)
        return ZymWlanNullArgument;
    uint32_t bssIndex;
    InternalResult result = ReadDeviceBssIndex(handle->context, &bssIndex);
    if (result.kind != kResultOk)
        return ReportResult(result);
    return FetchDeviceList(handle, bssIndex, listOut);
}

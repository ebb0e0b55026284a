/* ZymWlanCreateDiscoveredDeviceList: the driver's current device list.
 * Reply layout (little-endian words): 4 records length, 12 the records. */
#include "core/bytes.h"
#include "core/memory.h"
#include "core/status.h"
#include "discovery/device_list.h"
#include "transport/control.h"
#include "transport/variables.h"

enum : uint32_t {
    kReplyRecordsLengthOffset = 4u,
    kReplyHeaderSize = 12u
};

/* Bytes of records in a reply of `received` bytes: the length that the reply
 * gives, but never more than it holds. */
static uint32_t ReceivedRecordsLength(const uint8_t *reply, uint32_t received)
{
    if (received < kReplyHeaderSize)
        return 0;
    uint32_t length = LoadLe32(reply + kReplyRecordsLengthOffset);
    uint32_t held = received - kReplyHeaderSize;
    return length < held ? length : held;
}

InternalResult QueryDeviceBssIndex(const InterfaceContext *context, uint32_t *bssIndex)
{
    uint8_t word[4];
    InternalResult result = QueryVariable(context, "p2p_dev", word, sizeof word);
    if (result == kResultOk)
        *bssIndex = LoadLe32(word);
    return result;
}

/* Reads the driver's device list (size probe, then the read) into a new list. */
static ZymWlanStatus FetchDeviceList(ZymWlanHandle *handle, uint32_t bssIndex,
                                     ZymWlanDiscoveredDeviceList **listOut)
{
    const InterfaceContext *context = handle->context;
    uint32_t size = 0;
    uint32_t code = SendDriverCommand(context->clientHandle, &context->interfaceGuid,
                                      kCommandDeviceList, bssIndex, 0, nullptr, &size);
    if (!IsMoreDataCode(code))
        return TranslateCode(code);
    if (size == 0)
        return ZymWlanInvalidState;

    uint8_t *reply = (uint8_t *)HeapAllocZeroed(size);
    if (!reply)
        return ZymWlanOutOfMemory;
    uint32_t received = size;
    code = SendDriverCommand(context->clientHandle, &context->interfaceGuid, kCommandDeviceList,
                             bssIndex, 0, reply, &received);
    if (code != 0) {
        HeapFreeBlock(reply);
        return TranslateCode(code);
    }
    const uint8_t *records = received < kReplyHeaderSize ? reply : reply + kReplyHeaderSize;
    ZymWlanDiscoveredDeviceList *list =
        NewDeviceList(records, ReceivedRecordsLength(reply, received));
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
    InternalResult result = QueryDeviceBssIndex(handle->context, &bssIndex);
    if (result != kResultOk)
        return TranslateResult(result);
    return FetchDeviceList(handle, bssIndex, listOut);
}

/* CompleteDiscovery: event 94 with the nested code of a finished discovery.
 * Completion data (little-endian words): 4 result, 8 count, 16 records
 * offset, 20 records length; the records lie in the event data itself. */
#include "core/bytes.h"
#include "discovery/device_list.h"
#include "discovery/completion.h"

enum : uint32_t {
    kCompletionResultOffset = 4u,
    kCompletionCountOffset = 8u,
    kCompletionRecordsOffset = 16u,
    kCompletionRecordsLength = 20u,
    kCompletionHeaderSize = 24u
};

/* A list over the records that the completion carries, or null when it
 * carries none or they do not lie wholly inside the event data. */
static ZymWlanDiscoveredDeviceList *CompletionDeviceList(const DriverEvent *event)
{
    const uint8_t *data = event->data;
    if (event->dataLength < kCompletionHeaderSize)
        return nullptr;
    if (LoadLe32(data + kCompletionResultOffset) != 0 ||
        LoadLe32(data + kCompletionCountOffset) == 0)
        return nullptr;
    uint32_t offset = LoadLe32(data + kCompletionRecordsOffset);
    uint32_t length = LoadLe32(data + kCompletionRecordsLength);
    if ((uint64_t)offset + length > event->dataLength)
        return nullptr;
    return NewDeviceList(data + offset, length);
}

void CompleteDiscovery(ZymWlanHandle *handle, const DriverEvent *event)
{
    if (handle->discoveryState != kDiscoveryRunning &&
        handle->discoveryState != kDiscoveryCancelling)
        return;
    if (event->eventCode != kNestedDiscoveryComplete)
        return;
    ZymWlanDiscoverCompletion completion;
    completion.deviceList = CompletionDeviceList(event);
    completion.status = handle->discoveryState == kDiscoveryCancelling ? ZymWlanCancelled
                                                                       : ZymWlanSuccess;
    if (handle->discoveryCallback)
        handle->discoveryCallback(handle->discoveryContext, &completion);
    if (completion.deviceList)
        DestroyDeviceList(completion.deviceList);
    handle->discoveryCallback = nullptr;
    handle->discoveryContext = nullptr;
    handle->discoveryState = kDiscoveryIdle;
}

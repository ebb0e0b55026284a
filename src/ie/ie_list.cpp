/* ZymWlanCreateIeInfoList, ZymWlanGetIeInfoListEnum, ZymWlanDestroyIeInfoList:
 * a peer's IE data, fetched once from the service extension and handed out
 * entry by entry without a copy. */
#include <string.h>

#include "core/bytes.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/status.h"
#include "ie/ie_list.h"
#include "transport/service_request.h"

/* Rounds of probe and fetch before a service whose data keep growing is
 * given up on. */
enum : uint32_t {
    kMaxFetchRounds = 8u
};

// The buffer belongs to whoever holds this structure until SetRecords hands it to a list.
struct IeReply {
    uint8_t *buffer;
    uint32_t length;   /* bytes allocated */
    uint32_t received; /* reply bytes the fetch copied into buffer */
};

// Each round probes for the length with no buffer, allocates that much and fetches. If the probe
// says 100 bytes and the data then grow to 120, the fetch answers kResultMoreData, the buffer is
// freed and the next round probes again. On success the caller owns reply->buffer; on failure
// *reply is untouched and nothing stays allocated.
static ZymWlanStatus FetchIeReply(const InterfaceContext *context, const uint8_t *query,
                                  IeReply *reply)
{
    InternalResult result = {};
    for (uint32_t round = 0; round < kMaxFetchRounds; round++) {
        uint32_t length = 0;
        result = SendServiceRequest(context, query, nullptr, 0, &length);
        // Either answer to the probe may carry the length, so both go on.
        if (result.kind != kResultOk && result.kind != kResultMoreData)
            return ReportResult(result);
        if (length == 0)
            return ZymWlanInvalidState;
        uint8_t *buffer = (uint8_t *)HeapAllocZeroed(length);
        if (!buffer)
            return ZymWlanOutOfMemory;
        uint32_t replyLength = 0;
        result = SendServiceRequest(context, query, buffer, length, &replyLength);
        if (result.kind == kResultOk) {
            reply->buffer = buffer;
            reply->length = length;
            // A reply length larger than the buffer cannot be what was copied, so it counts as
            // nothing received and the list comes out empty.
            reply->received = replyLength <= length ? replyLength : 0;
            return ZymWlanSuccess;
        }
        // Freed before the result is examined, so that neither a new round nor an error return
        // leaks it.
        HeapFreeBlock(buffer);
        if (result.kind != kResultMoreData)
            return ReportResult(result);
    }
    /* The last answer, 122 or 234, is then a Windows error like any other. */
    return ReportResult(InternalResult{kResultWinError, result.code});
}

/* The records lie after the reply's 16-byte header and never beyond the
 * bytes received, whatever the reply's own length word says. */
static void SetRecords(ZymWlanIeInfoList *list, const IeReply *reply)
{
    // The list takes over the buffer here, and ZymWlanDestroyIeInfoList frees it.
    list->reply = reply->buffer;
    // For a buffer shorter than the header the pointer stops at its end: 10 bytes give buffer +
    // 10, with totalBytes 0.
    list->firstRecord = reply->buffer +
                        (reply->length < kIeReplyHeaderSize ? reply->length : kIeReplyHeaderSize);
    list->totalBytes = 0;
    if (reply->received >= kIeReplyHeaderSize) {
        uint32_t recordsLength = LoadLe32(reply->buffer + kIeReplyRecordsLengthOffset);
        uint32_t available = reply->received - kIeReplyHeaderSize;
        // With 116 bytes received, 100 are available: a length word of 200 is cut to 100, while
        // one of 60 stays 60.
        list->totalBytes = recordsLength < available ? recordsLength : available;
    }
}

// The filters are copied, so the caller's array may go away after creation. Those beyond
// ZYMWLAN_MAX_IE_FILTERS are dropped without an error.
static void SetFilters(ZymWlanIeInfoList *list, const ZymWlanIeListParams *params)
{
    list->filterCount = params->filterCount < ZYMWLAN_MAX_IE_FILTERS ? params->filterCount
                                                                     : ZYMWLAN_MAX_IE_FILTERS;
    if (list->filterCount)
        memcpy(list->filters, params->filters, list->filterCount * sizeof(ZymWlanIeFilter));
}

// On a match, deviceEntry keeps the peer's entry, whose pointers lead into the device list's
// records. Without one it may hold the last device looked at, so only kPeerInDeviceList tells
// whether it is the peer. The search also moves the cursor of the caller's device list.
static void FindPeerInDeviceList(ZymWlanIeInfoList *list, const ZymWlanIeListParams *params)
{
    ZymWlanDiscoveredDevice *device = &list->deviceEntry;
    // The enumeration refuses an entry whose size is not set.
    device->size = sizeof *device;
    // Rising indexes let each call step the cursor once; the call past the last record fails and
    // ends the loop.
    for (uint32_t index = 0;; index++) {
        if (ZymWlanDiscoveredDeviceListEnum(params->deviceList, device, index) != ZymWlanSuccess)
            return;
        if (device->deviceAddress && memcmp(device->deviceAddress, params->peerAddress, 6) == 0) {
            list->flags |= kPeerInDeviceList;
            return;
        }
    }
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateIeInfoList(ZymWlanHandle *handle,
                                                                  const ZymWlanIeListParams *params,
                                                                  ZymWlanIeInfoList **listOut)
{
    if (!handle || !params || !listOut)
        return ZymWlanNullArgument;
    if (params->size != sizeof(ZymWlanIeListParams))
        return ZymWlanInvalidParameter;
    if (!params->peerAddress)
        return ZymWlanNullArgument;
    // Null filters are accepted with a count of 0, which means no filters.
    if (!params->filters && params->filterCount != 0)
        return ZymWlanInvalidParameter;

    uint8_t query[kIeQuerySize];
    BuildIeQuery(query, params->peerAddress);
    IeReply reply = {};
    ZymWlanStatus status = FetchIeReply(handle->context, query, &reply);
    if (status != ZymWlanSuccess)
        return status;

    ZymWlanIeInfoList *list = (ZymWlanIeInfoList *)HeapAllocZeroed(sizeof *list);
    if (!list) {
        // No list owns the reply yet, so it must be freed here.
        HeapFreeBlock(reply.buffer);
        return ZymWlanOutOfMemory;
    }
    SetRecords(list, &reply);
    SetFilters(list, params);
    if (params->deviceList)
        FindPeerInDeviceList(list, params);
    RewindIeList(list);
    *listOut = list;
    return ZymWlanSuccess;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetIeInfoListEnum(ZymWlanIeInfoList *list,
                                                                   ZymWlanIeEntry *entry,
                                                                   uint32_t index)
{
    if (!list || !entry)
        return ZymWlanNullArgument;
    if (entry->size != sizeof(ZymWlanIeEntry))
        return ZymWlanInvalidParameter;
    // The cursor only moves forward. After entry 4 was returned currentIndex is 5: a request for 5
    // goes on from there, while one for 2 must rewind first.
    if (index < list->currentIndex)
        RewindIeList(list);
    for (;;) {
        // A local entry keeps the caller's unchanged when the records run out before index.
        ZymWlanIeEntry produced;
        ZymWlanStatus status = NextIeEntry(list, &produced);
        if (status != ZymWlanSuccess)
            return status;
        // Skipped entries are counted too, which keeps currentIndex in step with the cursor.
        if (list->currentIndex++ == index) {
            entry->elementId = produced.elementId;
            entry->frameMask = produced.frameMask;
            entry->data = produced.data;
            entry->dataLength = produced.dataLength;
            return ZymWlanSuccess;
        }
    }
}

// Entry data that point into the reply end with the list. The device list given at creation is not
// freed.
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDestroyIeInfoList(ZymWlanIeInfoList *list)
{
    if (!list)
        return ZymWlanInvalidParameter;
    if (list->reply)
        HeapFreeBlock(list->reply);
    HeapFreeBlock(list);
    return ZymWlanSuccess;
}

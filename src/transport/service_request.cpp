/* One buffer serves as request and reply: the header, then the query, which
 * the reply data overwrite. */
#include <string.h>

#include "core/bytes.h"
#include "core/memory.h"
#include "crossing/crossing.h"
#include "transport/service_request.h"

// The size word 16 fills bytes 4 to 7 and the address bytes 8 to 13; the clearing leaves zeros in
// 0 to 3 and 14 to 15.
void BuildIeQuery(uint8_t query[kIeQuerySize], const uint8_t *peerAddress)
{
    memset(query, 0, kIeQuerySize);
    StoreLe32(query + 4, kIeQuerySize);
    memcpy(query + kIeQueryAddressOffset, peerAddress, 6);
}

static void WriteServiceHeader(uint8_t *request, uint32_t offeredLength)
{
    StoreLe32(request + 0, kServiceRequestId);
    StoreLe32(request + 4, 0);
    StoreLe32(request + 8, kServiceHeaderSize);
    StoreLe32(request + 12, 0);
    StoreLe32(request + 16, kServiceHeaderSize);
    StoreLe32(request + 20, kIeQuerySize);
    StoreLe32(request + kServiceLengthOffset, offeredLength);
}

InternalResult SendServiceRequest(const InterfaceContext *context,
                                  const uint8_t query[kIeQuerySize], void *buffer, uint32_t length,
                                  uint32_t *replyLength)
{
    if (length > UINT32_MAX - kServiceHeaderSize)
        return ToInternalResult(ERROR_NOT_ENOUGH_MEMORY);
    // The shared buffer must hold the larger of query and reply: a length of 4 gives 28 + 16 = 44
    // bytes, a length of 100 gives 28 + 100 = 128. The check above keeps this sum from wrapping.
    uint32_t total = kServiceHeaderSize + (length > kIeQuerySize ? length : kIeQuerySize);
    uint8_t *request = (uint8_t *)HeapAllocZeroed(total);
    if (!request)
        return ToInternalResult(ERROR_NOT_ENOUGH_MEMORY);
    WriteServiceHeader(request, length);
    memcpy(request + kServiceHeaderSize, query, kIeQuerySize);

    DWORD returned = 0;
    uint32_t result = IhvControl(context->clientHandle, &context->interfaceGuid,
                                 wlan_ihv_control_type_service, total, request, total, request,
                                 &returned);
    // This word went out as the offered length, so an exchange that does not overwrite it reads
    // back as `length`.
    uint32_t n = LoadLe32(request + kServiceLengthOffset);
    // A reply longer than offered is not copied, yet the call still succeeds. The caller can tell
    // only by comparing *replyLength with the length it offered.
    if (result == 0 && n != 0 && n <= length)
        memcpy(buffer, request + kServiceHeaderSize, n);
    if (replyLength)
        *replyLength = n;
    HeapFreeBlock(request);
    return ToInternalResult(result);
}

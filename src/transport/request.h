/* One driver request in a buffer of the WLAN allocator, at exactly its total
 * length: the envelope's header, then the body.  The buffer serves as in and
 * out buffer of WlanIhvControl and is released before the operation returns.
 * The envelopes are built here for the operations of transport/. */
#ifndef ZYMWLAN_TRANSPORT_REQUEST_H
#define ZYMWLAN_TRANSPORT_REQUEST_H

#include <stdint.h>

#include "core/bytes.h"
#include "core/library.h"
#include "core/status.h"
#include "crossing/crossing.h"
#include "transport/control.h"

struct DriverRequest {
    uint8_t *buffer;
    uint32_t headerSize;
    uint32_t bodySize;
    uint32_t lengthOffset; /* where a failed get leaves the driver's length */
};

static inline uint8_t *RequestBody(const DriverRequest *request)
{
    return request->buffer + request->headerSize;
}

/* A Windows error 8 when the buffer cannot be had. */
static inline InternalResult NewRequest(DriverRequest *request, uint32_t headerSize,
                                        uint32_t bodySize, uint32_t lengthOffset)
{
    /* A length reported by the driver must not wrap the total around. */
    if (bodySize > UINT32_MAX - headerSize)
        return ToInternalResult(ERROR_NOT_ENOUGH_MEMORY);
    request->buffer = (uint8_t *)WlanAllocateMemory(headerSize + bodySize);
    if (!request->buffer)
        return ToInternalResult(ERROR_NOT_ENOUGH_MEMORY);
    request->headerSize = headerSize;
    request->bodySize = bodySize;
    request->lengthOffset = lengthOffset;
    return ToInternalResult(0);
}

static inline void FreeRequest(DriverRequest *request)
{
    WlanFreeMemory(request->buffer);
}

/* The command envelope's header, for a body of `bodySize` bytes. */
static inline InternalResult NewCommandRequest(DriverRequest *request, int isSet,
                                               uint32_t commandCode, uint32_t parameterWord,
                                               uint32_t bodySize)
{
    InternalResult result = NewRequest(request, kCommandHeaderSize, bodySize, 8);
    if (result.kind != kResultOk)
        return result;
    uint8_t *buffer = request->buffer;
    StoreLe32(buffer + 0, isSet ? kDirectionSet : kDirectionGet);
    StoreLe32(buffer + 4, 0);
    StoreLe32(buffer + 8, kRequestMarker);
    StoreLe32(buffer + 12, kCommandHeaderWord);
    StoreLe32(buffer + 16, commandCode);
    StoreLe32(buffer + 20, parameterWord);
    StoreLe32(buffer + 24, 0);
    return result;
}

/* The header of a variable get or set, for a body of `bodySize` bytes. */
static inline InternalResult NewVariableRequest(DriverRequest *request, int isSet,
                                                uint32_t bodySize)
{
    uint32_t headerSize = isSet ? kVariableSetHeaderSize : kVariableGetHeaderSize;
    InternalResult result = NewRequest(request, headerSize, bodySize, 12);
    if (result.kind != kResultOk)
        return result;
    uint8_t *buffer = request->buffer;
    if (isSet) {
        StoreLe32(buffer + 0, kDirectionSet);
        StoreLe32(buffer + 4, kRequestMarker);
        StoreLe32(buffer + 8, kVariableSetCode);
    } else {
        StoreLe32(buffer + 0, kDirectionGet);
        StoreLe32(buffer + 4, kVariableGetCode);
        StoreLe32(buffer + 8, headerSize + bodySize);
        StoreLe32(buffer + 12, kRequestMarker);
    }
    return result;
}

static inline uint32_t ExchangeRequest(const InterfaceContext *context,
                                       const DriverRequest *request, DWORD *returned)
{
    uint32_t total = request->headerSize + request->bodySize;
    *returned = 0;
    return IhvControl(context->clientHandle, &context->interfaceGuid, wlan_ihv_control_type_driver,
                      total, request->buffer, total, request->buffer, returned);
}

/* Sends a set and releases the buffer. */
static inline InternalResult SendSetRequest(const InterfaceContext *context, DriverRequest *request)
{
    DWORD returned;
    uint32_t code = ExchangeRequest(context, request, &returned);
    FreeRequest(request);
    return ToInternalResult(code);
}

/* Sends a get; the buffer stays for the caller to read and release.  On
 * success *replyLength is the body bytes that the reply holds (at least 1:
 * a reply without any is a Windows error 8, which leaves *replyLength
 * alone); after a failed exchange, the length that the driver left in the
 * envelope. */
static inline InternalResult SendGetRequest(const InterfaceContext *context, DriverRequest *request,
                                            uint32_t *replyLength)
{
    DWORD returned;
    uint32_t code = ExchangeRequest(context, request, &returned);
    if (code != 0) {
        *replyLength = LoadLe32(request->buffer + request->lengthOffset);
        return ToInternalResult(code);
    }
    /* The body bytes that the reply holds, within the room that was offered. */
    uint32_t length = returned > request->headerSize ? returned - request->headerSize : 0;
    if (length > request->bodySize)
        length = request->bodySize;
    if (length == 0)
        return ToInternalResult(ERROR_NOT_ENOUGH_MEMORY);
    *replyLength = length;
    return ToInternalResult(0);
}

#endif

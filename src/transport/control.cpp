/*
 * Runs one driver command per call: the caller's payload is copied in behind the command header,
 * the buffer goes to the driver, and a get copies the reply back over the same payload. A request
 * that could not be built owns no buffer, so the early returns free nothing. After that a get
 * frees its buffer here, while SendSetRequest frees that of a set.
 */
#include <string.h>

#include "transport/control.h"
#include "transport/request.h"

static InternalResult NewCommandWithPayload(DriverRequest *request, int isSet, uint32_t commandCode,
                                            uint32_t parameterWord, const void *payload,
                                            uint32_t length)
{
    InternalResult result = NewCommandRequest(request, isSet, commandCode, parameterWord, length);
    if (result.kind == kResultOk && length)
        memcpy(RequestBody(request), payload, length);
    return result;
}

InternalResult GetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, void *payload, uint32_t *payloadLength)
{
    if (!payload)
        *payloadLength = 0;
    DriverRequest request;
    InternalResult result = NewCommandWithPayload(&request, 0, commandCode, parameterWord, payload,
                                                  *payloadLength);
    if (result.kind != kResultOk)
        return result;
    result = SendGetRequest(context, &request, payloadLength);
    // A null payload makes the body empty, and SendGetRequest never reports success for an empty
    // body, so this copy is not reached with a null destination. The length was capped at the body
    // size, so it fits the payload.
    if (result.kind == kResultOk)
        memcpy(payload, RequestBody(&request), *payloadLength);
    FreeRequest(&request);
    return result;
}

InternalResult SetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, const void *payload, uint32_t payloadLength)
{
    uint32_t length = payload ? payloadLength : 0;
    DriverRequest request;
    InternalResult result = NewCommandWithPayload(&request, 1, commandCode, parameterWord, payload,
                                                  length);
    if (result.kind != kResultOk)
        return result;
    return SendSetRequest(context, &request);
}

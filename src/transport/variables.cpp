/*
 * Reads and writes driver variables by name. A read sends a 256-byte body, name first and zeros in
 * the unused rest, and SendRead copies from the start of that same buffer, so bytes the reply did
 * not cover are still those of the request. A write packs name, NUL and value into a body of
 * exactly their size. Oversized input is refused before a buffer is allocated; once one exists,
 * SendRead or SendSetRequest frees it.
 */
#include <string.h>

#include "core/bytes.h"
#include "transport/control.h"
#include "transport/request.h"
#include "transport/variables.h"

static const char kBssPrefix[] = "bsscfg:";
enum : uint32_t {
    kBssPrefixLength = 7,
    kBssIndexSize = 4
};

// The unsigned wrap lets one comparison test both ends of the range: 'Q' gives 16 and becomes 'q',
// while '1' gives 240 and '_' gives 30, so both stay as they are.
static void CopyLowerCase(uint8_t *out, const char *name, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        uint8_t c = (uint8_t)name[i];
        out[i] = (uint8_t)(c - 'A') < 26u ? (uint8_t)(c - 'A' + 'a') : c;
    }
}

uint32_t PackVariable(const char *name, const void *value, uint32_t valueLength, void *output,
                      uint32_t capacity, int32_t *overflow)
{
    size_t nameLength = strlen(name);
    // The sum is taken in 64 bits, so a value length near UINT32_MAX cannot wrap and pass the
    // check.
    if (nameLength + 1 + (uint64_t)valueLength > capacity) {
        *overflow = kResultTooLong;
        return 0;
    }
    uint8_t *out = (uint8_t *)output;
    // The value moves first, and by memmove, because it may already lie in the output buffer where
    // the name is about to be written.
    if (valueLength)
        memmove(out + nameLength + 1, value, valueLength);
    CopyLowerCase(out, name, nameLength);
    out[nameLength] = 0;
    *overflow = kResultOk;
    return (uint32_t)(nameLength + 1 + valueLength);
}

/* Sends a read whose request bytes are in place and copies the start of
 * the buffer as the reply left it. */
static InternalResult SendRead(const InterfaceContext *context, DriverRequest *request, void *dest,
                               uint32_t copyLength)
{
    uint32_t replyLength;
    InternalResult result = SendGetRequest(context, request, &replyLength);
    if (result.kind == kResultOk)
        memcpy(dest, RequestBody(request), copyLength);
    FreeRequest(request);
    return result;
}

InternalResult QueryVariable(const InterfaceContext *context, const char *name, void *dest,
                             uint32_t copyLength)
{
    size_t nameLength = strlen(name);
    // A name of 255 bytes still leaves one zero byte as its terminator.
    if (nameLength >= kVariableReadSize)
        return TooLongResult();
    DriverRequest request;
    InternalResult result = NewVariableRequest(&request, 0, kVariableReadSize);
    if (result.kind != kResultOk)
        return result;
    uint8_t *body = RequestBody(&request);
    memset(body, 0, kVariableReadSize);
    CopyLowerCase(body, name, nameLength);
    return SendRead(context, &request, dest, copyLength);
}

InternalResult QueryBssVariable(const InterfaceContext *context, const char *name,
                                const void *parameters, uint32_t parametersLength, void *dest,
                                uint32_t copyLength)
{
    size_t nameLength = strlen(name);
    // The 12 is 7 for the prefix, 1 for the NUL and 4 for the index, so a 10-letter name leaves
    // 234 bytes for parameters.
    if ((uint64_t)parametersLength + nameLength + 12 > kVariableReadSize)
        return TooLongResult();
    DriverRequest request;
    InternalResult result = NewVariableRequest(&request, 0, kVariableReadSize);
    if (result.kind == kResultOk) {
        uint8_t *body = RequestBody(&request);
        memset(body, 0, kVariableReadSize);
        memcpy(body, kBssPrefix, kBssPrefixLength);
        memcpy(body + kBssPrefixLength, name, nameLength + 1);
        StoreLe32(body + 8 + nameLength, 0);
        if (parametersLength)
            memcpy(body + 8 + nameLength + kBssIndexSize, parameters, parametersLength);
        result = SendRead(context, &request, dest, copyLength);
    }
    return result;
}

InternalResult WriteVariable(const InterfaceContext *context, const char *name, const void *value,
                             uint32_t valueLength)
{
    uint64_t packedLength = strlen(name) + 1 + (uint64_t)valueLength;
    if (packedLength > kVariableWriteSize)
        return TooLongResult();
    DriverRequest request;
    InternalResult result = NewVariableRequest(&request, 1, (uint32_t)packedLength);
    if (result.kind != kResultOk)
        return result;
    // Not examined afterwards: the capacity passed is the packed length itself, so PackVariable
    // cannot refuse.
    int32_t overflow;
    PackVariable(name, value, valueLength, RequestBody(&request), (uint32_t)packedLength,
                 &overflow);
    return SendSetRequest(context, &request);
}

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

/* What a read sends: the name, and for the bsscfg form the parameters. */
struct ReadRequest {
    const char *name;
    size_t nameLength;
    int bss;
    const void *parameters;
    uint32_t parametersLength;
};

/* The 256 request bytes of a read: the name lower-cased, or "bsscfg:", the
 * name as given, its NUL, index 0 and the parameters; then zeros. */
static void BuildRead(uint8_t *out, const ReadRequest *read)
{
    memset(out, 0, kVariableReadSize);
    if (!read->bss) {
        CopyLowerCase(out, read->name, read->nameLength);
        return;
    }
    memcpy(out, kBssPrefix, kBssPrefixLength);
    memcpy(out + kBssPrefixLength, read->name, read->nameLength + 1);
    StoreLe32(out + 8 + read->nameLength, 0);
    if (read->parametersLength)
        memcpy(out + 8 + read->nameLength + kBssIndexSize, read->parameters,
               read->parametersLength);
}

/* Only the bytes that the driver returned come back over the request's own:
 * past a short reply dest gets the request's bytes (built again, since the
 * reply overwrote them in place), never what the driver's buffer holds
 * beyond its count. */
static void CopyReply(uint8_t *dest, uint32_t copyLength, const uint8_t *reply,
                      uint32_t replyLength, const ReadRequest *read)
{
    if (replyLength >= copyLength) {
        memcpy(dest, reply, copyLength);
        return;
    }
    uint8_t request[kVariableReadSize];
    BuildRead(request, read);
    memcpy(dest, reply, replyLength);
    memcpy(dest + replyLength, request + replyLength, copyLength - replyLength);
}

/* Inlined into both reads, so that each builds its own form without a
 * branch or a copy of the request's description (docs/performance.md,
 * section 3). */
static inline __attribute__((always_inline)) InternalResult SendRead(
    const InterfaceContext *context, const ReadRequest *read, void *dest, uint32_t copyLength)
{
    DriverRequest request;
    InternalResult result = NewVariableRequest(&request, 0, kVariableReadSize);
    if (result.kind != kResultOk)
        return result;
    BuildRead(RequestBody(&request), read);
    uint32_t replyLength;
    result = SendGetRequest(context, &request, &replyLength);
    if (result.kind == kResultOk)
        CopyReply((uint8_t *)dest, copyLength, RequestBody(&request), replyLength, read);
    FreeRequest(&request);
    return result;
}

InternalResult QueryVariable(const InterfaceContext *context, const char *name, void *dest,
                             uint32_t copyLength)
{
    size_t nameLength = strlen(name);
    if (nameLength >= kVariableReadSize)
        return TooLongResult();
    ReadRequest read = {name, nameLength, 0, nullptr, 0};
    return SendRead(context, &read, dest, copyLength);
}

InternalResult QueryBssVariable(const InterfaceContext *context, const char *name,
                                const void *parameters, uint32_t parametersLength, void *dest,
                                uint32_t copyLength)
{
    size_t nameLength = strlen(name);
    if ((uint64_t)parametersLength + nameLength + 12 > kVariableReadSize)
        return TooLongResult();
    ReadRequest read = {name, nameLength, 1, parameters, parametersLength};
    return SendRead(context, &read, dest, copyLength);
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

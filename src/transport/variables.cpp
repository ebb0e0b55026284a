#include <string.h>

#include "core/bytes.h"
#include "transport/control.h"
#include "transport/variables.h"

static const char kBssPrefix[] = "bsscfg:";
enum : uint32_t { kBssPrefixLength = 7, kBssIndexSize = 4 };

uint32_t PackVariable(const char *name, const void *value, uint32_t valueLength, void *output,
                      uint32_t capacity, int32_t *overflow)
{
    size_t nameLength = strlen(name);
    if (nameLength + 1 + (size_t)valueLength > capacity) {
        *overflow = kResultTooLong;
        return 0;
    }
    uint8_t *out = (uint8_t *)output;
    if (valueLength)
        memmove(out + nameLength + 1, value, valueLength);
    memcpy(out, name, nameLength + 1);
    for (size_t i = 0; i < nameLength; i++) {
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = (uint8_t)(out[i] - 'A' + 'a');
    }
    *overflow = kResultOk;
    return (uint32_t)(nameLength + 1 + valueLength);
}

/* Sends a 256-byte read request and copies the start of the reply buffer. */
static InternalResult SendRead(const InterfaceContext *context, uint8_t *buffer, void *dest,
                               uint32_t copyLength)
{
    uint32_t length = kVariableReadSize;
    InternalResult result = ToInternalResult(
        GetDriverVariable(context->clientHandle, &context->interfaceGuid, buffer, &length));
    if (result != kResultOk)
        return result;
    memcpy(dest, buffer, copyLength);
    return kResultOk;
}

InternalResult QueryVariable(const InterfaceContext *context, const char *name, void *dest,
                             uint32_t copyLength)
{
    uint8_t buffer[kVariableReadSize];
    memset(buffer, 0, sizeof buffer);
    int32_t overflow;
    PackVariable(name, nullptr, 0, buffer, sizeof buffer, &overflow);
    if (overflow != kResultOk)
        return kResultTooLong;
    return SendRead(context, buffer, dest, copyLength);
}

InternalResult QueryBssVariable(const InterfaceContext *context, const char *name,
                                const void *parameters, uint32_t parametersLength, void *dest,
                                uint32_t copyLength)
{
    uint8_t buffer[kVariableReadSize];
    memset(buffer, 0, sizeof buffer);
    size_t nameLength = strlen(name);
    if ((size_t)parametersLength + nameLength + 12 > kVariableReadSize)
        return kResultTooLong;
    memcpy(buffer, kBssPrefix, kBssPrefixLength);
    memcpy(buffer + kBssPrefixLength, name, nameLength + 1);
    StoreLe32(buffer + 8 + nameLength, 0);
    if (parametersLength)
        memcpy(buffer + 8 + nameLength + kBssIndexSize, parameters, parametersLength);
    return SendRead(context, buffer, dest, copyLength);
}

InternalResult WriteVariable(const InterfaceContext *context, const char *name, const void *value,
                             uint32_t valueLength)
{
    uint8_t buffer[kVariableWriteSize];
    memset(buffer, 0, sizeof buffer);
    int32_t overflow;
    uint32_t packed = PackVariable(name, value, valueLength, buffer, sizeof buffer, &overflow);
    if (overflow != kResultOk)
        return kResultTooLong;
    return SetDriverVariable(context, buffer, packed);
}

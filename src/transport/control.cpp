/* The four request operations.  Every buffer comes from WlanAllocateMemory at
 * exactly its total length, serves as in and out buffer, and is released
 * before the operation returns. */
#include <string.h>

#include "core/bytes.h"
#include "transport/control.h"

static uint32_t Exchange(HANDLE clientHandle, const GUID *interfaceGuid, uint8_t *buffer,
                         uint32_t total, DWORD *returned)
{
    *returned = 0;
    return WlanIhvControl(clientHandle, interfaceGuid, wlan_ihv_control_type_driver, total,
                          buffer, total, buffer, returned);
}

static void WriteCommandHeader(uint8_t *buffer, uint32_t direction, uint32_t commandCode,
                               uint32_t parameterWord)
{
    StoreLe32(buffer + 0, direction);
    StoreLe32(buffer + 4, 0);
    StoreLe32(buffer + 8, kRequestMarker);
    StoreLe32(buffer + 12, kCommandHeaderWord);
    StoreLe32(buffer + 16, commandCode);
    StoreLe32(buffer + 20, parameterWord);
    StoreLe32(buffer + 24, 0);
}

/* After a successful get: the payload bytes that the reply holds, limited to
 * the room that the caller offered. */
static uint32_t ReplyPayloadLength(DWORD returned, uint32_t headerSize, uint32_t room)
{
    uint32_t length = returned > headerSize ? returned - headerSize : 0;
    return length > room ? room : length;
}

uint32_t SendDriverCommand(HANDLE clientHandle, const GUID *interfaceGuid, uint32_t commandCode,
                           uint32_t parameterWord, int isSet, void *payload,
                           uint32_t *payloadLength)
{
    if (!payload)
        *payloadLength = 0;
    uint32_t length = *payloadLength;
    /* A length reported by the driver must not wrap the total around. */
    if (length > UINT32_MAX - kCommandHeaderSize)
        return ERROR_NOT_ENOUGH_MEMORY;
    uint32_t total = length + kCommandHeaderSize;
    uint8_t *buffer = (uint8_t *)WlanAllocateMemory(total);
    if (!buffer)
        return ERROR_NOT_ENOUGH_MEMORY;
    memset(buffer, 0, total);
    WriteCommandHeader(buffer, isSet ? kDirectionSet : kDirectionGet, commandCode, parameterWord);
    if (length)
        memcpy(buffer + kCommandHeaderSize, payload, length);

    DWORD returned;
    uint32_t result = Exchange(clientHandle, interfaceGuid, buffer, total, &returned);
    if (!isSet) {
        if (result != 0) {
            *payloadLength = LoadLe32(buffer + 8);
        } else {
            uint32_t copied = ReplyPayloadLength(returned, kCommandHeaderSize, length);
            if (copied == 0) {
                result = ERROR_NOT_ENOUGH_MEMORY;
            } else {
                memcpy(payload, buffer + kCommandHeaderSize, copied);
                *payloadLength = copied;
            }
        }
    }
    WlanFreeMemory(buffer);
    return result;
}

InternalResult SetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, const void *payload,
                                uint32_t payloadLength)
{
    uint32_t length = payload ? payloadLength : 0;
    uint32_t total = length + kCommandHeaderSize;
    uint32_t code = ERROR_NOT_ENOUGH_MEMORY;
    uint8_t *buffer = (uint8_t *)WlanAllocateMemory(total);
    if (buffer) {
        memset(buffer, 0, total);
        WriteCommandHeader(buffer, kDirectionSet, commandCode, parameterWord);
        if (length)
            memcpy(buffer + kCommandHeaderSize, payload, length);
        DWORD returned;
        code = Exchange(context->clientHandle, &context->interfaceGuid, buffer, total, &returned);
        WlanFreeMemory(buffer);
    }
    return ToInternalResult(code);
}

uint32_t GetDriverVariable(HANDLE clientHandle, const GUID *interfaceGuid, void *buffer,
                           uint32_t *length)
{
    if (!buffer)
        *length = 0;
    uint32_t room = *length;
    uint32_t total = room + kVariableGetHeaderSize;
    uint8_t *request = (uint8_t *)WlanAllocateMemory(total);
    if (!request)
        return ERROR_NOT_ENOUGH_MEMORY;
    StoreLe32(request + 0, kDirectionGet);
    StoreLe32(request + 4, kVariableGetCode);
    StoreLe32(request + 8, total);
    StoreLe32(request + 12, kRequestMarker);
    if (room)
        memcpy(request + kVariableGetHeaderSize, buffer, room);

    DWORD returned;
    uint32_t result = Exchange(clientHandle, interfaceGuid, request, total, &returned);
    if (result != 0) {
        *length = LoadLe32(request + 12);
    } else {
        uint32_t copied = ReplyPayloadLength(returned, kVariableGetHeaderSize, room);
        if (copied == 0) {
            result = ERROR_NOT_ENOUGH_MEMORY;
        } else {
            memcpy(buffer, request + kVariableGetHeaderSize, copied);
            *length = copied;
        }
    }
    WlanFreeMemory(request);
    return result;
}

InternalResult SetDriverVariable(const InterfaceContext *context, const void *data,
                                 uint32_t length)
{
    uint32_t valueLength = data ? length : 0;
    uint32_t total = valueLength + kVariableSetHeaderSize;
    uint32_t code = ERROR_NOT_ENOUGH_MEMORY;
    uint8_t *request = (uint8_t *)WlanAllocateMemory(total);
    if (request) {
        StoreLe32(request + 0, kDirectionSet);
        StoreLe32(request + 4, kRequestMarker);
        StoreLe32(request + 8, kVariableSetCode);
        if (valueLength)
            memcpy(request + kVariableSetHeaderSize, data, valueLength);
        DWORD returned;
        code = Exchange(context->clientHandle, &context->interfaceGuid, request, total, &returned);
        WlanFreeMemory(request);
    }
    return ToInternalResult(code);
}

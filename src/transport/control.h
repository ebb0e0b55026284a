/* Driver control requests through WlanIhvControl: the envelopes' words and
 * the driver commands (transport/request.h builds the envelopes). */
#ifndef ZYMWLAN_TRANSPORT_CONTROL_H
#define ZYMWLAN_TRANSPORT_CONTROL_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

enum : uint32_t {
    kDirectionSet = 0xFFFEDA3Eu,
    kDirectionGet = 0xFFFEDA3Fu,
    kRequestMarker = 0xABADCEDEu,
    kVariableGetCode = 0xFFE41526u,
    kVariableSetCode = 0xFFE41527u,
    kCommandHeaderWord = 24u,
    kCommandHeaderSize = 28u,
    kVariableGetHeaderSize = 16u,
    kVariableSetHeaderSize = 12u
};

enum : uint32_t {
    kCommandDiscoveryStart = 0x0E050105u,
    kCommandDeviceList = 0x0E050106u,
    kCommandDiscoveryCancel = 0x0E050112u,
    kCommandRssi = 0xFFE4149Fu
};

/* *payloadLength: in, the payload length (0 for a null payload); out, the
 * reply bytes copied, or after a failed exchange the driver's length.  A
 * reply without payload bytes is a Windows error 8 and leaves it alone. */
InternalResult GetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, void *payload, uint32_t *payloadLength);

InternalResult SetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, const void *payload,
                                uint32_t payloadLength);

#endif

/* Driver control requests through WlanIhvControl: the command envelope and
 * the two variable envelopes. */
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

/* Returns the Windows error code.  *payloadLength: in, the payload length;
 * out (get), the reply bytes copied, or after a failure the driver's length. */
uint32_t SendDriverCommand(HANDLE clientHandle, const GUID *interfaceGuid, uint32_t commandCode,
                           uint32_t parameterWord, int isSet, void *payload,
                           uint32_t *payloadLength);

InternalResult SetDriverCommand(const InterfaceContext *context, uint32_t commandCode,
                                uint32_t parameterWord, const void *payload,
                                uint32_t payloadLength);

/* Returns the Windows error code; *length as for SendDriverCommand. */
uint32_t GetDriverVariable(HANDLE clientHandle, const GUID *interfaceGuid, void *buffer,
                           uint32_t *length);

InternalResult SetDriverVariable(const InterfaceContext *context, const void *data,
                                 uint32_t length);

#endif

/* ZymWlanGetRssi: the signal strength of a peer named by its device address. */
#include <string.h>

#include "core/bytes.h"
#include "core/library.h"
#include "core/status.h"
#include "link/peer_lookup.h"
#include "transport/control.h"
#include "transport/variables.h"

enum : uint32_t {
    kRssiPayloadSize = 12u,
    kRssiAddressOffset = 4u,
    kInterfaceReplySize = 20u  /* "p2p_if": BSS configuration index, then 16 unused bytes */
};

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetRssi(ZymWlanHandle *handle,
                                                         const uint8_t *peerAddress, int32_t *rssi)
{
    if (!handle || !peerAddress || !rssi)
        return ZymWlanNullArgument;

    GUID servingInterfaceGuid;
    uint8_t peerInterfaceAddress[6];
    if (FindPeerDevice(peerAddress, &servingInterfaceGuid, peerInterfaceAddress) != 0)
        return ZymWlanUnavailable;
    uint8_t localInterfaceAddress[6];
    if (FindAdapterAddress(&servingInterfaceGuid, localInterfaceAddress) != 0)
        return ZymWlanUnavailable;

    const InterfaceContext *context = handle->context;
    uint8_t link[kInterfaceReplySize];
    InternalResult result = QueryBssVariable(context, "p2p_if", localInterfaceAddress,
                                             sizeof localInterfaceAddress, link, sizeof link);
    if (result != kResultOk)
        return TranslateResult(result);
    uint32_t bssIndex = LoadLe32(link);

    uint8_t payload[kRssiPayloadSize];
    memset(payload, 0, sizeof payload);
    memcpy(payload + kRssiAddressOffset, peerInterfaceAddress, sizeof peerInterfaceAddress);
    uint32_t length = sizeof payload;
    result = ToInternalResult(SendDriverCommand(context->clientHandle, &context->interfaceGuid,
                                                kCommandRssi, bssIndex, 0, payload, &length));
    if (result != kResultOk)
        return TranslateResult(result);
    *rssi = (int32_t)LoadLe32(payload);
    return ZymWlanSuccess;
}

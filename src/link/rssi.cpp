/* ZymWlanGetRssi: the signal strength of a peer named by its device address. */
#include <string.h>

#include "core/bytes.h"
#include "core/library.h"
#include "core/status.h"
#include "driver/variables.h"
#include "link/peer_lookup.h"
#include "transport/control.h"

// The request holds four zero bytes, the six address bytes at 4 to 9 and two more zero bytes.
enum : uint32_t {
    kRssiPayloadSize = 12u,
    kRssiAddressOffset = 4u
};

// Each lookup feeds the next: the device address gives the serving interface and the peer's
// interface address, the interface's GUID gives the local address, and that gives the BSS index
// the command needs. *rssi is written only on success.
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
    uint32_t bssIndex;
    InternalResult result = ReadInterfaceBssIndex(context, localInterfaceAddress, &bssIndex);
    if (result.kind != kResultOk)
        return ReportResult(result);

    uint8_t payload[kRssiPayloadSize];
    memset(payload, 0, sizeof payload);
    memcpy(payload + kRssiAddressOffset, peerInterfaceAddress, sizeof peerInterfaceAddress);
    uint32_t length = sizeof payload;
    // Request and reply share the payload: the reply's first word is read back as a signed number,
    // so 0xFFFFFFC8 becomes -56.
    result = GetDriverCommand(context, kCommandRssi, bssIndex, payload, &length);
    if (result.kind != kResultOk)
        return ReportResult(result);
    *rssi = (int32_t)LoadLe32(payload);
    return ZymWlanSuccess;
}

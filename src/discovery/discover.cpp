/* ZymWlanDiscoverDevices and ZymWlanDiscoverDevicesCancel. */
#include <string.h>

#include "core/bytes.h"
#include "core/status.h"
#include "discovery/device_list.h"
#include "driver/event_mask.h"
#include "driver/events.h"
#include "driver/variables.h"
#include "transport/control.h"

/* Discovery start payload (little-endian words):
 *   0 0x00240180  4 3  8 3  12 discover value
 *  16 offset of the peer entry (36)  20 number of peer entries (0 or 1)
 *  36 peer entry: 6-byte device address, then 1 */
enum : uint32_t {
    // The payload goes out at this full size with or without a peer entry. The entry takes bytes
    // 36 to 42, and what lies behind it stays zero.
    kStartPayloadSize = 80u,
    kStartWord0 = 0x00240180u,
    kStartWord1 = 3u,
    kStartWord2 = 3u,
    kPeerEntryOffset = 36u
};

// A null peerAddress leaves the words at 16 and 20 zero, which means no peer entry.
static void BuildStartPayload(uint8_t payload[kStartPayloadSize], const uint8_t *peerAddress,
                              uint32_t discoverValue)
{
    // Clearing first gives the unset fields their zeros and keeps stray stack bytes out of the
    // driver command.
    memset(payload, 0, kStartPayloadSize);
    StoreLe32(payload + 0, kStartWord0);
    StoreLe32(payload + 4, kStartWord1);
    StoreLe32(payload + 8, kStartWord2);
    StoreLe32(payload + 12, discoverValue);
    if (peerAddress) {
        StoreLe32(payload + 16, kPeerEntryOffset);
        StoreLe32(payload + 20, 1);
        memcpy(payload + kPeerEntryOffset, peerAddress, 6);
        payload[kPeerEntryOffset + 6] = 1;
    }
}

// Each step runs only when the one before it succeeded, so the status reported is that of the
// first failure.
static ZymWlanStatus StartDiscovery(const InterfaceContext *context, const uint8_t *peerAddress,
                                    uint32_t discoverValue)
{
    uint32_t bssIndex;
    InternalResult result = ReadDeviceBssIndex(context, &bssIndex);
    if (result.kind == kResultOk)
        result = EnableDriverEvent(context, kEventNested);
    // The nested event is enabled before the start command, so that the completion of a short
    // discovery is not masked out.
    if (result.kind == kResultOk) {
        uint8_t payload[kStartPayloadSize];
        BuildStartPayload(payload, peerAddress, discoverValue);
        result = SetDriverCommand(context, kCommandDiscoveryStart, bssIndex, payload,
                                  sizeof payload);
    }
    return ReportResult(result);
}

// Runs under the library lock. A handle has one discovery at a time, and one that is being
// cancelled still counts until its completion arrives.
static ZymWlanStatus DiscoverLocked(ZymWlanHandle *handle, const ZymWlanDiscoverParams *params)
{
    if (handle->discoveryState != kDiscoveryIdle)
        return ZymWlanInvalidState;
    ZymWlanStatus status = StartDiscovery(handle->context, params->peerAddress,
                                          params->discoverValue);
    // The fields are set only after the driver accepted the start, so a failed start leaves the
    // handle idle. A completion arriving on another thread meanwhile waits in HandleDriverEvent
    // for the lock and then finds them set.
    if (status == ZymWlanSuccess) {
        handle->discoveryCallback = params->discoveryCallback;
        handle->discoveryContext = params->discoveryContext;
        handle->discoveryState = kDiscoveryRunning;
    }
    return status;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL
ZymWlanDiscoverDevices(ZymWlanHandle *handle, const ZymWlanDiscoverParams *params)
{
    /* The argument checks need no lock, which does not exist before the
     * first ZymWlanInitialize. */
    if (!params)
        return ZymWlanNullArgument;
    // The size is compared before the other fields are read, because a structure of another size
    // may lay them out differently.
    if (params->size != sizeof(ZymWlanDiscoverParams))
        return ZymWlanInvalidParameter;
    if (!handle || !params->discoveryCallback)
        return ZymWlanNullArgument;
    LockLibrary();
    ZymWlanStatus status = DiscoverLocked(handle, params);
    UnlockLibrary();
    return status;
}

// Only asks for the end: the callback stays registered, and CompleteDiscovery later calls it with
// ZymWlanCancelled and makes the handle idle again.
static ZymWlanStatus CancelLocked(ZymWlanHandle *handle)
{
    // Only an idle handle is refused; a second cancel before the completion sends the command
    // again.
    if (handle->discoveryState == kDiscoveryIdle)
        return ZymWlanInvalidState;
    uint32_t bssIndex;
    InternalResult result = ReadDeviceBssIndex(handle->context, &bssIndex);
    if (result.kind != kResultOk)
        return ReportResult(result);
    /* A refused cancel is not reported, only its code left: the discovery
     * runs on and completes. */
    result = SetDriverCommand(handle->context, kCommandDiscoveryCancel, bssIndex, nullptr, 0);
    if (result.kind == kResultOk)
        handle->discoveryState = kDiscoveryCancelling;
    LeaveLastError(result);
    return ZymWlanSuccess;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoverDevicesCancel(ZymWlanHandle *handle)
{
    // A null handle gives ZymWlanInvalidParameter here, but ZymWlanNullArgument in
    // ZymWlanDiscoverDevices.
    if (!handle)
        return ZymWlanInvalidParameter;
    LockLibrary();
    ZymWlanStatus status = CancelLocked(handle);
    UnlockLibrary();
    return status;
}

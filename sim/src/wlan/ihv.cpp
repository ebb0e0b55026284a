/* WlanIhvControl: each request to the responder in force (the model, or a
 * replay in its place), unless it is the armed fault point, and every
 * exchange recorded in the trace; or, while one is set, straight to the
 * immediate responder. */
#include "answer/responder.h"
#include "base/guid.h"
#include "notify/notify.h"
#include "wlan/request_fault.h"
#include "wlan/immediate_responder.h"
#include "world/world.h"

using namespace zymsim;

static uint32_t Route(World &world, HANDLE client, const GUID *interfaceGuid, DWORD type,
                      const Bytes &request, DWORD inSize, PVOID in, DWORD outSize, PVOID out,
                      PDWORD bytesReturned)
{
    if (!IsOpenClient(client))
        return ERROR_INVALID_HANDLE;
    if (!interfaceGuid || !bytesReturned || (inSize && !in) || (outSize && !out))
        return ERROR_INVALID_PARAMETER;
    const InterfaceSpec *target = FindInterface(world.surroundings, *interfaceGuid);
    if (!target)
        return ERROR_NOT_FOUND;
    if (!target->vendor)
        return ERROR_NOT_SUPPORTED;
    Driver driver = DriverOf(world);
    return ResponderInForce().Answer(driver, type, request, static_cast<uint8_t *>(out), outSize,
                                     bytesReturned);
}

ZYMSIM_ENTRY DWORD WINAPI WlanIhvControl(HANDLE hClientHandle, const GUID *pInterfaceGuid,
                                         WLAN_IHV_CONTROL_TYPE Type, DWORD dwInBufferSize,
                                         PVOID pInBuffer, DWORD dwOutBufferSize, PVOID pOutBuffer,
                                         PDWORD pdwBytesReturned)
{
    DWORD answered;
    if (AnswerAtOnce((DWORD)Type, dwInBufferSize, pInBuffer, dwOutBufferSize, pOutBuffer,
                     pdwBytesReturned, &answered))
        return answered;
    TraceRecord record;
    record.type = (uint32_t)Type;
    if (pInBuffer) {
        const uint8_t *in = static_cast<const uint8_t *>(pInBuffer);
        record.request.assign(in, in + dwInBufferSize);
    }
    DWORD bytesReturned = 0;
    DWORD result = 0;
    bool faulted = RequestFaulted((DWORD)Type, record.request, dwOutBufferSize, result);
    WorldLock world;
    if (!faulted)
        result = Route(*world, hClientHandle, pInterfaceGuid, (DWORD)Type, record.request,
                       dwInBufferSize, pInBuffer, dwOutBufferSize, pOutBuffer,
                       pdwBytesReturned ? &bytesReturned : nullptr);
    if (pdwBytesReturned)
        *pdwBytesReturned = bytesReturned;
    record.result = result;
    record.bytesReturned = bytesReturned;
    if (pOutBuffer) {
        const uint8_t *out = static_cast<const uint8_t *>(pOutBuffer);
        record.reply.assign(out, out + dwOutBufferSize);
    }
    world->trace.Add(std::move(record));
    return result;
}

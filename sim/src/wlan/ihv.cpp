/* WlanIhvControl: driver requests to the driver model, service requests to
 * the service extension (in a replay, each to the recording in the model's
 * place), each with the rules applied, unless it is the armed fault point,
 * and every exchange recorded in the trace; or, while one is set, straight to the immediate responder. */
#include "base/guid.h"
#include "driver/driver.h"
#include "extension/extension.h"
#include "notify/notify.h"
#include "rules/table.h"
#include "replay/replay.h"
#include "wlan/describe.h"
#include "wlan/request_fault.h"
#include "wlan/responder.h"
#include "world/world.h"

using namespace zymsim;

/* A replay answers, as recorded, a request that the driver cannot take
 * apart; no rule applies to it. */
static uint32_t DriverControl(World &world, const Bytes &request, bool replaying, uint8_t *out,
                              DWORD outSize, DWORD *bytesReturned)
{
    DriverRequest decoded;
    if (!DecodeDriverRequest(request, outSize, decoded))
        return replaying ? AnswerFromReplay(wlan_ihv_control_type_driver, request, outSize, out,
                                            bytesReturned)
                         : ERROR_INVALID_PARAMETER;
    Driver driver = DriverOf(world);
    if (replaying)
        return DispatchReplayedRequest(driver, decoded, request, out, outSize, bytesReturned);
    return DispatchDriverRequest(driver, decoded, out, outSize, bytesReturned);
}

static uint32_t ServiceControl(World &world, const Bytes &request, bool replaying, uint8_t *out,
                               DWORD outSize, DWORD *bytesReturned)
{
    RuleRequest rule;
    rule.match = ZYMSIM_MATCH_SERVICE;
    Rule answer;
    if (!TakeAnswerRule(world.rules, rule, answer))
        return HandleServiceRequest(world.surroundings, world.rules, request, replaying, out,
                                    outSize, bytesReturned);
    if (replaying)
        PassOverInReplay(wlan_ihv_control_type_service, request);
    /* A reply without payload says so in its length word. */
    if (answer.action == ZYMSIM_ACT_EMPTY_REPLY && kServiceLengthOffset + 4 <= outSize)
        StoreLe32(out + kServiceLengthOffset, 0);
    return AnswerByRule(answer, kServiceHeaderSize, kServiceLengthOffset, false, out, outSize,
                        bytesReturned);
}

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
    uint8_t *outBytes = static_cast<uint8_t *>(out);
    bool replaying = ReplayInForce();
    if (replaying) {
        static const bool described = (SetRequestDescriber(&DescribeRequest), true);
        (void)described;
    }
    switch (type) {
    case wlan_ihv_control_type_driver:
        return DriverControl(world, request, replaying, outBytes, outSize, bytesReturned);
    case wlan_ihv_control_type_service:
        return ServiceControl(world, request, replaying, outBytes, outSize, bytesReturned);
    default:
        return replaying ? AnswerFromReplay(type, request, outSize, outBytes, bytesReturned)
                         : ERROR_INVALID_PARAMETER;
    }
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

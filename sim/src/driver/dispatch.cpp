/* From a decoded request to its handler (or, in a replay, the recorded
 * answer), and the reply into the caller's buffer, with the rules applied at
 * each stage. */
#include <cstring>

#include "driver/driver.h"
#include "replay/replay.h"
#include "rules/table.h"

namespace zymsim {

static uint32_t RunHandler(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    if (request.kind == RequestKind::Command) {
        const DriverCommand *command = FindDriverCommand(request.commandCode);
        return command ? command->handler(driver, request, reply) : ERROR_NOT_SUPPORTED;
    }
    const DriverVariable *variable = FindDriverVariable(request.name);
    if (!variable)
        return ERROR_NOT_SUPPORTED;
    if (request.isSet)
        return variable->set ? variable->set(driver, request) : ERROR_NOT_SUPPORTED;
    return variable->get ? variable->get(driver, request, reply) : ERROR_NOT_SUPPORTED;
}

/* A get's reply goes after the header; one that needs more room than offered
 * leaves its length in the marker's place and nothing else. */
static uint32_t PlaceReply(const DriverRequest &request, const Bytes &reply, uint8_t *out,
                           uint32_t outSize, DWORD *bytesReturned)
{
    uint32_t room = outSize - request.headerSize;
    if (reply.size() > room) {
        StoreLe32(out + request.markerOffset, (uint32_t)reply.size());
        return ERROR_INSUFFICIENT_BUFFER;
    }
    if (!reply.empty())
        std::memcpy(out + request.headerSize, reply.data(), reply.size());
    *bytesReturned = request.headerSize + (uint32_t)reply.size();
    return ERROR_SUCCESS;
}

static RuleRequest RuleRequestOf(const DriverRequest &request)
{
    RuleRequest rule;
    rule.match = request.kind == RequestKind::Command ? ZYMSIM_MATCH_COMMAND
                                                      : ZYMSIM_MATCH_VARIABLE;
    rule.commandCode = request.commandCode;
    rule.name = request.name;
    rule.isSet = request.isSet;
    return rule;
}

/* The model's answer: the handler's, or a replay's as recorded (written to
 * `out` already).  True with a get's reply data in `reply`, for the rules to
 * act on and to place; false with the answer complete in *result. */
static bool ModelAnswer(Driver &driver, const DriverRequest &request, const Bytes *sent,
                        uint8_t *out, uint32_t outSize, DWORD *bytesReturned, uint32_t *result,
                        Bytes &reply)
{
    if (!sent) {
        *result = RunHandler(driver, request, reply);
        return *result == ERROR_SUCCESS && !request.isSet;
    }
    *result = AnswerFromReplay(wlan_ihv_control_type_driver, *sent, outSize, out, bytesReturned);
    /* A recorded reply without its whole header keeps its own form. */
    if (*result != ERROR_SUCCESS || request.isSet || *bytesReturned < request.headerSize ||
        *bytesReturned > outSize)
        return false;
    reply.assign(out + request.headerSize, out + *bytesReturned);
    return true;
}

static uint32_t Answer(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                       const Bytes *sent, uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    Bytes reply;
    uint32_t result;
    if (!ModelAnswer(driver, request, sent, out, outSize, bytesReturned, &result, reply))
        return result;
    TakeReplacement(driver.rules, rule, reply);
    ResizeReply(driver.rules, rule, reply);
    DWORD recorded = *bytesReturned;
    result = PlaceReply(request, reply, out, outSize, bytesReturned);
    /* A reply cut shorter than the recorded one leaves none of it behind. */
    if (result == ERROR_SUCCESS && *bytesReturned < recorded)
        std::memset(out + *bytesReturned, 0, recorded - *bytesReturned);
    return result;
}

static uint32_t Dispatch(Driver &driver, const DriverRequest &request, const Bytes *sent,
                         uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    RuleRequest rule = RuleRequestOf(request);
    Rule answering;
    if (TakeAnswerRule(driver.rules, rule, answering)) {
        if (sent)
            PassOverInReplay(wlan_ihv_control_type_driver, *sent);
        return AnswerByRule(answering, request.headerSize, request.markerOffset, request.isSet, out,
                            outSize, bytesReturned);
    }
    uint32_t result = Answer(driver, request, rule, sent, out, outSize, bytesReturned);
    Outcome outcome = result == ERROR_INSUFFICIENT_BUFFER         ? Outcome::Probe
                      : result == ERROR_SUCCESS && !request.isSet ? Outcome::Filled
                                                                  : Outcome::Other;
    Aftermath after = AfterAnswer(driver.rules, rule, outcome);
    MovePeers(driver.surroundings, after.peerMoves);
    if (after.overstate)
        *bytesReturned = SaturatingAdd(outSize, after.overstate);
    return result;
}

uint32_t DispatchDriverRequest(Driver &driver, const DriverRequest &request, uint8_t *out,
                               uint32_t outSize, DWORD *bytesReturned)
{
    return Dispatch(driver, request, nullptr, out, outSize, bytesReturned);
}

uint32_t DispatchReplayedRequest(Driver &driver, const DriverRequest &request, const Bytes &sent,
                                 uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    return Dispatch(driver, request, &sent, out, outSize, bytesReturned);
}

}  // namespace zymsim

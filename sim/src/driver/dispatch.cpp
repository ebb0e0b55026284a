/* From a decoded request to its handler, and the handler's reply into the
 * caller's buffer, with the rules applied at each stage. */
#include <cstring>

#include "driver/driver.h"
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

static uint32_t Answer(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                       uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    Bytes reply;
    uint32_t result = RunHandler(driver, request, reply);
    if (result != ERROR_SUCCESS || request.isSet)
        return result;
    TakeReplacement(driver.rules, rule, reply);
    ResizeReply(driver.rules, rule, reply);
    return PlaceReply(request, reply, out, outSize, bytesReturned);
}

uint32_t DispatchDriverRequest(Driver &driver, const DriverRequest &request, uint8_t *out,
                               uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    RuleRequest rule = RuleRequestOf(request);
    Rule answering;
    if (TakeAnswerRule(driver.rules, rule, answering))
        return AnswerByRule(answering, request.headerSize, request.markerOffset, request.isSet, out,
                            outSize, bytesReturned);
    uint32_t result = Answer(driver, request, rule, out, outSize, bytesReturned);
    Outcome outcome = result == ERROR_INSUFFICIENT_BUFFER         ? Outcome::Probe
                      : result == ERROR_SUCCESS && !request.isSet ? Outcome::Filled
                                                                  : Outcome::Other;
    Aftermath after = AfterAnswer(driver.rules, rule, outcome);
    MovePeers(driver.surroundings, after.peerMoves);
    if (after.overstate)
        *bytesReturned = SaturatingAdd(outSize, after.overstate);
    return result;
}

}  // namespace zymsim

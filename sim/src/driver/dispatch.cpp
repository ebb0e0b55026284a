/* From a decoded request to its answer, the handler's or a recording's, and
 * the reply into the caller's buffer, with the rules applied at each stage. */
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

/* Whether a get's reply fits after the header (one that does not leaves its
 * length in the marker's place). */
static bool ReplyFits(const DriverRequest &request, const Bytes &reply, uint32_t outSize)
{
    return reply.size() <= outSize - request.headerSize;
}

RuleRequest DriverRuleRequest(const DriverRequest &request)
{
    RuleRequest rule;
    rule.match = request.kind == RequestKind::Command ? ZYMSIM_MATCH_COMMAND
                                                      : ZYMSIM_MATCH_VARIABLE;
    rule.commandCode = request.commandCode;
    rule.name = request.name;
    rule.isSet = request.isSet;
    return rule;
}

/* The rules' last stage, after any answer but an answering rule's. */
static uint32_t AfterTheAnswer(Driver &driver, const DriverRequest &request,
                               const RuleRequest &rule, uint32_t result, uint32_t outSize,
                               DWORD *bytesReturned)
{
    Outcome outcome = result == ERROR_INSUFFICIENT_BUFFER         ? Outcome::Probe
                      : result == ERROR_SUCCESS && !request.isSet ? Outcome::Filled
                                                                  : Outcome::Other;
    Aftermath after = AfterAnswer(driver.rules, rule, outcome);
    MovePeers(driver.surroundings, after.peerMoves);
    if (after.overstate)
        *bytesReturned = SaturatingAdd(outSize, after.overstate);
    return result;
}

bool AnswerDriverByRule(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                        uint8_t *out, uint32_t outSize, DWORD *bytesReturned, uint32_t *result)
{
    Rule answering;
    if (!TakeAnswerRule(driver.rules, rule, answering))
        return false;
    *bytesReturned = 0;
    *result = AnswerByRule(answering, request.headerSize, request.markerOffset, request.isSet, out,
                           outSize, bytesReturned);
    return true;
}

uint32_t AnswerDriverRequest(Driver &driver, const DriverRequest &request, const RuleRequest &rule,
                             uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    Bytes reply;
    uint32_t result = RunHandler(driver, request, reply);
    if (result == ERROR_SUCCESS && !request.isSet) {
        TakeReplacement(driver.rules, rule, reply);
        ResizeReply(driver.rules, rule, reply);
        if (ReplyFits(request, reply, outSize)) {
            if (!reply.empty())
                std::memcpy(out + request.headerSize, reply.data(), reply.size());
            *bytesReturned = request.headerSize + (uint32_t)reply.size();
        } else {
            StoreLe32(out + request.markerOffset, (uint32_t)reply.size());
            result = ERROR_INSUFFICIENT_BUFFER;
        }
    }
    return AfterTheAnswer(driver, request, rule, result, outSize, bytesReturned);
}

/* A successful get's recorded reply data go through the rules (a copy of
 * them, when a rule acts on them) and are written with the recorded header;
 * a reply without its whole header, or one that returned more than the
 * caller's room, keeps its own form. */
static uint32_t WriteRecordedGet(Driver &driver, const DriverRequest &request,
                                 const RuleRequest &rule, const RecordedAnswer &recorded,
                                 uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    if (recorded.result != ERROR_SUCCESS || request.isSet ||
        recorded.returned < request.headerSize || recorded.returned > outSize ||
        !ReshapesReply(driver.rules, rule))
        return WriteRecorded(recorded, out, outSize, bytesReturned);
    Bytes data = RecordedBytes(recorded, request.headerSize, recorded.returned);
    Bytes reply = data;
    TakeReplacement(driver.rules, rule, reply);
    ResizeReply(driver.rules, rule, reply);
    if (reply == data && request.headerSize + data.size() == recorded.returned)
        return WriteRecorded(recorded, out, outSize, bytesReturned);
    if (!ReplyFits(request, reply, outSize)) {
        WriteRecorded(recorded, out, outSize, bytesReturned);
        StoreLe32(out + request.markerOffset, (uint32_t)reply.size());
        return ERROR_INSUFFICIENT_BUFFER;
    }
    WriteRecordedWith(recorded, request.headerSize, reply, out, outSize);
    *bytesReturned = request.headerSize + (uint32_t)reply.size();
    return ERROR_SUCCESS;
}

uint32_t AnswerDriverAsRecorded(Driver &driver, const DriverRequest &request,
                                const RuleRequest &rule, const RecordedAnswer &recorded,
                                uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    uint32_t result = WriteRecordedGet(driver, request, rule, recorded, out, outSize,
                                       bytesReturned);
    return AfterTheAnswer(driver, request, rule, result, outSize, bytesReturned);
}

}  // namespace zymsim

/* The vendor's service extension inside the WLAN service: the peer IE
 * request.  A probe offers no room and learns the length of the reply data
 * (234); the fetch offers that length and gets the IE info reply.
 *
 * Request: 28-byte header {0x00181000, 0, 28, 0, 28, 16, offered length},
 * then the 16-byte IE query {0, 0, 0, 0, 16, 0, 0, 0, peer address, 0, 0}.
 * In and out buffer are the same size, 28 + max(offered, 16). */
#include <algorithm>
#include <cstring>

#include "extension/extension.h"

namespace zymsim {

static const uint32_t kIeRequestId = 0x00181000u;

Bytes BuildIeReply(const std::vector<IeRecordSpec> &records)
{
    Bytes body;
    for (const IeRecordSpec &r : records) {
        uint32_t length = (uint32_t)(kIeRecordHeaderSize + r.data.size() + 3) & ~3u;
        AppendLe32(body, length);
        body.push_back((uint8_t)r.frameMask);
        body.push_back((uint8_t)(r.frameMask >> 8));
        body.push_back(r.elementId);
        body.push_back(0);
        AppendLe32(body, (uint32_t)r.data.size());
        body.push_back((uint8_t)kIeRecordHeaderSize);
        body.push_back(0);
        body.insert(body.end(), r.data.begin(), r.data.end());
        body.resize(body.size() + (length - kIeRecordHeaderSize - r.data.size()), 0);
    }
    Bytes reply;
    AppendLe32(reply, 1); /* reply version */
    AppendLe32(reply, (uint32_t)records.size());
    AppendLe32(reply, (uint32_t)body.size());
    AppendLe32(reply, 0);
    reply.insert(reply.end(), body.begin(), body.end());
    return reply;
}

/* Checks the header and the query word by word; gives the offered length
 * and the peer's address. */
static bool DecodeIeRequest(const Bytes &request, uint32_t outSize, uint32_t &offered,
                            Address &peer)
{
    if (request.size() != outSize || request.size() < kServiceHeaderSize + kIeQuerySize)
        return false;
    const uint32_t header[] = {kIeRequestId,       0,           kServiceHeaderSize, 0,
                               kServiceHeaderSize, kIeQuerySize};
    for (int i = 0; i < 6; i++) {
        if (LoadLe32(&request[4 * i]) != header[i])
            return false;
    }
    uint32_t length = LoadLe32(&request[kServiceLengthOffset]);
    if (length > UINT32_MAX - kServiceHeaderSize ||
        request.size() != kServiceHeaderSize + std::max(length, kIeQuerySize))
        return false;
    const uint8_t *query = &request[kServiceHeaderSize];
    if (LoadLe32(query) != 0 || LoadLe32(query + 4) != kIeQuerySize || query[14] || query[15])
        return false;
    offered = length;
    std::memcpy(peer.data(), query + kIeQueryPeer, peer.size());
    return true;
}

/* The reply data for the peer: a replacement when a rule gives one, else
 * the peer's records; then resized as the rules say. */
static bool ReplyFor(const Surroundings &surroundings, RuleTable &rules, const RuleRequest &rule,
                     const Address &peer, Bytes &reply)
{
    if (!TakeReplacement(rules, rule, reply)) {
        const PeerSpec *found = FindPeer(surroundings, peer);
        if (!found)
            return false;
        reply = BuildIeReply(found->ies);
    }
    ResizeReply(rules, rule, reply);
    return true;
}

/* The reply data after the header, their length in its length word. */
static uint32_t PlaceReply(const Bytes &reply, uint32_t offered, uint8_t *out, DWORD *bytesReturned)
{
    uint32_t needed = (uint32_t)reply.size();
    StoreLe32(out + kServiceLengthOffset, needed);
    if (needed > offered)
        return ERROR_MORE_DATA;
    if (needed)
        std::memcpy(out + kServiceHeaderSize, reply.data(), needed);
    *bytesReturned = kServiceHeaderSize + needed;
    return ERROR_SUCCESS;
}

static uint32_t Answer(const Surroundings &surroundings, RuleTable &rules, const RuleRequest &rule,
                       const Bytes &request, uint8_t *out, uint32_t outSize, DWORD *bytesReturned,
                       uint32_t &offered)
{
    Address peer;
    if (!DecodeIeRequest(request, outSize, offered, peer))
        return ERROR_INVALID_PARAMETER;
    Bytes reply;
    if (!ReplyFor(surroundings, rules, rule, peer, reply))
        return ERROR_NOT_FOUND;
    return PlaceReply(reply, offered, out, bytesReturned);
}

/* A successful answer's recorded reply data go through the rules (a copy
 * of them, when a rule acts on them) and are written with the recorded
 * header; any other answer, and one whose length
 * word says more than it returned, keeps its own form. */
static uint32_t WriteRecordedReply(RuleTable &rules, const RuleRequest &rule, const Bytes &request,
                                   const RecordedAnswer &recorded, uint8_t *out, uint32_t outSize,
                                   DWORD *bytesReturned, uint32_t &offered)
{
    Address peer;
    if (recorded.result != ERROR_SUCCESS || !DecodeIeRequest(request, outSize, offered, peer) ||
        recorded.returned < kServiceHeaderSize || recorded.returned > outSize ||
        !ReshapesReply(rules, rule))
        return WriteRecorded(recorded, out, outSize, bytesReturned);
    Bytes word = RecordedBytes(recorded, kServiceLengthOffset, kServiceHeaderSize);
    uint32_t length = word.size() == 4 ? LoadLe32(word.data()) : UINT32_MAX;
    if (length > recorded.returned - kServiceHeaderSize)
        return WriteRecorded(recorded, out, outSize, bytesReturned);
    Bytes data = RecordedBytes(recorded, kServiceHeaderSize, kServiceHeaderSize + length);
    Bytes reply = data;
    TakeReplacement(rules, rule, reply);
    ResizeReply(rules, rule, reply);
    if (reply == data && data.size() == length)
        return WriteRecorded(recorded, out, outSize, bytesReturned);
    if (reply.size() > offered) {
        WriteRecorded(recorded, out, outSize, bytesReturned);
        StoreLe32(out + kServiceLengthOffset, (uint32_t)reply.size());
        return ERROR_MORE_DATA;
    }
    WriteRecordedWith(recorded, kServiceHeaderSize, reply, out, outSize);
    StoreLe32(out + kServiceLengthOffset, (uint32_t)reply.size());
    *bytesReturned = kServiceHeaderSize + (uint32_t)reply.size();
    return ERROR_SUCCESS;
}

/* The rules' last stage, after any answer but an answering rule's. */
static uint32_t AfterTheAnswer(Surroundings &surroundings, RuleTable &rules,
                               const RuleRequest &rule, uint32_t result, uint32_t offered,
                               uint8_t *out)
{
    Outcome outcome = result == ERROR_MORE_DATA                ? Outcome::Probe
                      : result == ERROR_SUCCESS && offered > 0 ? Outcome::Filled
                                                               : Outcome::Other;
    /* An overstated length says more than the room offered. */
    Aftermath after = AfterAnswer(rules, rule, outcome);
    MovePeers(surroundings, after.peerMoves);
    if (after.overstate)
        StoreLe32(out + kServiceLengthOffset, SaturatingAdd(offered, after.overstate));
    return result;
}

static RuleRequest ServiceRule()
{
    RuleRequest rule;
    rule.match = ZYMSIM_MATCH_SERVICE;
    return rule;
}

bool AnswerServiceByRule(RuleTable &rules, uint8_t *out, uint32_t outSize, DWORD *bytesReturned,
                         uint32_t *result)
{
    Rule answer;
    if (!TakeAnswerRule(rules, ServiceRule(), answer))
        return false;
    *bytesReturned = 0;
    /* A reply without payload says so in its length word. */
    if (answer.action == ZYMSIM_ACT_EMPTY_REPLY && kServiceLengthOffset + 4 <= outSize)
        StoreLe32(out + kServiceLengthOffset, 0);
    *result = AnswerByRule(answer, kServiceHeaderSize, kServiceLengthOffset, false, out, outSize,
                           bytesReturned);
    return true;
}

uint32_t AnswerServiceRequest(Surroundings &surroundings, RuleTable &rules, const Bytes &request,
                              uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    RuleRequest rule = ServiceRule();
    uint32_t offered = 0;
    uint32_t result = Answer(surroundings, rules, rule, request, out, outSize, bytesReturned,
                             offered);
    return AfterTheAnswer(surroundings, rules, rule, result, offered, out);
}

uint32_t AnswerServiceAsRecorded(Surroundings &surroundings, RuleTable &rules, const Bytes &request,
                                 const RecordedAnswer &recorded, uint8_t *out, uint32_t outSize,
                                 DWORD *bytesReturned)
{
    RuleRequest rule = ServiceRule();
    uint32_t offered = 0;
    uint32_t result = WriteRecordedReply(rules, rule, request, recorded, out, outSize,
                                         bytesReturned, offered);
    return AfterTheAnswer(surroundings, rules, rule, result, offered, out);
}

}  // namespace zymsim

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
#include "replay/replay.h"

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

/* The recorded answer, written to `out`; a successful one's reply data go
 * through the rules, and are placed anew only when a rule changed them. */
static uint32_t ReplayedAnswer(RuleTable &rules, const RuleRequest &rule, const Bytes &request,
                               uint8_t *out, uint32_t outSize, DWORD *bytesReturned,
                               uint32_t &offered)
{
    uint32_t result = AnswerFromReplay(wlan_ihv_control_type_service, request, outSize, out,
                                       bytesReturned);
    Address peer;
    if (result != ERROR_SUCCESS || !DecodeIeRequest(request, outSize, offered, peer) ||
        *bytesReturned < kServiceHeaderSize || *bytesReturned > outSize)
        return result;
    uint32_t length = LoadLe32(out + kServiceLengthOffset);
    if (length > *bytesReturned - kServiceHeaderSize)
        return result;
    Bytes recorded(out + kServiceHeaderSize, out + kServiceHeaderSize + length);
    Bytes reply = recorded;
    TakeReplacement(rules, rule, reply);
    ResizeReply(rules, rule, reply);
    if (reply == recorded)
        return result;
    DWORD recordedEnd = *bytesReturned;
    result = PlaceReply(reply, offered, out, bytesReturned);
    /* A reply cut shorter than the recorded one leaves none of it behind. */
    if (result == ERROR_SUCCESS && *bytesReturned < recordedEnd)
        std::memset(out + *bytesReturned, 0, recordedEnd - *bytesReturned);
    return result;
}

uint32_t HandleServiceRequest(Surroundings &surroundings, RuleTable &rules, const Bytes &request,
                              bool replayed, uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    RuleRequest rule;
    rule.match = ZYMSIM_MATCH_SERVICE;
    uint32_t offered = 0;
    uint32_t result =
        replayed ? ReplayedAnswer(rules, rule, request, out, outSize, bytesReturned, offered)
                 : Answer(surroundings, rules, rule, request, out, outSize, bytesReturned, offered);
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

}  // namespace zymsim

/* The vendor's service extension inside the WLAN service: it answers the
 * service control requests (control type 0). */
#ifndef ZYMSIM_EXTENSION_H
#define ZYMSIM_EXTENSION_H

#include "base/byte_string.h"
#include "base/recorded_answer.h"
#include "base/sim_platform.h"
#include "rules/table.h"
#include "scenario/scenario.h"

namespace zymsim {

/* Reply header size and the offset of its length word. */
const uint32_t kServiceHeaderSize = 28;
const uint32_t kServiceLengthOffset = 24;

/* The IE query after the request header: the peer's address at 8. */
const uint32_t kIeQuerySize = 16;
const uint32_t kIeQueryPeer = 8;

/* The IE info reply for a peer's records: 16-byte header {1, count,
 * records length, 0}, then one record each {length, frame mask (2),
 * element id, 0, data length, data offset (2)}, data at offset 14, padded
 * to 4 bytes. */
const uint32_t kIeReplyHeaderSize = 16;
const uint32_t kIeRecordHeaderSize = 14;
Bytes BuildIeReply(const std::vector<IeRecordSpec> &records);

/* The stages of a service request's answer, each writing into the caller's
 * buffer `out` (`outSize` bytes) once, with the state lock held.  First an
 * answering rule may answer: true with *result. */
bool AnswerServiceByRule(RuleTable &rules, uint8_t *out, uint32_t outSize, DWORD *bytesReturned,
                         uint32_t *result);
/* Else the extension answers for the peers around the adapter, with the
 * rules applied to the reply data and after the answer; `request` is a copy
 * of the in buffer. */
uint32_t AnswerServiceRequest(Surroundings &surroundings, RuleTable &rules, const Bytes &request,
                              uint8_t *out, uint32_t outSize, DWORD *bytesReturned);
/* Or a recording answers in the extension's place, through the same rules. */
uint32_t AnswerServiceAsRecorded(Surroundings &surroundings, RuleTable &rules, const Bytes &request,
                                 const RecordedAnswer &recorded, uint8_t *out, uint32_t outSize,
                                 DWORD *bytesReturned);

}  // namespace zymsim

#endif

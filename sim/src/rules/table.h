/*
 * The rule table at work: each path of a request asks it at the stages
 * where rules act.  Before the model answers, one rule may answer instead
 * (TakeAnswerRule); the model's reply data are replaced, padded, grown and
 * cut as rules say (TakeReplacement, ResizeReply, ExtraRoom); after the
 * answer, rules grow the data, move peers and overstate lengths
 * (AfterAnswer).  All with the world locked.
 */
#ifndef ZYMSIM_RULE_TABLE_H
#define ZYMSIM_RULE_TABLE_H

#include "world/world.h"

namespace zymsim {

/* What a request is, as far as the rules can tell. */
struct RuleRequest {
    uint32_t match = ZYMSIM_MATCH_COMMAND;
    uint32_t commandCode = 0;
    std::string name; /* variable or function */
    bool isSet = false;
};

/* Adds a checked rule at the end of the table; false with `error`. */
bool AddRule(World &world, const Rule &rule, std::string &error);

/* The first ready error, error-with-length or empty-reply rule; false when
 * none fires. */
bool TakeAnswerRule(World &world, const RuleRequest &request, Rule &fired);

/* Answers as an answering rule says.  `markerOffset` is where a failed
 * request leaves a length, `headerSize` what a reply without payload
 * returns. */
uint32_t AnswerByRule(const Rule &rule, uint32_t headerSize, uint32_t markerOffset, bool isSet,
                      uint8_t *out, uint32_t outSize, DWORD *bytesReturned);

/* True and `reply` replaced when a replacement rule fires. */
bool TakeReplacement(World &world, const RuleRequest &request, Bytes &reply);
/* Pads and grows the reply data, then cuts them, as the rules say. */
void ResizeReply(World &world, const RuleRequest &request, Bytes &reply);
/* The bytes of padding and growth that the reply data take beyond the
 * model's (for answers built in place, like the adapter list). */
uint32_t ExtraRoom(World &world, const RuleRequest &request);

enum class Outcome {
    Probe,    /* answered "more room needed" */
    Filled,   /* succeeded with room offered */
    Other,
};
/* Runs the rules that act after the model's answer; gives the bytes by
 * which the answer's length is to be overstated (0: not). */
uint32_t AfterAnswer(World &world, const RuleRequest &request, Outcome outcome);

/* Counts a call of a platform function for zymsim_api_calls, and consumes a
 * rule that fails it: true with the error to return. */
bool FunctionFails(const char *function, uint32_t *error);

}  // namespace zymsim

#endif

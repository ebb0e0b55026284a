/*
 * The rule table at work: each path of a request asks it at the stages
 * where rules act.  Before the model answers, one rule may answer instead
 * (TakeAnswerRule); the model's reply data are replaced, padded, grown and
 * cut as rules say (TakeReplacement, ResizeReply, ExtraRoom); after the
 * answer, rules grow the data, move peers and overstate lengths
 * (AfterAnswer).  All with the state lock held.
 */
#ifndef ZYMSIM_RULE_TABLE_H
#define ZYMSIM_RULE_TABLE_H

#include <map>
#include <string>
#include <vector>

#include "base/sim_platform.h"
#include "rules/rule.h"

namespace zymsim {

/* Bytes that the data of the requests a rule matches have grown by. */
struct Growth {
    Rule match;
    uint32_t bytes = 0;
};

struct RuleTable {
    std::vector<Rule> rules; /* in the order they were added */
    uint32_t fired = 0;
    std::vector<Growth> growth;            /* cleared with the scenario */
    std::map<std::string, uint32_t> calls; /* platform function calls, by name */
};

/* What a request is, as far as the rules can tell. */
struct RuleRequest {
    uint32_t match = ZYMSIM_MATCH_COMMAND;
    uint32_t commandCode = 0;
    std::string name; /* variable or function */
    bool isSet = false;
};

/* Adds a checked rule at the end of the table; false with `error`. */
bool AddRule(RuleTable &table, const Rule &rule, std::string &error);

/* The first ready error, error-with-length or empty-reply rule; false when
 * none fires. */
bool TakeAnswerRule(RuleTable &table, const RuleRequest &request, Rule &fired);

/* Answers as an answering rule says.  `markerOffset` is where a failed
 * request leaves a length, `headerSize` what a reply without payload
 * returns. */
uint32_t AnswerByRule(const Rule &rule, uint32_t headerSize, uint32_t markerOffset, bool isSet,
                      uint8_t *out, uint32_t outSize, DWORD *bytesReturned);

/* True and `reply` replaced when a replacement rule fires. */
bool TakeReplacement(RuleTable &table, const RuleRequest &request, Bytes &reply);
/* Pads and grows the reply data, then cuts them, as the rules say. */
void ResizeReply(RuleTable &table, const RuleRequest &request, Bytes &reply);
/* Whether a rule or a growth acts on this request's reply data in the two
 * above (firing, or counting the request while it skips); when none does,
 * they leave the reply as it is and the table unchanged. */
bool ReshapesReply(const RuleTable &table, const RuleRequest &request);
/* The bytes of padding and growth that the reply data take beyond the
 * model's (for answers built in place, like the adapter list). */
uint32_t ExtraRoom(RuleTable &table, const RuleRequest &request);

enum class Outcome {
    Probe,  /* answered "more room needed" */
    Filled, /* succeeded with room offered */
    Other,
};

/* A peer that a rule moves into or out of range. */
struct PeerMove {
    Address address{};
    bool inRange = false;
};

struct Aftermath {
    uint32_t overstate = 0; /* bytes to overstate the answer's length by (0: not) */
    std::vector<PeerMove> peerMoves;
};

/* Runs the rules that act after the model's answer. */
Aftermath AfterAnswer(RuleTable &table, const RuleRequest &request, Outcome outcome);

/* Counts a call of a platform function, and consumes a rule that fails it:
 * true with the error to return. */
bool CallFails(RuleTable &table, const char *function, uint32_t *error);

}  // namespace zymsim

#endif

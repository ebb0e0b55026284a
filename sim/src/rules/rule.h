/* A request rule as the simulator keeps it: a ZymSimRule with its name and
 * reply bytes owned (zymsim.h describes the fields). */
#ifndef ZYMSIM_RULE_H
#define ZYMSIM_RULE_H

#include <string>

#include "base/byte_string.h"
#include "zymsim.h"

namespace zymsim {

struct Rule {
    uint32_t match = ZYMSIM_MATCH_COMMAND;
    uint32_t commandCode = 0;
    std::string name;
    uint32_t direction = ZYMSIM_DIR_ANY;
    uint32_t action = ZYMSIM_ACT_ERROR;
    uint32_t error = 0;
    uint32_t value = 0;
    Bytes data;
    Address address{};
    uint32_t skip = 0;
    uint32_t times = 1; /* left to fire; ZYMSIM_ALWAYS */
};

Rule RuleFrom(const ZymSimRule &rule);
/* False with `error` saying why for a match, function or action that the
 * simulator does not know, or an action that does not apply to the match. */
bool CheckRule(const Rule &rule, std::string &error);
/* One line: what the rule matches, what it does, and how often. */
std::string DescribeRule(const Rule &rule);

/* The action's name in scenario JSON ("error", "cut-reply", ...). */
bool ActionByName(const std::string &name, uint32_t &action);

}  // namespace zymsim

#endif

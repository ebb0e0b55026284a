/* What completes in the place of an option's value or a positional
 * argument: fixed words, file names or the addresses of known peers.  One
 * table serves the prompt and the bash completion. */
#ifndef ZYMWLAN_COMPLETION_VALUES_H
#define ZYMWLAN_COMPLETION_VALUES_H

#include <string>
#include <vector>

namespace cli {

enum class ValueKind {
    None,
    Words,
    Files,
    Peers
};

struct ValueSlot {
    const char *path; /* the command: "" top level, "retry get" */
    const char *slot; /* an option, "--frames"; a positional, "#1"; "#2+" the 2nd on */
    ValueKind kind;
    const char *words; /* ValueKind::Words: space-separated */
};
const std::vector<ValueSlot> &ValueSlots();
/* The slot's entry, or NULL. */
const ValueSlot *FindValueSlot(const std::string &path, const std::string &slot);
std::vector<std::string> SplitSpaces(const std::string &text);

}  // namespace cli

#endif

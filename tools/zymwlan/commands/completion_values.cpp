#include "commands/completion_values.h"

#include <string>

#include "session/sim_link.h"

namespace cli {

static const char kAccessCategories[] = "be bk vi vo";

const std::vector<ValueSlot> &ValueSlots()
{
    static const std::vector<ValueSlot> slots = {
        {"", "--sim", ValueKind::Files, nullptr},
        {"", "--script", ValueKind::Files, nullptr},
        {"discover", "--peer", ValueKind::Peers, nullptr},
        {"ies", "#1", ValueKind::Peers, nullptr},
        {"rssi", "#1", ValueKind::Peers, nullptr},
        {"monitor", "--pcap", ValueKind::Files, nullptr},
        {"monitor", "--action", ValueKind::Files, nullptr},
        {"shell", "--action", ValueKind::Files, nullptr},
        {"retry get", "#1", ValueKind::Words, kAccessCategories},
        {"retry set", "#1", ValueKind::Words, kAccessCategories},
        {"retry save", "#1", ValueKind::Words, kAccessCategories},
        {"retry save", "#2", ValueKind::Files, nullptr},
        {"retry restore", "#1", ValueKind::Words, kAccessCategories},
        {"retry restore", "#2", ValueKind::Files, nullptr},
        {"vendor-ie", "#1", ValueKind::Words, "add del list"},
        {"vendor-ie", "--class", ValueKind::Words, "1 2"},
        {"vendor-ie", "--frames", ValueKind::Words,
         "beacon probe-response assoc-response probe-request assoc-request"},
        {"send-frame", "#1", ValueKind::Peers, nullptr},
        {"send-frame", "#2+", ValueKind::Words, kPeerFrameKinds},
        {"scenario", "--check", ValueKind::Files, nullptr},
        {"scenario", "--from-recording", ValueKind::Files, nullptr},
        {"decode", "#1", ValueKind::Files, nullptr},
        {"decode", "--write", ValueKind::Files, nullptr},
        {"scenario", "--output", ValueKind::Files, nullptr},
        {"record", "#1", ValueKind::Files, nullptr},
        {"sweep", "#1+", ValueKind::Files, nullptr},
        {"completion", "#1", ValueKind::Words, "bash"},
        {"events", "#1", ValueKind::Words, "frames"},
        {"events", "#2", ValueKind::Words, "on off"},
    };
    return slots;
}

/* "#2+" stands for the second positional and every one after it. */
static bool SlotMatches(const std::string &slot, const std::string &entry)
{
    if (slot == entry)
        return true;
    if (slot[0] != '#' || entry[0] != '#' || entry.back() != '+')
        return false;
    // "#3" against "#2+" compares 3 with 2 and matches; "#1" does not. What follows the '#' must
    // be a number, or stoul throws.
    return std::stoul(slot.substr(1)) >= std::stoul(entry.substr(1, entry.size() - 2));
}

const ValueSlot *FindValueSlot(const std::string &path, const std::string &slot)
{
    for (const ValueSlot &s : ValueSlots()) {
        // The path must match exactly: a global option is found only under "", so callers ask a
        // second time with that path.
        if (path == s.path && !slot.empty() && SlotMatches(slot, s.slot))
            return &s;
    }
    return nullptr;
}

std::vector<std::string> SplitSpaces(const std::string &text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        // Blanks in a row or at either end give empty pieces, which are dropped.
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace cli

/*
 * Counts decoded frames twice over, by type and by sender, and writes the counts as text or as one
 * JSON line. TallyOf copies what a count needs into strings, so a tally can outlive its frame and
 * tree, and Add folds it into the rows. The rows stay in the order first seen, found through a map
 * from key to position; sorting touches a copy made for output.
 */
#include "view/frame_stats.h"

#include <algorithm>
#include <cstdio>

#include "view/decoded_view.h"

namespace cli {

FrameTally TallyOf(const FrameRecord &frame, const DecodedTree &tree)
{
    FrameTally tally;
    // Taken before the test for a frame, so that an event without one still counts for its peer.
    tally.sender = SenderOf(frame, tree);
    if (!frame.hasFrame) {
        tally.type = "no frame";
        return tally;
    }
    ZymDecodeSummaryParts parts = tree.SummaryParts();
    tally.type = parts.subtype != kNoField ? tree.Field(parts.subtype).value : "not decoded";
    if (parts.p2pFrameType != kNoField)
        tally.type += std::string(", ") + tree.Field(parts.p2pFrameType).value;
    if (parts.deviceName != kNoField) {
        tally.name = tree.Field(parts.deviceName).value;
        tally.nameJson = tree.JsonValue(parts.deviceName);
    }
    return tally;
}

FrameStats::Row &FrameStats::Count(std::vector<Row> &rows,
                                   std::unordered_map<std::string, size_t> &index,
                                   const std::string &key)
{
    // rows.size() is where a new row will land: with two rows, a new key maps to 2 and its row is
    // appended there. For a known key emplace changes nothing and gives the old position. The map
    // holds positions, as pointers would dangle once the vector grows.
    auto found = index.emplace(key, rows.size());
    if (found.second) {
        rows.emplace_back();
        rows.back().key = key;
    }
    Row &row = rows[found.first->second];
    row.frames++;
    return row;
}

void FrameStats::Add(const FrameTally &tally)
{
    Count(types_, typeIndex_, tally.type);
    Row &sender = Count(senders_, senderIndex_, tally.sender);
    // The first name that is not empty stays; a later, different one is ignored. Both forms are
    // set together, so they come from the same frame.
    if (sender.name.empty() && !tally.name.empty()) {
        sender.name = tally.name;
        sender.nameJson = tally.nameJson;
    }
}

// Takes the rows by value: sorting the members themselves would break the positions in the index
// maps. The sort is stable, so counts 3, 5, 3 come out as 5, 3, 3 with the earlier 3 first.
std::vector<FrameStats::Row> FrameStats::ByCount(std::vector<Row> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.frames > b.frames; });
    return rows;
}

void FrameStats::PrintText(std::ostream &out) const
{
    char count[32];
    out << "Frames by type\n  frames  type\n";
    for (const Row &row : ByCount(types_)) {
        std::snprintf(count, sizeof count, "%8llu", (unsigned long long)row.frames);
        out << count << "  " << row.key << "\n";
    }
    out << "Frames by sender\n  frames  sender             name\n";
    for (const Row &row : ByCount(senders_)) {
        std::snprintf(count, sizeof count, "%8llu", (unsigned long long)row.frames);
        std::string sender = row.key.empty() ? "-" : row.key;
        // Padded to the 17 characters of an address only when a name follows, so no line ends in
        // blanks; the max keeps resize from cutting a longer key.
        if (!row.name.empty())
            sender.resize(std::max<size_t>(sender.size(), 17), ' ');
        out << count << "  " << sender << (row.name.empty() ? "" : "  " + row.name) << "\n";
    }
}

std::string FrameStats::JsonLine() const
{
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    for (const Row &row : ByCount(types_))
        types.push_back({{"type", row.key}, {"frames", row.frames}});
    nlohmann::ordered_json senders = nlohmann::ordered_json::array();
    for (const Row &row : ByCount(senders_)) {
        // Starts as null so that "sender" is present, and first, even when the sender is not
        // known.
        nlohmann::ordered_json sender = {{"sender", nullptr}};
        if (!row.key.empty())
            sender["sender"] = row.key;
        if (!row.name.empty())
            sender["name"] = row.nameJson;
        sender["frames"] = row.frames;
        senders.push_back(sender);
    }
    nlohmann::ordered_json line = {{"record", "stats"}, {"types", types}, {"senders", senders}};
    return JsonText(line);
}

}  // namespace cli

/* zymwlan decode --stats: the frames counted by type (the subtype, with the
 * P2P frame's type where it has one) and by sender (the event's peer, else
 * the frame's transmitter, with the device name it gave first), each list
 * by count, the most first, ties in the order first seen. */
#ifndef ZYMWLAN_FRAME_STATS_H
#define ZYMWLAN_FRAME_STATS_H

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "view/decoded_tree.h"
#include "view/frame_view.h"

namespace cli {

/* What the counts take of one frame. */
struct FrameTally {
    std::string type;
    std::string sender;   /* "" when not known */
    std::string name;     /* its display text; "" when the frame gave none */
    std::string nameJson; /* the name as JSON carries it */
};

FrameTally TallyOf(const FrameRecord &frame, const DecodedTree &tree);

class FrameStats {
  public:
    void Add(const FrameTally &tally);
    void PrintText(std::ostream &out) const;
    /* {"record": "stats", "types": [{"type", "frames"}], "senders":
     * [{"sender", "name" (where given), "frames"}]} */
    std::string JsonLine() const;

  private:
    struct Row {
        std::string key;
        std::string name, nameJson;
        uint64_t frames = 0;
    };
    static Row &Count(std::vector<Row> &rows, std::unordered_map<std::string, size_t> &index,
                      const std::string &key);
    static std::vector<Row> ByCount(std::vector<Row> rows);

    std::vector<Row> types_, senders_;
    std::unordered_map<std::string, size_t> typeIndex_, senderIndex_;
};

}  // namespace cli

#endif

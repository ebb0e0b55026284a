/* What the driver's event tells beside the frame, as the comment of the
 * frame's packet in a pcapng capture: "peer 02:aa:bb:cc:dd:01, frame kind
 * 16", with ", no frame" for an event without one.  Wireshark shows it as
 * the packet's comment; zymwlan decode reads it back. */
#ifndef ZYMWLAN_EVENT_COMMENT_H
#define ZYMWLAN_EVENT_COMMENT_H

#include <cstdint>
#include <string>

namespace capture {

struct EventFacts {
    uint8_t peer[6] = {};
    uint32_t frameKind = 0;
    bool hasFrame = true;
};

std::string EventComment(const EventFacts &facts);
/* False for any other comment. */
bool ParseEventComment(const std::string &comment, EventFacts &out);

}  // namespace capture

#endif

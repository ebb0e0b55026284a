#include "capture/event_comment.h"

#include <cstdio>
#include <cstring>

namespace capture {

namespace {

const char kNoFrame[] = ", no frame";

}  // namespace

std::string EventComment(const EventFacts &facts)
{
    char text[80];
    const uint8_t *a = facts.peer;
    std::snprintf(text, sizeof text, "peer %02x:%02x:%02x:%02x:%02x:%02x, frame kind %u%s", a[0],
                  a[1], a[2], a[3], a[4], a[5], (unsigned)facts.frameKind,
                  facts.hasFrame ? "" : kNoFrame);
    return text;
}

bool ParseEventComment(const std::string &comment, EventFacts &out)
{
    EventFacts facts;
    std::string text = comment;
    size_t noFrame = sizeof kNoFrame - 1;
    if (text.size() > noFrame && text.compare(text.size() - noFrame, noFrame, kNoFrame) == 0) {
        facts.hasFrame = false;
        text.resize(text.size() - noFrame);
    }
    unsigned bytes[6];
    unsigned long kind;
    int end = 0;
    if (std::sscanf(text.c_str(), "peer %2x:%2x:%2x:%2x:%2x:%2x, frame kind %10lu%n", &bytes[0],
                    &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &kind, &end) != 7 ||
        (size_t)end != text.size() || kind > 0xFFFFFFFFul)
        return false;
    for (int i = 0; i < 6; i++)
        facts.peer[i] = (uint8_t)bytes[i];
    facts.frameKind = (uint32_t)kind;
    /* Only the form written: the same text again. */
    if (EventComment(facts) != comment)
        return false;
    out = facts;
    return true;
}

}  // namespace capture

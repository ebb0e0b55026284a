/*
 * Builds a session event from a captured frame by reusing the two forms that frame_view prints.
 * The text line becomes the event's text; the JSON line is parsed again, and chosen members become
 * named fields. Members that the record lacks are left out.
 */
#include "view/event_view.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "view/frame_view.h"

namespace cli {

Event FrameEvent(const capture::CapturedFrame &frame)
{
    std::ostringstream line;
    PrintFrameText(line, frame, false, false);
    std::string text = line.str();
    // The event's text is a bare line, so the newline is taken off.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    Event event{"frame", text, {}};
    // With exceptions off, text that does not parse gives a discarded value; is_object() is then
    // false and the event simply has no fields.
    nlohmann::json record = nlohmann::json::parse(FrameJsonLine(frame, false, false), nullptr,
                                                  false);
    const std::pair<const char *, const char *> kFields[] = {
        {"time", "TIME"},
        {"peer", "PEER"},
        {"frameKind", "FRAME_KIND"},
        {"length", "LENGTH"},
        {"summary", "SUMMARY"},
        {"subtype", "SUBTYPE"},
        {"p2pFrameType", "P2P_FRAME_TYPE"},
        {"dialogToken", "DIALOG_TOKEN"},
        {"deviceName", "NAME"},
    };
    for (const auto &field : kFields) {
        if (record.is_object() && record.contains(field.first)) {
            const nlohmann::json &value = record[field.first];
            // A string is taken without its JSON quotes; other values as JSON writes them, so the
            // number 5 becomes "5".
            event.fields.push_back(
                {field.second, value.is_string() ? value.get<std::string>() : value.dump()});
        }
    }
    return event;
}

}  // namespace cli

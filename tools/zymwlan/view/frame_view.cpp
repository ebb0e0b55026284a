#include "view/frame_view.h"

#include <cstdio>

#include "capture/frame_time.h"
#include "text/text.h"
#include "view/decoded_view.h"

namespace cli {

namespace {

zymdecode::Field Decode(const capture::CapturedFrame &frame)
{
    return zymdecode::DecodeFrame(frame.data(), frame.size());
}

std::string Summary(const capture::CapturedFrame &frame, const zymdecode::Field &tree)
{
    return frame.hasFrame ? zymdecode::FrameSummary(tree) : "no frame";
}

/* 16 bytes a line, each line led by its offset. */
void PrintHex(std::ostream &out, const uint8_t *bytes, size_t size, int indent)
{
    for (size_t line = 0; line < size; line += 16) {
        char offset[24];
        std::snprintf(offset, sizeof offset, "%04zx", line);
        out << std::string((size_t)indent, ' ') << offset << " ";
        for (size_t i = line; i < size && i < line + 16; i++)
            out << " " << Hex(&bytes[i], 1);
        out << "\n";
    }
}

}  // namespace

void PrintFrameText(std::ostream &out, const capture::CapturedFrame &frame, bool verbose, bool hex)
{
    zymdecode::Field tree = Decode(frame);
    out << capture::LocalClockTime(frame.unixNanos) << "  " << FormatAddress(frame.address)
        << "  kind " << frame.frameKind << "  " << frame.originalSize() << " bytes  "
        << Summary(frame, tree) << "\n";
    if (verbose && frame.hasFrame)
        PrintTree(out, tree, 4);
    if (hex)
        PrintHex(out, frame.data(), frame.size(), 4);
}

std::string FrameJsonLine(const capture::CapturedFrame &frame, bool verbose, bool hex)
{
    zymdecode::Field tree = Decode(frame);
    nlohmann::ordered_json line = {{"record", "frame"},
                           {"time", capture::IsoUtcTime(frame.unixNanos)},
                           {"peer", FormatAddress(frame.address)},
                           {"frameKind", frame.frameKind},
                           {"length", frame.originalSize()},
                           {"summary", Summary(frame, tree)}};
    if (frame.hasFrame) {
        zymdecode::SummaryParts parts = zymdecode::FindSummaryParts(tree);
        if (parts.subtype)
            line["subtype"] = parts.subtype->value;
        if (parts.p2pFrameType)
            line["p2pFrameType"] = parts.p2pFrameType->value;
        if (parts.deviceName)
            line["deviceName"] = JsonValue(*parts.deviceName);
        if (parts.dialogToken && parts.dialogToken->raw.size() == 1)
            line["dialogToken"] = parts.dialogToken->raw[0];
        if (verbose)
            line["fields"] = FieldJson(tree);
    }
    if (hex)
        line["hex"] = Hex(frame.data(), frame.size());
    return JsonText(line);
}

std::string EndJsonLine(const char *reason, uint64_t frames, uint64_t dropped, size_t queueSize)
{
    nlohmann::ordered_json line = {{"record", "end"},
                           {"reason", reason},
                           {"frames", frames},
                           {"dropped", dropped},
                           {"queueSize", queueSize}};
    return JsonText(line);
}

}  // namespace cli

/*
 * Renders one frame as a text line, with the decoded tree and a hex dump on request, or as one
 * JSON line. A frame from the capture queue is turned into a FrameRecord and decoded, then takes
 * the same path as a record the caller filled, so both share one layout. A record only borrows its
 * bytes, address, radiotap and FCS results, which must stay alive while it is used.
 */
#include "view/frame_view.h"

#include <cstdio>

#include "capture/frame_time.h"
#include "text/text.h"
#include "view/decoded_view.h"
#include "view/field_json.h"

namespace cli {

namespace {

/* Whether the frame came damaged: its FCS fails, or the radiotap header
 * says that it failed. */
bool BadFcs(const FrameRecord &frame)
{
    // An FCS held in the packet decides alone, even against the radiotap flag; the flag counts
    // only where there is none to check.
    if (frame.fcs)
        return !frame.fcs->good;
    return frame.radiotap && frame.radiotap->flags & capture::kRadiotapBadFcs;
}

std::string Summary(const FrameRecord &frame, const DecodedTree &tree)
{
    if (!frame.hasFrame)
        return "no frame";
    return BadFcs(frame) ? tree.Summary() + " [bad fcs]" : tree.Summary();
}

/* 16 bytes a line, each line led by its offset. */
void AppendHex(std::string &out, const uint8_t *bytes, size_t size, int indent)
{
    for (size_t line = 0; line < size; line += 16) {
        char offset[24];
        std::snprintf(offset, sizeof offset, "%04zx", line);
        out.append((size_t)indent, ' ');
        out += offset;
        out += ' ';
        for (size_t i = line; i < size && i < line + 16; i++)
            out += " " + Hex(&bytes[i], 1);
        out += '\n';
    }
}

std::string PeerText(const FrameRecord &frame, const DecodedTree &tree)
{
    std::string sender = SenderOf(frame, tree);
    // The dash is padded to the 17 characters of an address, so that what follows stays in its
    // column.
    return sender.empty() ? "-                " : sender;
}

}  // namespace

std::string SenderOf(const FrameRecord &frame, const DecodedTree &tree)
{
    if (frame.peer)
        return FormatAddress(frame.peer);
    uint32_t source = tree.Find("addr2");
    ZymDecodeField address = tree.Field(source);
    // An address field that fails Whole is treated like a missing one. The field is fetched before
    // the index is tested, but its value is used only after both tests pass.
    if (source != kNoField && Whole(address))
        return address.value;
    return std::string();
}

// The result points into `frame` and must not outlive it. The radiotap and fcs pointers stay null,
// so these frames show no signal, frequency or bad FCS mark, and the captured and wire lengths are
// those of the 802.11 frame itself.
FrameRecord RecordOf(const capture::CapturedFrame &frame)
{
    FrameRecord record;
    record.unixNanos = frame.unixNanos;
    record.peer = frame.address;
    record.hasKind = true;
    record.frameKind = frame.frameKind;
    record.hasFrame = frame.hasFrame;
    record.data = frame.data();
    record.size = frame.size();
    record.originalSize = frame.originalSize();
    record.capturedLength = frame.size();
    record.wireLength = frame.originalSize();
    return record;
}

void AppendFrameText(std::string &out, const FrameRecord &frame, const DecodedTree &tree,
                     bool verbose, bool hex)
{
    out += capture::LocalClockTime(frame.unixNanos);
    out += "  ";
    out += PeerText(frame, tree);
    if (frame.hasKind)
        out += "  kind " + std::to_string(frame.frameKind);
    // This is the frame's original length, while the hex dump covers the bytes kept: a frame of
    // 1500 bytes cut to 256 says "1500 bytes" and dumps 256.
    out += "  " + std::to_string(frame.originalSize) + " bytes  ";
    if (frame.radiotap && frame.radiotap->hasSignal)
        out += std::to_string(frame.radiotap->signalDbm) + " dBm  ";
    if (frame.radiotap && frame.radiotap->hasFrequency)
        out += std::to_string(frame.radiotap->frequencyMhz) + " MHz  ";
    out += Summary(frame, tree);
    out += '\n';
    if (verbose && frame.hasFrame)
        AppendTree(out, tree, 4);
    if (hex)
        AppendHex(out, frame.data, frame.size, 4);
}

void PrintFrameText(std::ostream &out, const FrameRecord &frame, const DecodedTree &tree,
                    bool verbose, bool hex)
{
    std::string text;
    AppendFrameText(text, frame, tree, verbose, hex);
    out << text;
}

void PrintFrameText(std::ostream &out, const capture::CapturedFrame &frame, bool verbose, bool hex)
{
    // The temporary record and tree live until the end of this statement, long enough for the call
    // that borrows them.
    PrintFrameText(out, RecordOf(frame), DecodedTree::OfFrame(frame.data(), frame.size()), verbose,
                   hex);
}

std::string FrameJsonLine(const FrameRecord &frame, const DecodedTree &tree, bool verbose, bool hex)
{
    nlohmann::ordered_json line = {{"record", "frame"},
                                   {"time", capture::IsoUtcTime(frame.unixNanos)}};
    if (frame.peer)
        line["peer"] = FormatAddress(frame.peer);
    if (frame.hasKind)
        line["frameKind"] = frame.frameKind;
    line["length"] = frame.originalSize;
    if (frame.radiotap && frame.radiotap->hasSignal)
        line["signalDbm"] = frame.radiotap->signalDbm;
    if (frame.radiotap && frame.radiotap->hasFrequency)
        line["frequencyMhz"] = frame.radiotap->frequencyMhz;
    if (frame.fcs)
        line["fcs"] = frame.fcs->good ? "good" : "bad";
    line["summary"] = Summary(frame, tree);
    if (frame.hasFrame) {
        ZymDecodeSummaryParts parts = tree.SummaryParts();
        if (parts.subtype != kNoField)
            line["subtype"] = tree.Field(parts.subtype).value;
        if (parts.p2pFrameType != kNoField)
            line["p2pFrameType"] = tree.Field(parts.p2pFrameType).value;
        if (parts.deviceName != kNoField)
            line["deviceName"] = tree.JsonValue(parts.deviceName);
        // The length test does two jobs: it leaves out a token that is not exactly one byte, and
        // it guards the read of raw[0]. The token goes out as a number, so a byte 0x0a becomes 10.
        ZymDecodeField token = tree.Field(parts.dialogToken);
        if (token.rawLength == 1)
            line["dialogToken"] = token.raw[0];
    }
    /* The tree, the longest part, is written as text after the rest. */
    std::string text = JsonText(line);
    // Drops the closing brace so that more members can be appended; the return puts it back.
    // {"a":1} becomes {"a":1 and then {"a":1,"hex":"..."}. The leading commas are valid because
    // the object already holds "record" and "time".
    text.pop_back();
    if (verbose && frame.hasFrame) {
        text += ",\"fields\":";
        AppendFieldJson(text, tree);
    }
    if (hex)
        text += ",\"hex\":\"" + Hex(frame.data, frame.size) + "\"";
    return text + "}";
}

std::string FrameJsonLine(const capture::CapturedFrame &frame, bool verbose, bool hex)
{
    return FrameJsonLine(RecordOf(frame), DecodedTree::OfFrame(frame.data(), frame.size()), verbose,
                         hex);
}

// `reason` becomes a JSON string and must not be null.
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

/* What the monitor shows of each captured frame. */
#ifndef ZYMWLAN_FRAME_VIEW_H
#define ZYMWLAN_FRAME_VIEW_H

#include <cstdint>
#include <ostream>
#include <string>

#include "capture/frame_check.h"
#include "capture/frame_queue.h"
#include "capture/radiotap.h"
#include "view/decoded_tree.h"

namespace cli {

/* What the views show of one frame, from the monitor's queue or a file. */
struct FrameRecord {
    int64_t unixNanos = 0;
    const uint8_t *peer = nullptr; /* the driver event's address; nullptr: not known */
    bool hasKind = false;
    uint32_t frameKind = 0;
    bool hasFrame = true; /* false: the event held no frame */
    const uint8_t *data = nullptr;
    size_t size = 0; /* bytes kept of the 802.11 frame */
    size_t originalSize = 0;
    /* The whole packet, radiotap header and FCS included: as captured and on
     * the wire. */
    size_t capturedLength = 0;
    size_t wireLength = 0;
    /* Since the first packet and since the one before it. */
    int64_t relativeNanos = 0;
    int64_t deltaNanos = 0;
    const capture::Radiotap *radiotap = nullptr;
    const capture::FrameCheck *fcs = nullptr; /* nullptr: the packet holds no whole FCS */
};
FrameRecord RecordOf(const capture::CapturedFrame &frame);
/* The event's peer, else the frame's transmitter (addr2); "" when neither
 * is known. */
std::string SenderOf(const FrameRecord &frame, const DecodedTree &tree);

/* The views of a frame decoded into `tree`.  Where the peer is not known
 * the line shows the frame's source address; "kind N" only where known;
 * signal and frequency where a radiotap header gave them; " [bad fcs]"
 * after the summary when the FCS fails or the radiotap header says it
 * failed (JSON: "fcs": "good" or "bad" where the packet holds it). */
void PrintFrameText(std::ostream &out, const FrameRecord &frame, const DecodedTree &tree,
                    bool verbose, bool hex);
/* The same text, appended to `out`. */
void AppendFrameText(std::string &out, const FrameRecord &frame, const DecodedTree &tree,
                     bool verbose, bool hex);
std::string FrameJsonLine(const FrameRecord &frame, const DecodedTree &tree, bool verbose,
                          bool hex);

/* "21:14:43.924  02:aa:bb:cc:dd:01  kind 16  53 bytes  SUMMARY", then with
 * `verbose` the decoded tree and with `hex` the bytes, indented. */
void PrintFrameText(std::ostream &out, const capture::CapturedFrame &frame, bool verbose, bool hex);

/* One JSON Lines record: {"record": "frame", "time": ISO 8601 UTC, "peer",
 * "frameKind", "length", "summary", the summary's parts that the frame has
 * ("subtype", "p2pFrameType", "dialogToken", "deviceName"; the parts that
 * ZymDecodeTreeGetSummaryParts gives, the device name as its bytes), with
 * `verbose` "fields" (the decoded tree) and with `hex` "hex"}. */
std::string FrameJsonLine(const capture::CapturedFrame &frame, bool verbose, bool hex);

/* The last record: {"record": "end", "reason", "frames", "dropped", "queueSize"}. */
std::string EndJsonLine(const char *reason, uint64_t frames, uint64_t dropped, size_t queueSize);

}  // namespace cli

#endif

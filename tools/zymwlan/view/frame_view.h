/* What the monitor shows of each captured frame. */
#ifndef ZYMWLAN_FRAME_VIEW_H
#define ZYMWLAN_FRAME_VIEW_H

#include <cstdint>
#include <ostream>
#include <string>

#include "capture/frame_queue.h"

namespace cli {

/* "21:14:43.924  02:aa:bb:cc:dd:01  kind 16  53 bytes  SUMMARY", then with
 * `verbose` the decoded tree and with `hex` the bytes, indented. */
void PrintFrameText(std::ostream &out, const capture::CapturedFrame &frame, bool verbose, bool hex);

/* One JSON Lines record: {"record": "frame", "time": ISO 8601 UTC, "peer",
 * "frameKind", "length", "summary", the summary's parts that the frame has
 * ("subtype", "p2pFrameType", "dialogToken", "deviceName"; the parts that
 * zymdecode::FindSummaryParts gives, the device name as its bytes), with
 * `verbose` "fields" (the decoded tree) and with `hex` "hex"}. */
std::string FrameJsonLine(const capture::CapturedFrame &frame, bool verbose, bool hex);

/* The last record: {"record": "end", "reason", "frames", "dropped", "queueSize"}. */
std::string EndJsonLine(const char *reason, uint64_t frames, uint64_t dropped, size_t queueSize);

}  // namespace cli

#endif

/* The capture reader over any bytes, as `zymwlan decode` runs it: every
 * packet must lie inside what the reader holds, and its 802.11 frame inside
 * the packet. */
#include <cstdint>
#include <cstdio>
#include <string>

#include "capture/capture_reader.h"
#include "capture/event_comment.h"
#include "capture/wlan_frame.h"

// Writes the input to a temporary file, reads it back packet by packet and gives each packet to
// the frame and comment parsers. A broken bound traps, while input that the reader rejects just
// ends the run with 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    std::FILE *file = std::tmpfile();
    if (!file)
        return 0;
    if (size)
        std::fwrite(input, 1, size, file);
    // The write leaves the position at the end of the file, where the reader would find nothing.
    std::rewind(file);
    capture::CaptureReader reader(file);
    capture::Packet packet;
    if (reader.Begin()) {
        while (reader.Read(packet) == capture::CaptureReader::Result::Packet) {
            if (packet.size > size || packet.originalSize < packet.size)
                __builtin_trap();
            // Reading each byte lets a sanitizer see a packet that leaves its memory; volatile
            // keeps the loop from being optimised away.
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < packet.size; i++)
                sum = sum + packet.data[i];
            capture::WlanFrame frame;
            std::string error;
            if (capture::IsWlanLinkType(packet.linkType) &&
                capture::FrameOfPacket(packet, frame, error) &&
                (frame.data < packet.data || frame.size > packet.size ||
                 frame.data + frame.size > packet.data + packet.size))
                __builtin_trap();
            capture::EventFacts facts;
            capture::ParseEventComment(packet.comment, facts);
        }
    }
    std::fclose(file);
    return 0;
}

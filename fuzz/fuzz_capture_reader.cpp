/* The capture reader over any bytes, as `zymwlan decode` runs it: every
 * packet must lie inside what the reader holds, and its 802.11 frame inside
 * the packet.  The same bytes gzip-compressed must read as the same packets,
 * and an input that is itself gzip data (the seeds' .gz files) reaches the
 * inflating path with damage of every kind. */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "capture/capture_reader.h"
#include "capture/event_comment.h"
#include "capture/wlan_frame.h"

namespace {

/* What a run gives: each packet's bytes and time, and how it ended. */
struct Run {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<int64_t> times;
    bool begun = false;
    capture::CaptureReader::Result last = capture::CaptureReader::Result::Error;
};

Run Read(const uint8_t *input, size_t size)
{
    Run run;
    std::FILE *file = std::tmpfile();
    if (!file)
        return run;
    if (size)
        std::fwrite(input, 1, size, file);
    std::rewind(file);
    capture::CaptureReader reader(file);
    capture::Packet packet;
    run.begun = reader.Begin();
    while (run.begun &&
           (run.last = reader.Read(packet)) == capture::CaptureReader::Result::Packet) {
        if (packet.originalSize < packet.size)
            __builtin_trap();
        run.packets.emplace_back(packet.data, packet.data + packet.size);
        run.times.push_back(packet.unixNanos);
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
    std::fclose(file);
    return run;
}

std::vector<uint8_t> Gzip(const uint8_t *input, size_t size)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&z, size) + 32);
    z.next_in = const_cast<uint8_t *>(input);
    z.avail_in = (uInt)size;
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    int status = deflate(&z, Z_FINISH);
    out.resize(status == Z_STREAM_END ? z.total_out : 0);
    deflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    Run plain = Read(input, size);
    if (size < 2 || input[0] != 0x1f || input[1] != 0x8b) {
        size_t total = 0; /* plain bytes: the packets are parts of them */
        for (const auto &packet : plain.packets)
            total += packet.size();
        if (total > size)
            __builtin_trap();
        std::vector<uint8_t> gz = Gzip(input, size);
        if (gz.empty())
            return 0;
        Run inflated = Read(gz.data(), gz.size());
        if (inflated.begun != plain.begun || inflated.packets != plain.packets ||
            inflated.times != plain.times || inflated.last != plain.last)
            __builtin_trap();
    }
    return 0;
}

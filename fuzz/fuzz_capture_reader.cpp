/* The capture reader over any bytes, as `zymwlan decode` runs it: every
 * packet must lie inside what the reader holds, and its 802.11 frame inside
 * the packet.  The same bytes gzip-compressed must read as the same packets,
 * and an input that is itself gzip data (the seeds' .gz files) reaches the
 * inflating path with damage of every kind.  The packets read with their
 * blocks kept, copied as decode -w copies them, must read back as the same
 * packets. */
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "capture/capture_copy.h"
#include "capture/capture_reader.h"
#include "capture/event_comment.h"
#include "capture/wlan_frame.h"
#include "platform/tool_platform.h"

/* The copy goes to a temporary file, whose writes do not fail: the cut
 * after a failed write (the tool's platform, not built here) is never due. */
namespace platform {
bool TruncateFile(std::FILE *, uint64_t)
{
    __builtin_trap();
}
}  // namespace platform

namespace {

/* What a run gives: each packet's bytes and time, and how it ended. */
struct Run {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<int64_t> times;
    std::vector<int> fcsLengths;
    bool begun = false;
    capture::CaptureReader::Result last = capture::CaptureReader::Result::Error;
};

/* With `copy`, every packet read is written to it. */
Run Read(const uint8_t *input, size_t size, capture::CaptureCopy *copy = nullptr)
{
    Run run;
    std::FILE *file = std::tmpfile();
    if (!file)
        return run;
    if (size)
        std::fwrite(input, 1, size, file);
    std::rewind(file);
    capture::CaptureReader reader(file);
    if (copy)
        reader.KeepBlocks();
    capture::Packet packet;
    run.begun = reader.Begin();
    while (run.begun &&
           (run.last = reader.Read(packet)) == capture::CaptureReader::Result::Packet) {
        if (packet.originalSize < packet.size)
            __builtin_trap();
        if (copy &&
            (packet.data < packet.block || packet.blockSize > capture::kMaxBlockBytes ||
             packet.data + packet.size > packet.block + packet.blockSize || !copy->Write(packet)))
            __builtin_trap();
        run.packets.emplace_back(packet.data, packet.data + packet.size);
        run.times.push_back(packet.unixNanos);
        run.fcsLengths.push_back(packet.fcsLength);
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

/* The packets of `plain`, copied, read back as they were. */
void CheckCopy(const uint8_t *input, size_t size, const Run &plain)
{
    std::FILE *out = std::tmpfile();
    if (!out)
        return;
    std::vector<uint8_t> copied;
    {
        capture::CaptureCopy copy(out, "fuzz");
        Run kept = Read(input, size, &copy);
        if (kept.packets != plain.packets || !copy.Flush())
            __builtin_trap();
        long length = std::ftell(out);
        copied.resize(length > 0 ? (size_t)length : 0);
        std::rewind(out);
        if (std::fread(copied.data(), 1, copied.size(), out) != copied.size())
            __builtin_trap();
    }
    std::fclose(out);
    if (plain.packets.empty())
        return;
    Run back = Read(copied.data(), copied.size());
    if (back.packets != plain.packets || back.times != plain.times ||
        back.fcsLengths != plain.fcsLengths || back.last != capture::CaptureReader::Result::End)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    Run plain = Read(input, size);
    CheckCopy(input, size, plain);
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

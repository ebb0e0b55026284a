/* The vendor's service extension: the peer IE request (probe, then fetch). */
#include <cstring>

#include "ie_model.h"

namespace zymsim {

namespace {

const uint32_t kRequestId = 0x00181000u;
const uint32_t kHeaderSize = 28;
const uint32_t kQuerySize = 16;
const uint32_t kErrorMoreData = 234;

uint32_t Le32(const uint8_t *p)
{
    // Each byte is widened before its shift, so a top byte of 0x80 or more doesn't shift into the
    // sign bit of an int.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void PutLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

void AppendLe32(std::vector<uint8_t> &out, uint32_t v)
{
    uint8_t b[4];
    PutLe32(b, v);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

std::vector<uint8_t> BuildIeReply(const std::vector<IeRecordData> &records)
{
    std::vector<uint8_t> body;
    for (const IeRecordData &r : records) {
        // The record length covers the 14-byte head and the data, rounded up to a multiple of 4: 5
        // data bytes give 19, rounded to 20, so one zero byte is added below.
        uint32_t length = (uint32_t)(14 + r.data.size() + 3) & ~3u;
        AppendLe32(body, length);
        body.push_back((uint8_t)r.frameMask);
        body.push_back((uint8_t)(r.frameMask >> 8));
        body.push_back(r.elementId);
        body.push_back(0);
        // This is the data size without padding, followed by 14, the offset of the data within the
        // record.
        AppendLe32(body, (uint32_t)r.data.size());
        body.push_back(14);
        body.push_back(0);
        body.insert(body.end(), r.data.begin(), r.data.end());
        body.resize(body.size() + (length - 14 - r.data.size()), 0);
    }
    // The body is built first because the 16-byte head needs its size.
    std::vector<uint8_t> reply;
    AppendLe32(reply, 1);  /* reply version */
    AppendLe32(reply, (uint32_t)records.size());
    AppendLe32(reply, (uint32_t)body.size());
    AppendLe32(reply, 0);
    reply.insert(reply.end(), body.begin(), body.end());
    return reply;
}

bool DecodeIeRequest(const uint8_t *buffer, uint32_t inSize, uint32_t outSize,
                     uint32_t *offered, uint8_t peer[6])
{
    // Request and reply share one buffer, hence the equal sizes. The smallest is 44 bytes, header
    // plus query, even for a probe that offers no room.
    if (!buffer || inSize != outSize || inSize < kHeaderSize + kQuerySize)
        return false;
    const uint32_t header[] = {kRequestId, 0, kHeaderSize, 0, kHeaderSize, kQuerySize};
    for (int i = 0; i < 6; i++) {
        if (Le32(buffer + 4 * i) != header[i])
            return false;
    }
    uint32_t length = Le32(buffer + 24);
    // The first test keeps the sum below from wrapping. An offered length of 0 needs 44 bytes in
    // all, and one of 100 needs 128.
    if (length > UINT32_MAX - kHeaderSize ||
        inSize != kHeaderSize + (length > kQuerySize ? length : kQuerySize))
        return false;
    const uint8_t *query = buffer + kHeaderSize;
    if (Le32(query) != 0 || Le32(query + 4) != kQuerySize || query[14] != 0 || query[15] != 0)
        return false;
    *offered = length;
    // The address must be copied out now, because AnswerIeRequest writes the reply over the query.
    std::memcpy(peer, query + 8, 6);
    return true;
}

uint32_t AnswerIeRequest(uint8_t *buffer, uint32_t offered, const std::vector<uint8_t> &reply,
                         IeServiceControl &control, uint32_t *bytesReturned)
{
    uint32_t needed = (uint32_t)reply.size();
    *bytesReturned = 0;
    if (needed > offered) {
        // The needed size goes back in the header's length field, so the caller can retry with
        // enough room.
        PutLe32(buffer + 24, needed);
        // Only a probe, with nothing offered, triggers growth. The size just reported is the one
        // from before it, and each probe uses up one of growTimes.
        if (offered == 0 && control.growTimes > 0) {
            control.growTimes--;
            control.grownBytes += control.growBytes;
        }
        return kErrorMoreData;
    }
    if (needed)
        std::memcpy(buffer + kHeaderSize, reply.data(), needed);
    uint32_t reported = needed;
    // Overstating works once and waits for a call that offers room. With 100 offered and
    // overstateBy 8, the header says 108, while bytesReturned still counts the real reply.
    if (control.overstateBy && offered > 0) {
        reported = offered + control.overstateBy;
        control.overstateBy = 0;
    }
    PutLe32(buffer + 24, reported);
    *bytesReturned = kHeaderSize + needed;
    return 0;
}

}  // namespace zymsim

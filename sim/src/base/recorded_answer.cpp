#include "base/recorded_answer.h"

#include <algorithm>
#include <cstring>

namespace zymsim {

/* Copies the recorded bytes in [from, to) to the same place of `out`,
 * within both the recording and the `outSize` bytes of `out`. */
static void CopyRecorded(const RecordedAnswer &answer, size_t from, size_t to, uint8_t *out,
                         uint32_t outSize)
{
    to = std::min({to, answer.size, (size_t)outSize});
    if (from < to)
        std::memcpy(out + from, answer.out + from, to - from);
}

Bytes RecordedBytes(const RecordedAnswer &answer, size_t from, size_t to)
{
    to = std::min(to, answer.size);
    return from < to ? Bytes(answer.out + from, answer.out + to) : Bytes();
}

uint32_t WriteRecorded(const RecordedAnswer &answer, uint8_t *out, uint32_t outSize,
                       DWORD *bytesReturned)
{
    CopyRecorded(answer, 0, answer.size, out, outSize);
    *bytesReturned = answer.returned;
    return answer.result;
}

void WriteRecordedWith(const RecordedAnswer &answer, uint32_t at, const Bytes &reply, uint8_t *out,
                       uint32_t outSize)
{
    size_t end = at + reply.size();
    CopyRecorded(answer, 0, at, out, outSize);
    if (!reply.empty())
        std::memcpy(out + at, reply.data(), reply.size());
    size_t zeros = std::min<size_t>(answer.returned, outSize);
    if (end < zeros)
        std::memset(out + end, 0, zeros - end);
    CopyRecorded(answer, std::max<size_t>(end, answer.returned), answer.size, out, outSize);
}

}  // namespace zymsim

/* An answer as a recording holds it, seen in place: what a replay gives the
 * driver's and the service's answer stages instead of the model's reply. */
#ifndef ZYMSIM_RECORDED_ANSWER_H
#define ZYMSIM_RECORDED_ANSWER_H

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"
#include "base/sim_platform.h"

namespace zymsim {

/* The recorded out buffer (`size` bytes, trailing zeros restored), the
 * bytes returned and the result.  A stopped replay's answer holds no
 * bytes. */
struct RecordedAnswer {
    uint32_t result = 0;
    uint32_t returned = 0;
    const uint8_t *out = nullptr;
    size_t size = 0;
};

/* The recorded bytes in [from, to), no further than the recording holds;
 * empty when it holds none of them. */
Bytes RecordedBytes(const RecordedAnswer &answer, size_t from, size_t to);

/* Writes the answer as recorded into a caller's buffer of `outSize` bytes,
 * as much of it as fits; gives its result. */
uint32_t WriteRecorded(const RecordedAnswer &answer, uint8_t *out, uint32_t outSize,
                       DWORD *bytesReturned);

/* Writes the answer with its reply data from `at` on replaced by `reply`
 * (at + reply.size() <= outSize): the recorded bytes before them and past
 * the recorded ones, zeros where `reply` is shorter than what the recording
 * returned. */
void WriteRecordedWith(const RecordedAnswer &answer, uint32_t at, const Bytes &reply, uint8_t *out,
                       uint32_t outSize);

}  // namespace zymsim

#endif

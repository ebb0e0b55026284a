/* Replay: the simulated driver and service answer WlanIhvControl from a
 * recording (docs/recording.md), and the recorded notifications follow each
 * answer at their recorded offsets from it. */
#ifndef ZYMSIM_REPLAY_REPLAY_H
#define ZYMSIM_REPLAY_REPLAY_H

#include <string>

#include "base/byte_string.h"
#include "base/sim_platform.h"

namespace zymsim {

/* True when a replay is in force and answered; *result is the recorded
 * result, or ERROR_INVALID_STATE once the replay has stopped. */
bool AnswerFromReplay(DWORD type, const Bytes &request, DWORD outSize, uint8_t *out,
                      DWORD *bytesReturned, DWORD *result);

/* Loads `path` and puts it in force (lenient: a request may take the first
 * unused identical recorded one); false with `error` when it does not load. */
bool StartReplay(const std::string &path, bool lenient, std::string *error);
void StopReplay();

/* Why the replay stopped, or "". */
std::string ReplayStopReason();

}  // namespace zymsim

#endif

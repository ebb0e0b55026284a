/* Replay: the simulated driver and service answer WlanIhvControl from a
 * recording (docs/recording.md), and the recorded notifications follow each
 * answer at their recorded offsets from it. */
#ifndef ZYMSIM_REPLAY_REPLAY_H
#define ZYMSIM_REPLAY_REPLAY_H

#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/sim_platform.h"
#include "scenario/scenario.h"

namespace zymsim {

/* Whether WlanIhvControl answers from a recording (ZYMSIM_REPLAY is read at
 * the first call). */
bool ReplayInForce();

/* The recorded answer to a request: its out buffer (as much as fits) and
 * bytes returned, its notifications scheduled at their offsets, and its
 * result; ERROR_INVALID_STATE once the replay has stopped. */
DWORD AnswerFromReplay(DWORD type, const Bytes &request, DWORD outSize, uint8_t *out,
                       DWORD *bytesReturned);

/* A request that a rule answered in the recording's place.  In strict order
 * it takes up its recorded exchange, without the exchange's notifications (a
 * request that differs stops the replay as ever); a lenient replay keeps the
 * exchange for a later identical request. */
void PassOverInReplay(DWORD type, const Bytes &request);

/* The device nodes and the network adapters of the recording in force, when
 * it holds them (replay/platform.h); false for the scenario's to serve. */
bool ReplayedDeviceNodes(std::vector<DeviceNodeSpec> *out);
bool ReplayedNetworkAdapters(std::vector<NetworkAdapterSpec> *out);

/* Loads `path` and puts it in force (lenient: a request may take the first
 * unused identical recorded one); false with `error` when it does not load. */
bool StartReplay(const std::string &path, bool lenient, std::string *error);
void StopReplay();

/* A request's name ("get \"p2p_dev\"", "set command 0x0E050105") and the
 * part of it that holds byte `at` ("its name", "byte 2 of its value"; `at`
 * its size: "past its end"), for the report of a request that differs.  The
 * WLAN functions, which know the envelopes, set it; without one a request
 * goes by its number alone. */
struct RequestDescription {
    std::string name;
    std::string field;
};
using RequestDescriber = RequestDescription (*)(DWORD type, const Bytes &request, size_t at);
void SetRequestDescriber(RequestDescriber describe);

/* Why the replay stopped, or "". */
std::string ReplayStopReason();

}  // namespace zymsim

#endif

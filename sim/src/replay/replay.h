/* Replay: a recording (docs/recording.md) read back in the place of the
 * simulated driver and service: the recorded answer to each request as
 * expected in order, and the recorded notifications following each answer
 * at their recorded offsets from it. */
#ifndef ZYMSIM_REPLAY_REPLAY_H
#define ZYMSIM_REPLAY_REPLAY_H

#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/recorded_answer.h"
#include "base/sim_platform.h"
#include "scenario/scenario.h"

namespace zymsim {

/* A request's name ("get \"p2p_dev\"", "set command 0x0E050105") and the
 * part of it that holds byte `at` ("its name", "byte 2 of its value"; `at`
 * its size: "past its end"), for the report of a request that differs.
 * Whoever starts a replay, which knows the envelopes, gives it; without one
 * a request goes by its number alone. */
struct RequestDescription {
    std::string name;
    std::string field;
};
using RequestDescriber = RequestDescription (*)(DWORD type, const Bytes &request, size_t at);

/* Every function below runs with the state lock (base/state_lock.h); each
 * takes it. */

/* Loads `path` and puts it in force (lenient: a request may take the first
 * unused identical recorded one); false with `error` when it does not load,
 * the replay in force left as it was. */
bool StartReplay(const std::string &path, bool lenient, RequestDescriber describe,
                 std::string *error);
void StopReplay();

/* The recorded answer to a request, seen in the recording (valid until the
 * replay is started or stopped again), its notifications scheduled at their
 * offsets; once the replay has stopped, ERROR_INVALID_STATE and no bytes. */
RecordedAnswer TakeRecordedAnswer(DWORD type, const Bytes &request);

/* A request that a rule answered in the recording's place.  In strict order
 * it takes up its recorded exchange, without the exchange's notifications (a
 * request that differs stops the replay as ever); a lenient replay keeps the
 * exchange for a later identical request. */
void PassOverInReplay(DWORD type, const Bytes &request);

/* The device nodes and the network adapters of the replay in force, when
 * its recording holds them (replay/platform.h); false for the scenario's to
 * serve. */
bool ReplayedDeviceNodes(std::vector<DeviceNodeSpec> *out);
bool ReplayedNetworkAdapters(std::vector<NetworkAdapterSpec> *out);

/* Why the replay stopped, or "". */
std::string ReplayStopReason();

}  // namespace zymsim

#endif

/* zymwlan scenario --from-recording: a scenario made from what a recording
 * saw (the replies of the driver and the service, the frames received). */
#ifndef ZYMWLAN_COMMANDS_SCENARIO_RECORDING_H
#define ZYMWLAN_COMMANDS_SCENARIO_RECORDING_H

#include <cstdint>
#include <string>

#include "capture/recording.h"

namespace cli {

/* The trailing zeros that a recording leaves out of requests and replies,
 * given back in all, at most (docs/reliability.md): only what the scenario
 * takes is given back, and a recording that would need more is refused. */
const uint64_t kMaxRestoredZeros = 16u << 20;

/* The scenario's JSON text in `text`, or false with `error`; `notes` gets
 * what the recording left unsaid. */
bool ScenarioFromRecording(const capture::Recording &recording, bool anonymize, std::string &text,
                           std::string &notes, std::string &error);

}  // namespace cli

#endif

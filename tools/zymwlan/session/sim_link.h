/* The simulated adapter, as far as the tool needs it. */
#ifndef ZYMWLAN_SIM_LINK_H
#define ZYMWLAN_SIM_LINK_H

#include <cstdint>
#include <string>

namespace cli {

/* Loads the scenario (the built-in one when `scenario` is empty).  False
 * with `error` set when the simulator is not there or the scenario does not
 * load. */
bool StartSimulator(const std::string &scenario, std::string &error);

/* The built-in scenario's JSON text; false with `error` set when the
 * simulator is not there. */
bool SimDefaultScenario(std::string &text, std::string &error);

/* Loads a scenario file to check it; false with `error` set to the reason:
 * the loader's message, the file's, or that the simulator is not there. */
bool CheckScenarioFile(const std::string &path, std::string &error);

/* The scenario in force: the file's text, or the built-in one's. */
bool SimScenarioText(const std::string &scenario, std::string &text, std::string &error);

/* The scenario that the recording at `path` saw, made by the simulator
 * (docs/recording.md) with the ZYMSIM_SCENARIO_* `flags`, with what the recording left unsaid in `notes`;
 * false with `error` when the simulator is not there or refuses the file. */
bool SimScenarioFromRecording(const std::string &path, uint32_t flags, std::string &text,
                              std::string &notes, std::string &error);

/* The frame kinds that the simulator builds from a peer's description. */
extern const char kPeerFrameKinds[]; /* space-separated */

/* A peer sends frame `index` of its scenario frames, or (with `kind` not
 * empty) a frame of `kind` built from its description: `result` 1 sent, 0
 * its event is off or the peer out of range, -1 no such peer or frame;
 * false with `error` when the simulator is not there. */
bool SimSendFrame(const uint8_t address[6], uint32_t index, const std::string &kind, uint32_t token,
                  int &result, std::string &error);

}  // namespace cli

#endif

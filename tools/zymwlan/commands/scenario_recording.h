/* zymwlan scenario --from-recording: a scenario made from what a recording
 * saw (the replies of the driver and the service, the frames received). */
#ifndef ZYMWLAN_COMMANDS_SCENARIO_RECORDING_H
#define ZYMWLAN_COMMANDS_SCENARIO_RECORDING_H

#include <string>

#include "capture/recording.h"

namespace cli {

/* The scenario's JSON text; `notes` gets what the recording left unsaid. */
std::string ScenarioFromRecording(const capture::Recording &recording, bool anonymize,
                                  std::string &notes);

}  // namespace cli

#endif

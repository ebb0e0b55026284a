/* The simulated adapter, as far as the tool needs it. */
#ifndef ZYMWLAN_SIM_LINK_H
#define ZYMWLAN_SIM_LINK_H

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

}  // namespace cli

#endif

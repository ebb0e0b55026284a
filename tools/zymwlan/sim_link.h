/* The simulated adapter, as far as the tool needs it. */
#ifndef ZYMWLAN_SIM_LINK_H
#define ZYMWLAN_SIM_LINK_H

#include <string>

namespace cli {

/* Loads the scenario (the built-in one when `scenario` is empty).  False
 * with `error` set when the simulator is not there or the scenario does not
 * load. */
bool StartSimulator(const std::string &scenario, std::string &error);

}  // namespace cli

#endif

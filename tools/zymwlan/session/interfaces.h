/* The wireless interfaces of the system: listed through the WLAN service,
 * each tried with the library. */
#ifndef ZYMWLAN_INTERFACES_H
#define ZYMWLAN_INTERFACES_H

#include <string>
#include <vector>

#include "session/interface_choice.h"
#include "session/options.h"

namespace cli {

/* The listed interfaces, each with whether it answers; 0 or the exit code
 * after a report. */
int ProbeInterfaces(const Options &options, std::vector<InterfaceRow> &rows);
/* The GUID of the interface that --interface names, or of the one interface
 * whose driver answers; 0 or the exit code after a report. */
int ChooseInterface(const Options &options, std::string &guid);

}  // namespace cli

#endif

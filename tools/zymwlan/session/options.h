/* The global options of a command line, as the session and commands use them. */
#ifndef ZYMWLAN_OPTIONS_H
#define ZYMWLAN_OPTIONS_H

#include <string>

namespace cli {

struct Options {
    std::string interfaceGuid; /* --interface: a GUID, an index of `interfaces` or a description */
    bool useSim = false;       /* --sim given, or the default off Windows */
    std::string scenario;      /* --sim SCENARIO.json */
    bool json = false;         /* --json */
};

}  // namespace cli

#endif

/* zymwlan discover --watch: peers reported as they come, change and go. */
#ifndef ZYMWLAN_DISCOVER_WATCH_H
#define ZYMWLAN_DISCOVER_WATCH_H

#include <string>

#include "session/options.h"

namespace cli {

struct WatchArgs {
    double timeout = 0; /* seconds; 0: until Ctrl-C or TERM */
    double expiry = 60; /* seconds unseen before a peer is removed */
    std::string action; /* run for each event, as 'shell --action' */
};

int RunDiscoverWatch(const Options &options, const WatchArgs &args);

}  // namespace cli

#endif

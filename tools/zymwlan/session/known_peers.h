/* The peers that this run has seen: from the driver's device list, read
 * when first asked, and from each discovery since. */
#ifndef ZYMWLAN_KNOWN_PEERS_H
#define ZYMWLAN_KNOWN_PEERS_H

#include <string>
#include <vector>

#include "session/device_list.h"
#include "session/options.h"

namespace cli {

void RememberPeers(const std::vector<DeviceRow> &devices);
/* Their addresses, xx:xx:xx:xx:xx:xx; the first call reads the driver's
 * list quietly (nothing when the adapter does not open). */
std::vector<std::string> KnownPeerAddresses(const Options &options);

}  // namespace cli

#endif

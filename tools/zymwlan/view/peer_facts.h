/* What the peers view shows of the facts that the decoding library read
 * (ZymDecodeReadPeerFacts): the text of each, as the decoded fields show it. */
#ifndef ZYMWLAN_PEER_FACTS_H
#define ZYMWLAN_PEER_FACTS_H

#include <string>

#include "zymdecode.h"

namespace cli {

/* What the peers view shows of a device, "" where unknown. */
struct PeerText {
    std::string deviceName, primaryDeviceType, configMethods, deviceCapability, groupCapability;
    std::string deviceNameBytes;   /* the name as it came, for JSON */
    std::string deviceNameDisplay; /* as a user reads it (ZymDecodeTextDisplay) */
};

/* Only facts with a value (ZymDecodeFactHasValue) are shown: "0x0188 (display, push button, ...)",
 * "10-0050F204-5 (Telephone: smartphone dual mode)". */
PeerText TextOf(const ZymDecodePeerFacts &facts);

}  // namespace cli

#endif

/* What the driver keeps about peers beyond the scenario: the discovery in
 * progress and the timers of the periodic frames. */
#ifndef ZYMSIM_PEER_STATE_H
#define ZYMSIM_PEER_STATE_H

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace zymsim {

struct DiscoveryRun {
    bool running = false;
    bool targeted = false;
    Address target{};
    uint64_t id = 0;     /* tells a timer which search it was set for */
    uint64_t timer = 0;  /* the completion's timer, 0 when none */
};

struct PeerFrames {
    std::vector<uint64_t> timers;
    uint16_t sequence = 0;
};

}  // namespace zymsim

#endif

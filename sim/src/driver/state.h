/*
 * What the adapter's driver keeps, and what it works on.  The adapter's
 * facts in force are the driver's: set from the scenario's adapter when a
 * scenario is put in force, changed by the driver's own sets and by
 * zymsim_*; nothing else holds them.
 */
#ifndef ZYMSIM_DRIVER_STATE_H
#define ZYMSIM_DRIVER_STATE_H

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "rules/table.h"
#include "scenario/scenario.h"

namespace zymsim {

/* The discovery in progress. */
struct DiscoveryRun {
    bool running = false;
    bool targeted = false;
    Address target{};
    uint64_t id = 0;    /* tells a timer which search it was set for */
    uint64_t timer = 0; /* the completion's timer, 0 when none */
};

/* The timer of one peer's periodic frame. */
struct FrameTimer {
    Address peer{};
    uint32_t frame = 0; /* index into the peer's frames */
    uint64_t timer = 0;
};

/* The timers of the peers' periodic frames. */
struct PeerFrames {
    std::vector<FrameTimer> timers;
    uint16_t sequence = 0;
};

struct VendorIe {
    uint32_t packetFlags = 0;
    uint8_t oui[3] = {0, 0, 0};
    Bytes data;
    bool operator==(const VendorIe &o) const;
};

struct DriverState {
    AdapterSpec adapter; /* the adapter's facts in force */
    DiscoveryRun discovery;
    PeerFrames frames;
    std::vector<VendorIe> vendorIes; /* in force, in the order they were added */
};

/* The driver at work: its state, what it sees around the adapter, and the
 * rules it answers by.  All three are the world's and live as long as the
 * process; the driver reads and changes them with the state lock held. */
struct Driver {
    DriverState &state;
    Surroundings &surroundings;
    RuleTable &rules;
};

/* Sets the driver's state afresh from the scenario's adapter and starts
 * what the driver does on its own (the periodic frames). */
void ResetDriver(Driver &driver, const AdapterSpec &adapter);

}  // namespace zymsim

#endif

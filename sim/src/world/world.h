/*
 * The simulated world: the scenario in force, the driver's state, and the
 * test-owned state (rules, trace, device information lists), behind one
 * re-entrant lock.  Driver and service handlers run with it held.
 */
#ifndef ZYMSIM_WORLD_H
#define ZYMSIM_WORLD_H

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "driver/peer_state.h"
#include "extension/ie_model.h"
#include "rules/table.h"
#include "scenario/scenario.h"
#include "zymsim.h"

namespace zymsim {

/* What the adapter's driver keeps; set from the scenario by ResetDriverState. */
struct DriverState {
    std::array<uint8_t, 16> eventMask{};
    std::array<uint8_t, 24> wmeTxParams{};
    std::array<uint8_t, 8> tidRetryLimits{};
    DiscoveryRun discovery;
    PeerFrames frames;
    std::vector<VendorIe> vendorIes;  /* in force, in the order they were added */
};

struct TraceRecord {
    uint32_t type = 0;
    uint32_t result = 0;
    uint32_t bytesReturned = 0;
    Bytes request;
    Bytes reply;
};

struct DeviceInfoList {
    std::vector<DeviceNodeSpec> nodes;
    uint64_t generation = 0;
};

struct World {
    Scenario scenario;
    std::string interfaceGuidText;
    DriverState driver;

    RuleTable rules;
    std::deque<TraceRecord> trace;    /* a deque: records never move */

    std::map<HDEVINFO, std::unique_ptr<DeviceInfoList>> deviceInfoLists;
    uint64_t generation = 0; /* counts resets; lists of older ones are not outstanding */
};

/* Holds the world's lock for as long as it lives. */
class WorldLock {
  public:
    WorldLock();
    World *operator->() { return &world_; }
    World &operator*() { return world_; }

  private:
    std::unique_lock<std::recursive_mutex> lock_;
    World &world_;
};

/* The scenario the process starts with and zymsim_reset restores. */
const Scenario &StartScenario();

/* Puts a scenario in force: cancels the timers, sets the driver's state
 * afresh (ResetDriverState), drops the data growth, and adds the
 * scenario's rules after the rules in the table.  Rules, trace and device
 * lists stay. */
void InstallScenario(World &world, const Scenario &scenario);

/* Sets the driver's state from the scenario's adapter; the place to start
 * what the driver does on its own (periodic frames and the like). */
void ResetDriverState(World &world);

/* Counts a call of a platform function for zymsim_api_calls, and consumes a
 * rule that fails it: true with the error to return. */
bool FunctionFails(const char *function, uint32_t *error);

/* Sets the text that zymsim_last_error() gives. */
void SetLastErrorText(const std::string &text);

}  // namespace zymsim

#endif

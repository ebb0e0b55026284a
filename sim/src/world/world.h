/*
 * The simulated world: the driver's state, what is around the adapter, and
 * the test-owned state (rules, trace, device information lists), behind the
 * state lock.  Driver and service handlers run with it held.
 */
#ifndef ZYMSIM_WORLD_H
#define ZYMSIM_WORLD_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/state_lock.h"
#include "driver/state.h"
#include "rules/table.h"
#include "scenario/scenario.h"
#include "world/trace.h"

namespace zymsim {

struct DeviceInfoList {
    std::vector<DeviceNodeSpec> nodes;
    uint64_t generation = 0;
};

struct World {
    DriverState driver; /* with the adapter's facts in force */
    Surroundings surroundings;
    std::string interfaceGuidText; /* of the scenario's adapter, for zymsim_interface_guid */

    RuleTable rules;
    Trace trace;

    std::map<HDEVINFO, std::unique_ptr<DeviceInfoList>> deviceInfoLists;
    uint64_t generation = 0; /* counts resets; lists of older ones are not outstanding */
    uint64_t installs = 0;   /* counts scenarios put in force; a timeline timer of an
                                earlier one does nothing */
};

/* Holds the state lock for as long as it lives, and gives the world. */
class WorldLock {
  public:
    WorldLock();
    World *operator->()
    {
        return &world_;
    }
    World &operator*()
    {
        return world_;
    }

  private:
    StateLock lock_;
    World &world_;
};

/* The world's driver at work. */
Driver DriverOf(World &world);

/* The scenario the process starts with and zymsim_reset restores. */
const Scenario &StartScenario();

/* Puts a scenario in force: cancels the timers, takes its surroundings,
 * sets the driver's state afresh from its adapter (ResetDriver), drops the
 * data growth, adds the scenario's rules after the rules in the table and
 * starts its timeline.  Rules, trace and device lists stay. */
void InstallScenario(World &world, const Scenario &scenario);

/* Takes a peer out of the world, with its periodic frames; false when
 * there is none with this address. */
bool RemovePeer(World &world, const Address &address);

/* The timeline (timeline.cpp): entries at 0 change the world at once, the
 * others on the timer queue at their time, with the state lock held. */
void StartTimeline(World &world, const std::vector<TimelineEntry> &timeline);
void ApplyTimelineEntry(World &world, const TimelineEntry &entry);

/* Counts a call of a platform function for zymsim_api_calls, and consumes a
 * rule that fails it: true with the error to return. */
bool FunctionFails(const char *function, uint32_t *error);

}  // namespace zymsim

#endif

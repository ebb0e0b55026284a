/*
 * The simulated world: the scenario in force, the driver's state, and the
 * test-owned state (faults, trace, device information lists), behind one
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
#include "service/ie_model.h"
#include "scenario/scenario.h"
#include "zymsim.h"

namespace zymsim {

/* What the adapter's driver keeps; set from the scenario by ResetDriverState. */
struct DriverState {
    std::array<uint8_t, 16> eventMask{};
    std::array<uint8_t, 24> wmeTxParams{};
    std::array<uint8_t, 8> tidRetryLimits{};
    DiscoveryRun discovery;
    DeviceListHooks deviceList;
    PeerFrames frames;
    std::vector<VendorIe> vendorIes;  /* in force, in the order they were added */
};

enum class FaultTarget { Command, Variable, Service };

struct RequestFault {
    FaultTarget target = FaultTarget::Command;
    uint32_t commandCode = 0;
    std::string variable;
    uint32_t direction = ZYMSIM_DIR_ANY;
    ZymSimFault fault{};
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

/* Test-owned settings of the device and adapter lists and the RSSI reply
 * (control/link.cpp). */
struct LinkTestState {
    std::map<std::string, uint32_t> apiCalls;
    uint32_t adapterListExtra = 0;   /* bytes the list needs beyond its adapters */
    uint32_t adapterListGrowth = 0;  /* more after each call that it overflows */
    uint32_t rssiReplyLength = 12;   /* payload bytes of an RSSI reply */
};

struct World {
    Scenario scenario;
    std::string interfaceGuidText;
    DriverState driver;

    std::vector<RequestFault> faults;
    std::map<std::string, uint32_t> apiFaults;
    uint32_t faultsFired = 0;
    std::deque<TraceRecord> trace; /* a deque: records never move */
    IeServiceControl ieService;

    std::map<HDEVINFO, std::unique_ptr<DeviceInfoList>> deviceInfoLists;
    LinkTestState link;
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
 * afresh (ResetDriverState).  Faults, trace and device lists stay. */
void InstallScenario(World &world, const Scenario &scenario);

/* Sets the driver's state from the scenario's adapter; the place to start
 * what the driver does on its own (periodic frames and the like). */
void ResetDriverState(World &world);

/* Sets the text that zymsim_last_error() gives. */
void SetLastErrorText(const std::string &text);

/* Counts a call of a platform function for zymsim_api_calls. */
void CountApiCall(const char *function);

/* Consumes an armed fault of a platform function; false when none is armed. */
bool TakeApiFault(const char *function, uint32_t *error);

}  // namespace zymsim

#endif

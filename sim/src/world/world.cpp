#include "world/world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/guid.h"
#include "driver/driver.h"
#include "notify/notify.h"
#include "world/clock_control.h"
#include "world/opt_in.h"

namespace zymsim {

static const int kExitScenarioRefused = 4;

/* A machine without the adapter: no WLAN interface, network adapter,
 * device node or peer. */
static const Scenario &NoAdapterScenario()
{
    static const Scenario *scenario = [] {
        Scenario *s = new Scenario;
        std::string error;
        ParseScenario(
            R"({"interfaces": [], "networkAdapters": [], "deviceNodes": [], "peers": []})", *s,
            error);
        return static_cast<const Scenario *>(s);
    }();
    return *scenario;
}

[[noreturn]] static void RefuseStart(const char *path, const std::string &error)
{
    std::fprintf(stderr, "zymsim: ZYMSIM_SCENARIO=%s: %s\n", path, error.c_str());
    std::fflush(stderr);
    std::_Exit(kExitScenarioRefused);
}

/* The file that ZYMSIM_SCENARIO names ("builtin": the built-in scenario),
 * else the built-in scenario; none at all for a process the test kit does
 * not serve.  A variable that is empty or names a file that does not load
 * ends the process with the message and exit code 4: a test run on another
 * scenario than the one asked for would prove nothing. */
const Scenario &StartScenario()
{
    static const Scenario *scenario = [] {
        if (!Serving())
            return &NoAdapterScenario();
        const char *path = std::getenv("ZYMSIM_SCENARIO");
        if (!path || std::strcmp(path, "builtin") == 0)
            return &DefaultScenario();
        if (!*path)
            RefuseStart(path, "empty: name a scenario file, or builtin for the built-in scenario");
        Scenario *s = new Scenario;
        std::string error;
        if (!LoadScenarioFile(path, *s, error))
            RefuseStart(path, error);
        return static_cast<const Scenario *>(s);
    }();
    return *scenario;
}

static World &TheWorld()
{
    /* Never destroyed, like the notification thread that uses it. */
    static World *world = [] {
        World *w = new World;
        InstallScenario(*w, StartScenario());
        return w;
    }();
    return *world;
}

WorldLock::WorldLock() : world_(TheWorld()) {}

Driver DriverOf(World &world)
{
    return Driver{world.driver, world.surroundings, world.rules};
}

void InstallScenario(World &world, const Scenario &scenario)
{
    CancelAllTimers();
    SetManualClock(scenario.manualClock);
    ServeClockControl();
    world.surroundings = scenario.surroundings;
    world.interfaceGuidText = FormatGuid(scenario.adapter.interfaceGuid);
    world.rules.growth.clear();
    world.rules.rules.insert(world.rules.rules.end(), scenario.rules.begin(), scenario.rules.end());
    Driver driver = DriverOf(world);
    ResetDriver(driver, scenario.adapter);
    world.installs++;
    StartTimeline(world, scenario.timeline);
}

bool RemovePeer(World &world, const Address &address)
{
    PeerSpec *peer = FindPeer(world.surroundings, address);
    if (!peer)
        return false;
    Driver driver = DriverOf(world);
    StopPeerFrames(driver, address, nullptr);
    std::vector<PeerSpec> &peers = world.surroundings.peers;
    peers.erase(peers.begin() + (peer - &peers[0]));
    return true;
}

bool FunctionFails(const char *function, uint32_t *error)
{
    WorldLock world;
    return CallFails(world->rules, function, error);
}

}  // namespace zymsim

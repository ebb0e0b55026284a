/*
 * Builds the single world on first use and hands it out under a recursive mutex. WorldLock takes
 * the mutex before it fetches the world, so construction runs locked too. Installing a scenario
 * cancels timers first, then replaces state and appends rules.
 */
#include "world.h"

#include "guid.h"
#include "wlan/service.h"

namespace zymsim {

static std::recursive_mutex &WorldMutex()
{
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

static World &TheWorld()
{
    /* Never destroyed, like the notification thread that uses it. */
    static World *world = [] {
        World *w = new World;
        InstallScenario(*w, DefaultScenario());
        return w;
    }();
    return *world;
}

WorldLock::WorldLock() : lock_(WorldMutex()), world_(TheWorld()) {}

void InstallScenario(World &world, const Scenario &scenario)
{
    CancelAllTimers();
    world.scenario = scenario;
    world.interfaceGuidText = FormatGuid(scenario.adapter.interfaceGuid);
    world.growth.clear();
    world.rules.insert(world.rules.end(), scenario.rules.begin(), scenario.rules.end());
    ResetDriverState(world);
}

}  // namespace zymsim

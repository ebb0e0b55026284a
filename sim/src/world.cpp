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
    ResetDriverState(world);
}

bool TakeApiFault(const char *function, uint32_t *error)
{
    WorldLock world;
    auto it = world->apiFaults.find(function);
    if (it == world->apiFaults.end())
        return false;
    *error = it->second;
    world->apiFaults.erase(it);
    world->faultsFired++;
    return true;
}

}  // namespace zymsim

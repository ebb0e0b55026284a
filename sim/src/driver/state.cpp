#include "driver/driver.h"

namespace zymsim {

void ResetDriverState(World &world)
{
    const AdapterSpec &adapter = world.scenario.adapter;
    world.driver = DriverState();
    world.driver.eventMask = adapter.eventMask;
    world.driver.wmeTxParams = adapter.wmeTxParams;
    world.driver.tidRetryLimits = adapter.tidRetryLimits;
    StartPeriodicFrames(world, nullptr);
}

}  // namespace zymsim

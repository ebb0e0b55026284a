/*
 * Replaces the driver's whole state with the given adapter's before starting the periodic frames.
 */
#include "driver/driver.h"

namespace zymsim {

void ResetDriver(Driver &driver, const AdapterSpec &adapter)
{
    driver.state = DriverState();
    driver.state.adapter = adapter;
    StartPeriodicFrames(driver, nullptr);
}

}  // namespace zymsim

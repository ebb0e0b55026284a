/* Waiting until the application has done something, and the clock control
 * that lets another process move the manual clock and wait so
 * (ZYMSIM_CLOCK_CONTROL_ in zymsim.h). */
#ifndef ZYMSIM_WORLD_CLOCK_CONTROL_H
#define ZYMSIM_WORLD_CLOCK_CONTROL_H

#include <cstdint>
#include <string>

namespace zymsim {

/* Empty when zymsim_wait_for may wait for `what` with `value`, else why not. */
std::string WaitProblem(uint32_t what, uint32_t value);
/* Waits up to `timeoutMs` of wall time for a valid condition; false when it
 * ran out or the process is ending. */
bool WaitFor(uint32_t what, uint32_t value, uint32_t timeoutMs);

/* Opens the clock control once the process is on the manual clock; the
 * name comes from ZYMSIM_CLOCK_CONTROL or the process id.  A name that the
 * variable gives wrongly ends the process with exit code 4. */
void ServeClockControl();

}  // namespace zymsim

#endif

/* The simulator's clock, and waiting until the application has done
 * something. */
#include "control/last_error.h"
#include "notify/notify.h"
#include "world/clock_control.h"
#include "world/opt_in.h"
#include "zymsim.h"

using namespace zymsim;

// Switches between wall and manual time, moves manual time forward, and blocks until a condition
// on the application's activity holds. Each call is noted as a control call before its arguments
// are checked. Advancing and waiting are refused on the notification thread. Refusals set the last
// error text and return -1.
int zymsim_set_clock(uint32_t clock)
{
    NoteControlCall();
    if (clock != ZYMSIM_CLOCK_WALL && clock != ZYMSIM_CLOCK_MANUAL) {
        SetLastErrorText("zymsim_set_clock: unknown clock " + std::to_string(clock));
        return -1;
    }
    SetManualClock(clock == ZYMSIM_CLOCK_MANUAL);
    // Follows the mode change, so clock control is served with the new mode already set.
    ServeClockControl();
    return 0;
}

uint32_t zymsim_clock(void)
{
    NoteControlCall();
    return ManualClock() ? ZYMSIM_CLOCK_MANUAL : ZYMSIM_CLOCK_WALL;
}

int zymsim_advance_clock(uint32_t milliseconds)
{
    NoteControlCall();
    if (OnNotificationThread()) {
        SetLastErrorText("zymsim_advance_clock: called from a notification callback");
        return -1;
    }
    // A false result is reported as the clock not being manual, so manual mode has to be chosen
    // before advancing.
    if (!AdvanceClock(milliseconds)) {
        SetLastErrorText("zymsim_advance_clock: the clock is the wall clock "
                         "(zymsim_set_clock(ZYMSIM_CLOCK_MANUAL) or \"clock\": \"manual\")");
        return -1;
    }
    return 0;
}

int zymsim_wait_for(uint32_t what, uint32_t value, uint32_t timeoutMs)
{
    NoteControlCall();
    std::string problem = WaitProblem(what, value);
    if (!problem.empty()) {
        SetLastErrorText("zymsim_wait_for: " + problem);
        return -1;
    }
    // Waiting here would block the very thread that runs the notification callbacks.
    if (OnNotificationThread()) {
        SetLastErrorText("zymsim_wait_for: called from a notification callback");
        return -1;
    }
    // A timeout is an ordinary answer, 0, and sets no error text; -1 is kept for calls that were
    // refused.
    return WaitFor(what, value, timeoutMs) ? 1 : 0;
}

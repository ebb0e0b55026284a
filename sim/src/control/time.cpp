/* The simulator's clock, and waiting until the application has done
 * something. */
#include <chrono>
#include <thread>

#include "control/last_error.h"
#include "driver/driver.h"
#include "notify/notify.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Selects and advances the simulator's clock, and polls until the application reaches a named
// state. Advancing works only on the manual clock, while zymsim_wait_for measures its timeout on
// the steady clock in either mode. Failures return -1 and leave their reason in the last error
// text.
int zymsim_set_clock(uint32_t clock)
{
    NoteControlCall();
    if (clock != ZYMSIM_CLOCK_WALL && clock != ZYMSIM_CLOCK_MANUAL) {
        SetLastErrorText("zymsim_set_clock: unknown clock " + std::to_string(clock));
        return -1;
    }
    SetManualClock(clock == ZYMSIM_CLOCK_MANUAL);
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
    if (!AdvanceClock(milliseconds)) {
        SetLastErrorText("zymsim_advance_clock: the clock is the wall clock "
                         "(zymsim_set_clock(ZYMSIM_CLOCK_MANUAL) or \"clock\": \"manual\")");
        return -1;
    }
    return 0;
}

/* Whether the application has done what `what` names. */
static bool Reached(uint32_t what, uint32_t value)
{
    switch (what) {
    case ZYMSIM_WAIT_CLIENT_OPEN:
        // A value of 0 is read as 1, so a caller can wait for any client without giving a count.
        return OpenClientCount() >= (value ? value : 1);
    case ZYMSIM_WAIT_REGISTERED:
        return RegisteredClientCount(WLAN_NOTIFICATION_SOURCE_IHV) >= (value ? value : 1);
    // The braces limit the lock to this test, so it is not held while zymsim_wait_for sleeps.
    case ZYMSIM_WAIT_EVENT_BIT: {
        WorldLock world;
        return EventEnabled(world->driver, value);
    }
    }
    return false;
}

int zymsim_wait_for(uint32_t what, uint32_t value, uint32_t timeoutMs)
{
    NoteControlCall();
    // The range test relies on the wait constants being consecutive, with the client condition
    // first and the event bit last.
    if (what < ZYMSIM_WAIT_CLIENT_OPEN || what > ZYMSIM_WAIT_EVENT_BIT) {
        SetLastErrorText("zymsim_wait_for: unknown condition " + std::to_string(what));
        return -1;
    }
    if (what == ZYMSIM_WAIT_EVENT_BIT && value >= 128) {
        SetLastErrorText("zymsim_wait_for: no event " + std::to_string(value) +
                         " (the event mask has bits 0 to 127)");
        return -1;
    }
    // A wait here would block the notification thread for as long as it lasts.
    if (OnNotificationThread()) {
        SetLastErrorText("zymsim_wait_for: called from a notification callback");
        return -1;
    }
    /* The wall clock bounds the wait, whichever clock the simulator runs. */
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the deadline, so a timeout of 0 still checks once and returns 1 if the
        // condition already holds. Running out of time gives 0, apart from the -1 of a bad call.
        if (Reached(what, value))
            return 1;
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

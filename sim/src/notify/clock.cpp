/* The clock of the timer queue: the wall clock, or a manual one. */
#include <algorithm>

#include "notify/service_state.h"

namespace zymsim {

// Supplies the timer queue's current time and moves it when the clock is manual. Now takes no lock
// itself, so its callers here already hold the service mutex. AdvanceClock alternates between
// moving manualNow, waking the waiting threads and blocking in WaitIdle until the resulting work
// is done.
Clock::time_point Now(const ServiceState &s)
{
    return s.manualClock ? s.manualNow : Clock::now();
}

void SetManualClock(bool manual)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (manual == s.manualClock)
        return;
    Clock::time_point before = Now(s);
    s.manualClock = manual;
    // A manual clock starts at the moment of the switch, so no timer jumps.
    s.manualNow = before;
    Clock::time_point after = Now(s);
    for (auto &entry : s.timers)
        entry.second.due = after + (entry.second.due - before);
    s.wake.notify_all();
}

bool ManualClock()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.manualClock;
}

/* Waits until the notification thread has nothing left to do at the
 * current time. */
static void WaitIdle(ServiceState &s, std::unique_lock<std::mutex> &lock)
{
    s.idle.wait(lock, [&] {
        std::optional<Clock::time_point> next = NextTimerDue(s);
        return (s.stopped && !s.endedInCallback) ||
               (s.queue.empty() && !s.busy && !(next && *next <= s.manualNow));
    });
}

bool AdvanceClock(uint32_t ms)
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.manualClock || IsNotificationThread(s) || !StartNotificationThread(s, lock))
        return false;
    Clock::time_point target = s.manualNow + std::chrono::milliseconds(ms);
    for (;;) {
        WaitIdle(s, lock);
        if (!s.manualClock || s.stopped)
            return true;
        std::optional<Clock::time_point> next = NextTimerDue(s);
        if (!next || *next > target)
            break;
        // With timers due at 10 and 30 ms, an advance of 50 stops at 10 and 30 before reaching 50;
        // max keeps the clock from going backwards.
        s.manualNow = std::max(s.manualNow, *next);
        s.wake.notify_all();
    }
    s.manualNow = target;
    return true;
}

}  // namespace zymsim

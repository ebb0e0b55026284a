/* The timer queue run by the notification thread. */
#include <algorithm>

#include "notify/service_state.h"

namespace zymsim {

/* Delays beyond this are taken as this: no due time can overflow the clock. */
const uint64_t kMaxDelayUs = uint64_t(366) * 24 * 3600 * 1000000;

static TimerId Add(std::chrono::microseconds delay, std::function<void()> action, uint32_t periodMs)
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    TimerId id = s.nextTimer++;
    if (!StartNotificationThread(s, lock))
        return id; /* the service has stopped: the timer never fires */
    s.timers[id] = Timer{Now(s) + delay, periodMs, std::move(action)};
    s.wake.notify_all();
    return id;
}

TimerId Schedule(uint32_t delayMs, std::function<void()> action, uint32_t periodMs)
{
    // Needs no cap: the largest 32-bit delay is about 50 days, well below kMaxDelayUs.
    return Add(std::chrono::milliseconds(delayMs), std::move(action), periodMs);
}

TimerId ScheduleMicroseconds(uint64_t delayUs, std::function<void()> action)
{
    // Capped before the cast, as a value above the int64_t range would not survive it.
    uint64_t delay = std::min(delayUs, kMaxDelayUs);
    return Add(std::chrono::microseconds((int64_t)delay), std::move(action), 0);
}

void CancelTimer(TimerId id)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An unknown id is ignored, and an action already taken by the notification thread still runs.
    s.timers.erase(id);
}

void CancelAllTimers()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.timers.clear();
}

std::optional<Clock::time_point> NextTimerDue(const ServiceState &s)
{
    std::optional<Clock::time_point> next;
    // The map is ordered by id and not by time, so all timers are looked at.
    for (const auto &entry : s.timers) {
        if (!next || entry.second.due < *next)
            next = entry.second.due;
    }
    return next;
}

// A periodic timer keeps its rhythm unless it is late: with a period of 50, one due at 100 and
// taken at 120 is next due at 150, but taken at 400 it is next due at 400.
std::function<void()> TakeDueTimer(ServiceState &s, Clock::time_point now)
{
    auto due = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        // The strict comparison gives equal due times to the lowest id, the timer scheduled first.
        if (it->second.due <= now && (due == s.timers.end() || it->second.due < due->second.due))
            due = it;
    }
    if (due == s.timers.end())
        return {};
    Timer &timer = due->second;
    // Copied, because erasing destroys a one-shot timer and a periodic one needs its action again.
    std::function<void()> action = timer.action;
    if (timer.periodMs == 0) {
        s.timers.erase(due);
        return action;
    }
    /* A periodic timer that fell behind does not catch up in a burst. */
    timer.due = std::max(timer.due + std::chrono::milliseconds(timer.periodMs), now);
    return action;
}

}  // namespace zymsim

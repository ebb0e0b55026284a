/* The timer queue run by the notification thread. */
#include <algorithm>

#include "notify/service_state.h"

namespace zymsim {

TimerId Schedule(uint32_t delayMs, std::function<void()> action, uint32_t periodMs)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    StartNotificationThread(s);
    TimerId id = s.nextTimer++;
    s.timers[id] = Timer{Now(s) + std::chrono::milliseconds(delayMs), periodMs, std::move(action)};
    s.wake.notify_all();
    return id;
}

void CancelTimer(TimerId id)
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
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
    for (const auto &entry : s.timers) {
        if (!next || entry.second.due < *next)
            next = entry.second.due;
    }
    return next;
}

std::function<void()> TakeDueTimer(ServiceState &s, Clock::time_point now)
{
    auto due = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->second.due <= now && (due == s.timers.end() || it->second.due < due->second.due))
            due = it;
    }
    if (due == s.timers.end())
        return {};
    Timer &timer = due->second;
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

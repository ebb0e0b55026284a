/* The notification queue and the service's notification thread. */
#include <memory>
#include <vector>

#include "notify/service_state.h"

namespace zymsim {

ServiceState &Service()
{
    /* Never destroyed: the notification thread outlives static destruction. */
    static ServiceState *state = new ServiceState;
    return *state;
}

bool IsNotificationThread(const ServiceState &s)
{
    // The id is compared only once started is set, because StartNotificationThread fills it in.
    return s.started && s.thread == std::this_thread::get_id();
}

bool OnNotificationThread()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return IsNotificationThread(s);
}

/* Calls one client with a copy of the notification that lives only for the
 * call, so that a client keeping a pointer into it is caught. */
static void CallClient(WLAN_NOTIFICATION_CALLBACK callback, PVOID context, const Notification &n)
{
    std::unique_ptr<uint8_t[]> data;
    // Without data, pData stays null and dwDataSize is 0.
    if (!n.data.empty()) {
        data.reset(new uint8_t[n.data.size()]);
        std::copy(n.data.begin(), n.data.end(), data.get());
    }
    std::unique_ptr<WLAN_NOTIFICATION_DATA> record(new WLAN_NOTIFICATION_DATA());
    record->NotificationSource = n.source;
    record->NotificationCode = n.code;
    record->InterfaceGuid = n.interfaceGuid;
    record->dwDataSize = (DWORD)n.data.size();
    record->pData = data.get();
    callback(record.get(), context);
}

/* Hands the notification to each client registered for its source, one at a
 * time, with the client marked in flight during its callback. */
static void Deliver(ServiceState &s, std::unique_lock<std::mutex> &lock, const Notification &n)
{
    std::vector<uintptr_t> targets;
    for (const auto &entry : s.clients) {
        if (entry.second.source & n.source)
            targets.push_back(entry.first);
    }
    for (uintptr_t key : targets) {
        if (s.stopped)
            return;
        auto it = s.clients.find(key);
        if (it == s.clients.end() || !(it->second.source & n.source) || !it->second.callback)
            continue;
        Client client = it->second;
        s.inFlight = key;
        lock.unlock();
        CallClient(client.callback, client.context, n);
        lock.lock();
        s.inFlight = 0;
        s.delivered++;
        s.idle.notify_all();
    }
}

static void Run()
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.running = true;
    s.idle.notify_all();
    while (!s.stopped) {
        if (!s.queue.empty()) {
            Notification n = std::move(s.queue.front());
            s.queue.pop_front();
            s.busy = true;
            Deliver(s, lock, n);
            s.busy = false;
            s.idle.notify_all();
            continue;
        }
        std::function<void()> action = TakeDueTimer(s, Now(s));
        if (action) {
            s.busy = true;
            lock.unlock();
            action();
            lock.lock();
            s.busy = false;
            s.idle.notify_all();
            continue;
        }
        std::optional<Clock::time_point> next = NextTimerDue(s);
        if (next && !s.manualClock)
            s.wake.wait_until(lock, *next);
        else
            s.wake.wait(lock);
    }
    s.running = false;
    s.idle.notify_all();
}

bool StartNotificationThread(ServiceState &s, std::unique_lock<std::mutex> &lock)
{
    /* A thread made during DLL detach would never run. */
    if (s.stopped || ProcessThreadsEnded())
        return false;
    if (!s.started) {
        s.started = true;
        StopWhenProcessEnds();
        s.worker = std::thread(Run);
        s.thread = s.worker.get_id();
    }
    if (!IsNotificationThread(s))
        s.idle.wait(lock, [&] { return s.running || s.stopped; });
    return !s.stopped;
}

void StopNotificationThread()
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.stopped = true;
    s.endedInCallback = s.busy && IsNotificationThread(s);
    s.queue.clear();
    std::map<TimerId, Timer> timers;
    timers.swap(s.timers);
    s.wake.notify_all();
    s.idle.notify_all();
    bool join = s.worker.joinable() && !IsNotificationThread(s);
    lock.unlock();
    /* The timers' actions are destroyed without the mutex held. */
    timers.clear();
    if (!join)
        return;
    if (ProcessThreadsEnded())
        s.worker.detach();
    else
        s.worker.join();
    /* A request it serves ends once the service has stopped. */
    StopControlChannel();
}

void QueueNotification(Notification notification)
{
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!StartNotificationThread(s, lock))
        return;
    s.queue.push_back(std::move(notification));
    s.wake.notify_all();
}

void ClearNotifications()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Drops only what is still queued; a notification already taken by Run is delivered to the
    // end.
    s.queue.clear();
}

void DrainNotifications()
{
    if (OnNotificationThread())
        return;
    ServiceState &s = Service();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.idle.wait(lock, [&] {
        std::optional<Clock::time_point> next = NextTimerDue(s);
        return (s.stopped && !s.endedInCallback) ||
               (s.queue.empty() && !s.busy && !(next && *next <= Now(s)));
    });
}

uint64_t NotificationsDelivered()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.delivered;
}

void ResetNotificationsDelivered()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.delivered = 0;
}

}  // namespace zymsim

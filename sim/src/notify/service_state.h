/* State shared by the parts of the WLAN service, behind one mutex. */
#ifndef ZYMSIM_SERVICE_STATE_H
#define ZYMSIM_SERVICE_STATE_H

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "notify/notify.h"

namespace zymsim {

using Clock = std::chrono::steady_clock;

struct Client {
    DWORD source = 0;
    WLAN_NOTIFICATION_CALLBACK callback = nullptr;
    PVOID context = nullptr;
};

struct Timer {
    Clock::time_point due;
    uint32_t periodMs = 0;
    std::function<void()> action;
};

struct ServiceState {
    std::mutex mutex;
    std::condition_variable wake; /* work for the notification thread */
    std::condition_variable idle; /* the notification thread made progress */
    std::map<uintptr_t, Client> clients;
    uintptr_t nextClient = 0x100;
    uint32_t lastClientVersion = 0; /* asked for by the last WlanOpenHandle that opened */
    std::deque<Notification> queue;
    std::map<TimerId, Timer> timers;
    TimerId nextTimer = 1;
    uintptr_t inFlight = 0; /* client whose callback runs */
    bool busy = false;      /* a notification or timer action is being handled */
    uint64_t delivered = 0;
    bool started = false; /* the notification thread was created */
    bool running = false; /* it has reached its loop */
    bool stopped = false; /* for good: the process is ending */
    /* It ends from inside a callback or timer action, which never returns:
     * a drain waits on, as it would for that callback. */
    bool endedInCallback = false;
    std::thread worker;
    std::thread::id thread;
    bool manualClock = false;    /* time moves only by AdvanceClock */
    Clock::time_point manualNow; /* the time while the clock is manual */
};

ServiceState &Service();
/* With the mutex held. */
bool IsNotificationThread(const ServiceState &s);
/* Starts the notification thread once and waits until it runs, so that the
 * process never ends with the thread half-started.  Called with the mutex
 * held through `lock`; false once the service has stopped. */
bool StartNotificationThread(ServiceState &s, std::unique_lock<std::mutex> &lock);

/* Ends the control channel's thread, if one was opened. */
void StopControlChannel();

/* Has StopNotificationThread run when the process ends, from its C runtime's
 * exit where there is one, before the code the thread runs can go away. */
void StopWhenProcessEnds();
/* Whether the process is past the point where its other threads were ended
 * (Windows' DLL detach at process exit). */
bool ProcessThreadsEnded();

/* The time of the timer queue: the wall clock, or the manual clock's. */
Clock::time_point Now(const ServiceState &s);

/* The earliest due time, if any timer is set. */
std::optional<Clock::time_point> NextTimerDue(const ServiceState &s);
/* Takes the action of a timer due at `now` (rescheduling a periodic one);
 * empty when none is due. */
std::function<void()> TakeDueTimer(ServiceState &s, Clock::time_point now);

}  // namespace zymsim

#endif

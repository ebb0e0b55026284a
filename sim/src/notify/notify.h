/*
 * The simulated WLAN service: client handles and their notification
 * registrations, and the service's notification thread, which delivers
 * queued notifications and runs the timer queue.  Nothing here calls a
 * client's callback on the caller's thread.
 */
#ifndef ZYMSIM_NOTIFY_H
#define ZYMSIM_NOTIFY_H

#include <cstdint>
#include <functional>
#include <string>

#include "base/byte_string.h"
#include "base/sim_platform.h"

namespace zymsim {

struct Notification {
    DWORD source = 0;
    DWORD code = 0;
    GUID interfaceGuid{};
    Bytes data;
};

/* Queues a notification for every client whose registration covers its
 * source at the time of delivery. */
void QueueNotification(Notification notification);
void ClearNotifications();
/* Waits until no notification is queued, no callback or timer action runs
 * and no timer is due.  Returns at once on the notification thread and once
 * the thread has stopped. */
void DrainNotifications();
/* Stops the notification thread for good and joins it, unless called on it:
 * a callback or timer action in progress finishes, what is queued or due is
 * dropped, and nothing starts the thread again.  Runs by itself when the
 * process ends. */
void StopNotificationThread();
uint64_t NotificationsDelivered();
void ResetNotificationsDelivered();
bool OnNotificationThread();

/* The timer queue of the notification thread.  `action` runs there, without
 * any simulator lock held, `delayMs` from now and then every `periodMs`
 * (0: once).  Putting a scenario in force cancels every timer. */
using TimerId = uint64_t;
TimerId Schedule(uint32_t delayMs, std::function<void()> action, uint32_t periodMs = 0);
/* Once, `delayUs` microseconds from now (a replayed notification's offset). */
TimerId ScheduleMicroseconds(uint64_t delayUs, std::function<void()> action);
void CancelTimer(TimerId id);
void CancelAllTimers();

/* The clock of the timer queue: the wall clock (the default), or a manual
 * one that stands still until AdvanceClock moves it.  Switching keeps each
 * timer's delay from now. */
void SetManualClock(bool manual);
bool ManualClock();
/* Moves the manual clock `ms` forward, one due timer at a time: each runs on
 * the notification thread, and what it queued is delivered, before the
 * clock moves on to the next.  False (nothing done) on the wall clock or on
 * the notification thread. */
bool AdvanceClock(uint32_t ms);

/* The control channel of zymsim.h's clock control: a thread of the service
 * that answers requests from other processes of the user under `name`, one
 * at a time, each by `handler` on that thread with no lock held.  Opens
 * once per process; false with a Windows error (ERROR_ALREADY_EXISTS: the
 * name is another's, or the channel is open).  It ends with the
 * notification thread. */
using ControlRequest = uint32_t[4];
using ControlHandler = uint32_t (*)(const ControlRequest &request);
bool OpenControlChannel(const std::string &name, ControlHandler handler, uint32_t &error);
/* Whether the service has stopped for good (the process is ending). */
bool ServiceStopped();

/* Client handles. */
HANDLE AddClient(uint32_t version);
/* False for a handle that is not open.  Both wait for the client's callback
 * in flight, unless called on the notification thread. */
bool RemoveClient(HANDLE client);
bool SetRegistration(HANDLE client, DWORD source, WLAN_NOTIFICATION_CALLBACK callback,
                     PVOID context, DWORD *previousSource);
bool IsOpenClient(HANDLE client);
uint32_t OpenClientCount();
uint32_t LastClientVersion();
/* Open clients registered with a callback for a source covering `source`. */
uint32_t RegisteredClientCount(DWORD source);

}  // namespace zymsim

#endif

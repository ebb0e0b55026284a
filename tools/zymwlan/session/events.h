/* Events as they come, for a session: peers found and the end of a
 * discovery started in the background, and received frames once they are
 * turned on.  Any thread posts; the session's thread takes them, prints
 * them and runs the --action program for each. */
#ifndef ZYMWLAN_EVENTS_H
#define ZYMWLAN_EVENTS_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "capture/frame_queue.h"
#include "session/device_list.h"
#include "session/options.h"

namespace cli {

struct Event {
    std::string name; /* peer-found, discovery-completed, discovery-cancelled, frame */
    std::string text; /* what follows the name on its line */
    /* For the action's environment, each as ZYMWLAN_<NAME>: "PEER", "NAME"... */
    std::vector<std::pair<std::string, std::string>> fields;
};

/* From any thread; wakes the prompt. */
void PostEvent(const Event &event);
/* Those posted since; and the frames received while frame events are on,
 * each handed to take() (view/event_view.h makes events of them). */
std::vector<Event> TakeEvents();
void TakeFrames(const std::function<void(const capture::CapturedFrame &)> &take);
/* "<event> NAME TEXT" as the prompt prints it. */
std::string EventLine(const Event &event);

Event PeerFoundEvent(const DeviceRow &row);
/* The name a device gives itself in its device record, or "". */
std::string DeviceNameOf(const DeviceRow &row);

/* Runs `action` (the path as given, no shell) with the event's name as its
 * one argument and ZYMWLAN_EVENT, ZYMWLAN_TEXT and the event's fields in
 * its environment, and waits for it; a failure is warned about. */
void RunEventAction(const std::string &action, const Event &event);

/* Frame events: registered on the session's handle; 0 or the exit code
 * after a report.  Renew takes the registration back after a command that
 * used its own (monitor). */
int SetFrameEvents(bool on, const Options &options);
bool FrameEventsOn();
void RenewFrameEvents(const Options &options);

}  // namespace cli

#endif

/* A received frame as an event of a session. */
#ifndef ZYMWLAN_EVENT_VIEW_H
#define ZYMWLAN_EVENT_VIEW_H

#include "capture/frame_queue.h"
#include "session/events.h"

namespace cli {

/* "frame" with the line that monitor prints, and the fields of its JSON
 * record for the action's environment. */
Event FrameEvent(const capture::CapturedFrame &frame);

}  // namespace cli

#endif

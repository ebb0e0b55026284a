/* Received frames: event 72 to the application's callback. */
#ifndef ZYMWLAN_EVENTS_FRAME_RX_H
#define ZYMWLAN_EVENTS_FRAME_RX_H

#include <stdint.h>

#include "events/notification.h"

/* The frame of event 72, a management frame (kind 16), starts 40 bytes
 * into the event data. */
enum : uint32_t {
    kReceivedFrameKind = 16u,
    kReceivedFrameOffset = 40u
};

/* The frame that event 72 carries; none: null and 0. */
static inline void ReceivedFrame(const DriverEvent *event, const uint8_t **frame,
                                 uint32_t *frameLength)
{
    *frame = nullptr;
    *frameLength = 0;
    if (event->dataLength > kReceivedFrameOffset) {
        *frame = event->data + kReceivedFrameOffset;
        *frameLength = event->dataLength - kReceivedFrameOffset;
    }
}

/* Calls the handle's frame callback for event 72; the library lock is held. */
void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event);

#endif

/* Received frames: event 72 to the application's callback. */
#ifndef ZYMWLAN_EVENTS_FRAME_RX_H
#define ZYMWLAN_EVENTS_FRAME_RX_H

#include <stdint.h>

#include "events/notification.h"

/* Calls the handle's frame callback for event 72; the library lock is held. */
void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event);

#endif

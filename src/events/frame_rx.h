/* Received frames: the frame event table and the application's callback. */
#ifndef ZYMWLAN_EVENTS_FRAME_RX_H
#define ZYMWLAN_EVENTS_FRAME_RX_H

#include <stdint.h>

#include "events/notification.h"

struct FrameLookup {
    uint32_t frameKind;
    const uint8_t *frame;
    uint32_t frameLength;
};

/* First row of the frame event table with this event code; 0 when none. */
int LookupFrameEvent(uint32_t eventCode, const uint8_t *data, uint32_t dataLength,
                     FrameLookup *out);

int BuildFrameRxInfo(const DriverEvent *event, ZymWlanFrameRxInfo *info);

/* Calls the handle's frame callback for event 72; the library lock is held. */
void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event);

#endif

/* Event 72 reaches the application's frame callback without a copy and
 * without heap memory: the record lives on this stack and points into the
 * notification data.  A recording takes the frame with its notification
 * (events/notification.cpp). */
#include "events/frame_rx.h"

static void BuildFrameRxInfo(const DriverEvent *event, ZymWlanFrameRxInfo *info)
{
    const uint8_t *frame;
    uint32_t frameLength;
    ReceivedFrame(event, &frame, &frameLength);
    *info = ZymWlanFrameRxInfo{event->address, 1, kReceivedFrameKind, frame, frameLength};
}

void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event)
{
    ZymWlanFrameRxInfo info;
    BuildFrameRxInfo(event, &info);
    if (handle->frameRxCallback)
        handle->frameRxCallback(handle->frameRxContext, &info);
}

/* Event 72 reaches the application's frame callback without a copy and
 * without heap memory: the record lives on this stack and points into the
 * notification data. */
#include "events/frame_rx.h"
#include "record/recorder.h"

/* The frame of event 72, a management frame (kind 16), starts 40 bytes
 * into the event data. */
enum : uint32_t {
    kReceivedFrameKind = 16u,
    kReceivedFrameOffset = 40u
};

static void BuildFrameRxInfo(const DriverEvent *event, ZymWlanFrameRxInfo *info)
{
    const uint8_t *frame = nullptr;
    uint32_t frameLength = 0;
    if (event->dataLength > kReceivedFrameOffset) {
        frame = event->data + kReceivedFrameOffset;
        frameLength = event->dataLength - kReceivedFrameOffset;
    }
    *info = ZymWlanFrameRxInfo{event->address, 1, kReceivedFrameKind, frame, frameLength};
}

void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event)
{
    ZymWlanFrameRxInfo info;
    BuildFrameRxInfo(event, &info);
    if (ZYMWLAN_RECORDING())
        RecordFrame(info.frame, info.frameLength);
    if (!handle->frameRxCallback)
        return;
    handle->frameRxCallback(handle->frameRxContext, &info);
}

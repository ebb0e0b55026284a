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

static void CallFrameCallback(ZymWlanHandle *handle, const ZymWlanFrameRxInfo *info)
{
    if (handle->frameRxCallback)
        handle->frameRxCallback(handle->frameRxContext, info);
}

/* Out of line, so that the path without recording keeps nothing across a
 * call but the callback's own. */
ZYMWLAN_RECORD_COLD static void RecordAndCall(ZymWlanHandle *handle, const ZymWlanFrameRxInfo *info)
{
    RecordFrame(info->frame, info->frameLength);
    CallFrameCallback(handle, info);
}

void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event)
{
    ZymWlanFrameRxInfo info;
    BuildFrameRxInfo(event, &info);
    if (ZYMWLAN_RECORDING())
        RecordAndCall(handle, &info);
    else
        CallFrameCallback(handle, &info);
}

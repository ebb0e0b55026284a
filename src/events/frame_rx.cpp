/* Event 72 reaches the application's frame callback without a copy and
 * without heap memory: the record lives on this stack and points into the
 * notification data. */
#include <string.h>

#include "events/frame_rx.h"

struct FrameEventRow {
    uint32_t eventCode;
    uint32_t frameKind;
    uint32_t frameOffset;
};

static const FrameEventRow kFrameEventTable[] = {
    {61, 32, 4}, {62, 32, 10}, {7, 4, 6}, {9, 4, 6}, {72, 16, 40}, {71, 2, 52},
};

int LookupFrameEvent(uint32_t eventCode, const uint8_t *data, uint32_t dataLength,
                     FrameLookup *out)
{
    for (const FrameEventRow &row : kFrameEventTable) {
        if (row.eventCode != eventCode)
            continue;
        out->frameKind = row.frameKind;
        if (dataLength > row.frameOffset) {
            out->frame = data + row.frameOffset;
            out->frameLength = dataLength - row.frameOffset;
        } else {
            out->frame = nullptr;
            out->frameLength = 0;
        }
        return 1;
    }
    return 0;
}

int BuildFrameRxInfo(const DriverEvent *event, ZymWlanFrameRxInfo *info)
{
    memset(info, 0, sizeof *info);
    FrameLookup lookup;
    if (!LookupFrameEvent(event->eventCode, event->data, event->dataLength, &lookup))
        return 0;
    info->address = event->address;
    info->valid = 1;
    info->frameKind = lookup.frameKind;
    info->frame = lookup.frame;
    info->frameLength = lookup.frameLength;
    return 1;
}

void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event)
{
    if (!handle->frameRxCallback)
        return;
    ZymWlanFrameRxInfo info;
    if (!BuildFrameRxInfo(event, &info))
        return;
    handle->frameRxCallback(handle->frameRxContext, &info);
}

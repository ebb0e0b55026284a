/* Event 72 reaches the application's frame callback without a copy and
 * without heap memory: the record lives on this stack and points into the
 * notification data. */
#include "events/frame_rx.h"

struct FrameLookup {
    uint32_t frameKind;
    const uint8_t *frame;
    uint32_t frameLength;
};

struct FrameEventRow {
    uint32_t eventCode;
    uint32_t frameKind;
    uint32_t frameOffset;
};

static constexpr FrameEventRow kFrameEventTable[] = {
    {61, 32, 4}, {62, 32, 10}, {7, 4, 6}, {9, 4, 6}, {72, 16, 40}, {71, 2, 52},
};

static constexpr const FrameEventRow *FindFrameEventRow(uint32_t eventCode)
{
    for (const FrameEventRow &row : kFrameEventTable) {
        if (row.eventCode == eventCode)
            return &row;
    }
    return nullptr;
}

static void LocateFrame(const FrameEventRow &row, const uint8_t *data, uint32_t dataLength,
                        FrameLookup *out)
{
    out->frameKind = row.frameKind;
    if (dataLength > row.frameOffset) {
        out->frame = data + row.frameOffset;
        out->frameLength = dataLength - row.frameOffset;
    } else {
        out->frame = nullptr;
        out->frameLength = 0;
    }
}

/* Only event 72 is delivered, so its row is looked up once, when the library
 * is compiled. */
static constexpr const FrameEventRow *kFrameReceivedRow = FindFrameEventRow(kEventFrameReceived);
static_assert(kFrameReceivedRow->eventCode == kEventFrameReceived, "event 72 has a row");

static void BuildFrameRxInfo(const DriverEvent *event, ZymWlanFrameRxInfo *info)
{
    FrameLookup lookup;
    LocateFrame(*kFrameReceivedRow, event->data, event->dataLength, &lookup);
    *info = ZymWlanFrameRxInfo{event->address, 1, lookup.frameKind, lookup.frame,
                               lookup.frameLength};
}

void DeliverReceivedFrame(ZymWlanHandle *handle, const DriverEvent *event)
{
    if (!handle->frameRxCallback)
        return;
    ZymWlanFrameRxInfo info;
    BuildFrameRxInfo(event, &info);
    handle->frameRxCallback(handle->frameRxContext, &info);
}

/*
 * Turns on one driver event by read, modify and write, so that events enabled earlier stay on.
 */
#include "driver/event_mask.h"
#include "transport/variables.h"

static const char kEventMaskName[] = "event_msgs";

InternalResult EnableDriverEvent(const InterfaceContext *context, uint32_t eventCode)
{
    uint8_t mask[kEventMaskSize];
    InternalResult result = QueryVariable(context, kEventMaskName, mask, sizeof mask);
    if (result.kind != kResultOk)
        return result;
    // Event 94 is bit 6 of byte 11.
    mask[eventCode / 8] |= (uint8_t)(1u << (eventCode % 8));
    return WriteVariable(context, kEventMaskName, mask, sizeof mask);
}

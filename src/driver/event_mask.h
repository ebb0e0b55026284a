/* The driver's event mask "event_msgs": one bit per driver event code. */
#ifndef ZYMWLAN_DRIVER_EVENT_MASK_H
#define ZYMWLAN_DRIVER_EVENT_MASK_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

enum : uint32_t {
    kEventMaskSize = 16u
};

/* Reads the mask, sets the bit of eventCode (below 128) and writes the whole mask back.
 * The first failing request ends it; nothing is written when the read fails. */
InternalResult EnableDriverEvent(const InterfaceContext *context, uint32_t eventCode);

#endif

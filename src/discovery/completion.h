/* The end of a discovery, as event 94 reports it. */
#ifndef ZYMWLAN_DISCOVERY_COMPLETION_H
#define ZYMWLAN_DISCOVERY_COMPLETION_H

#include "core/library.h"
#include "driver/events.h"

/* For every event 94 with its nested code; the library lock is held. */
void CompleteDiscovery(ZymWlanHandle *handle, const DriverEvent *event);

#endif

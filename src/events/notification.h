/* Driver events: the notification callback, event decoding and dispatch. */
#ifndef ZYMWLAN_EVENTS_NOTIFICATION_H
#define ZYMWLAN_EVENTS_NOTIFICATION_H

#include <stdint.h>

#include "core/library.h"

enum : uint32_t {
    kEventFrameReceived = 72u,
    kEventNested = 94u,
    kNestedDiscoveryComplete = 0x40030013u
};

enum : uint32_t {
    kNotificationPrefixSize = 8u,
    kEventHeaderSize = 48u,
    kEventMessageOffset = kNotificationPrefixSize + kEventHeaderSize
};

struct DriverEvent {
    uint32_t eventCode;
    const uint8_t *data;
    uint32_t dataLength;
    const uint8_t *address;
};

void WINAPI OnWlanNotification(PWLAN_NOTIFICATION_DATA notification, PVOID context);

void HandleDriverEvent(ZymWlanHandle *handle, DriverEvent *event);

/* Discovery completion, for every event 94 with its nested code (discovery/). */
void CompleteDiscovery(ZymWlanHandle *handle, const DriverEvent *event);

#endif

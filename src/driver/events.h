/* Driver events as the library decodes them: the event codes it acts on and
 * the layout of an IHV notification that carries an event message. */
#ifndef ZYMWLAN_DRIVER_EVENTS_H
#define ZYMWLAN_DRIVER_EVENTS_H

#include <stdint.h>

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

#endif

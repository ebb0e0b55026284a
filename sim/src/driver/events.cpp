/* Driver events, sent up as IHV notifications when their bit is set in the
 * "event_msgs" mask: an 8-byte prefix, the 48-byte event message header
 * (big-endian) and the event data. */
#include <cstring>

#include "driver/driver.h"
#include "notify/notify.h"

namespace zymsim {

static const uint16_t kHeaderVersion = 2;

/* "event_msgs": the mask, one bit per event code. */
uint32_t GetEventMask(Driver &driver, const DriverRequest &request, Bytes &reply)
{
    return GetFixedValue(driver.state.adapter.eventMask, reply);
}

uint32_t SetEventMask(Driver &driver, const DriverRequest &request)
{
    return SetFixedValue(driver.state.adapter.eventMask, request);
}

bool EventEnabled(const DriverState &state, uint32_t eventCode)
{
    const std::array<uint8_t, 16> &mask = state.adapter.eventMask;
    if (eventCode / 8 >= mask.size())
        return false;
    return (mask[eventCode / 8] >> (eventCode % 8) & 1) != 0;
}

static Bytes EventMessage(uint32_t eventCode, uint32_t status, const uint8_t *address,
                          const uint8_t *data, uint32_t length)
{
    Bytes message(kEventPrefixSize + kEventHeaderSize, 0);
    /* Prefix: the length of what follows it. */
    StoreLe32(&message[0], kEventHeaderSize + length);
    uint8_t *header = &message[kEventPrefixSize];
    header[0] = (uint8_t)(kHeaderVersion >> 8);
    header[1] = (uint8_t)kHeaderVersion;
    StoreBe32(header + 4, eventCode);
    StoreBe32(header + 8, status);
    StoreBe32(header + 20, length);
    if (address)
        std::memcpy(header + 24, address, 6);
    if (data)
        message.insert(message.end(), data, data + length);
    else
        message.resize(message.size() + length, 0);
    return message;
}

bool SendDriverEvent(Driver &driver, uint32_t eventCode, uint32_t status, const uint8_t *address,
                     const uint8_t *data, uint32_t length)
{
    if (!EventEnabled(driver.state, eventCode))
        return false;
    Notification notification;
    notification.source = WLAN_NOTIFICATION_SOURCE_IHV;
    notification.interfaceGuid = driver.state.adapter.interfaceGuid;
    notification.data = EventMessage(eventCode, status, address, data, length);
    QueueNotification(std::move(notification));
    return true;
}

}  // namespace zymsim

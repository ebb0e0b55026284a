/* Notifications and driver events as tests send them (zymsim.h). */
#include <cstring>

#include "driver/driver.h"
#include "notify/notify.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Builds notifications and driver events from the caller's arguments and passes them to the
// notification queue or the driver. Each function first notes the control call. An event is sent
// while the WorldLock is held, whereas queuing and draining run without one taken here.
void zymsim_inject_notification(uint32_t source, uint32_t code, const uint8_t *interfaceGuid,
                                const void *data, uint32_t size)
{
    NoteControlCall();
    Notification n;
    n.source = source;
    n.code = code;
    if (interfaceGuid) {
        std::memcpy(&n.interfaceGuid, interfaceGuid, sizeof(GUID));
    } else {
        // The lock lasts only for this block and is released before QueueNotification runs.
        WorldLock world;
        n.interfaceGuid = world->driver.adapter.interfaceGuid;
    }
    // With null data the size is ignored and the payload stays empty.
    if (data)
        n.data.assign(static_cast<const uint8_t *>(data),
                      static_cast<const uint8_t *>(data) + size);
    QueueNotification(std::move(n));
}

int zymsim_send_event(uint32_t eventCode, uint32_t status, const uint8_t *address, const void *data,
                      uint32_t length)
{
    NoteControlCall();
    WorldLock world;
    Driver driver = DriverOf(*world);
    return SendDriverEvent(driver, eventCode, status, address, static_cast<const uint8_t *>(data),
                           length);
}

void zymsim_drain(void)
{
    NoteControlCall();
    DrainNotifications();
}

uint64_t zymsim_notifications_delivered(void)
{
    NoteControlCall();
    return NotificationsDelivered();
}

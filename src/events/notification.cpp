/* From an IHV notification to the application's callbacks. */
#include <string.h>

#include "core/bytes.h"
#include "discovery/completion.h"
#include "events/frame_rx.h"
#include "events/notification.h"
#include "crossing/crossing.h"

/* Succeeds only when the whole event message lies inside dataSize bytes
 * counted from the notification data (message = data + 8).  Kept inline on
 * the dispatch path although the recording's path calls it too. */
static inline __attribute__((always_inline)) int DecodeEventMessage(const uint8_t *message,
                                                                    uint32_t dataSize,
                                                                    DriverEvent *event)
{
    if (dataSize < kEventMessageOffset) {
        *event = DriverEvent{};
        return 0;
    }
    *event = DriverEvent{LoadBe32(message + 4), message + kEventHeaderSize, LoadBe32(message + 20),
                         message + 24};
    return event->dataLength <= dataSize - kEventMessageOffset;
}

/* The handler of a notification for `context` and what to hand it, or null
 * when it goes to none. */
static inline EventHandler TakeEvent(const WLAN_NOTIFICATION_DATA *notification,
                                     InterfaceContext *context, ZymWlanHandle **owner,
                                     DriverEvent *event)
{
    EventHandler handler = CurrentEventHandler(context);
    if (!handler)
        return nullptr;
    /* Stored before eventHandler and read only after it: while eventHandler
     * is still null the opening thread may be writing it. */
    *owner = context->ownerHandle;
    if (memcmp(&notification->InterfaceGuid, &context->interfaceGuid, sizeof(GUID)) != 0)
        return nullptr;
    if (notification->NotificationSource != WLAN_NOTIFICATION_SOURCE_IHV)
        return nullptr;
    if (!notification->pData ||
        !DecodeEventMessage((const uint8_t *)notification->pData + kNotificationPrefixSize,
                            notification->dwDataSize, event))
        return nullptr;
    return handler;
}

/* Recording off: the event goes to the handler. */
static void Handle(const WLAN_NOTIFICATION_DATA *notification, void *callbackContext)
{
    ZymWlanHandle *owner;
    DriverEvent event;
    EventHandler handler = TakeEvent(notification, (InterfaceContext *)callbackContext, &owner,
                                     &event);
    if (handler)
        handler(owner, &event);
}

/* Recording on: the notification is recorded, and with it, as the record
 * after it, the frame of an event 72 that goes to the handler; then the
 * event goes on as without recording. */
ZYMWLAN_RECORD_COLD static void HandleRecorded(const WLAN_NOTIFICATION_DATA *notification,
                                               void *callbackContext)
{
    ZymWlanHandle *owner = nullptr;
    DriverEvent event;
    EventHandler handler = TakeEvent(notification, (InterfaceContext *)callbackContext, &owner,
                                     &event);
    const uint8_t *frame = nullptr;
    uint32_t frameLength = 0;
    if (handler && event.eventCode == kEventFrameReceived)
        ReceivedFrame(&event, &frame, &frameLength);
    RecordNotification(notification, frame, frameLength);
    if (handler)
        handler(owner, &event);
}

void WINAPI OnWlanNotification(PWLAN_NOTIFICATION_DATA notification, PVOID callbackContext)
{
    ReceiveNotification(notification, callbackContext, Handle, HandleRecorded);
}

static void DispatchNestedEvent(ZymWlanHandle *handle, DriverEvent *event)
{
    if (event->dataLength < 4)
        return;
    event->eventCode = LoadHost32(event->data);
    event->data += 4;
    event->dataLength -= 4;
    CompleteDiscovery(handle, event);
}

void HandleDriverEvent(ZymWlanHandle *handle, DriverEvent *event)
{
    LockLibrary();
    if (event->eventCode == kEventFrameReceived)
        DeliverReceivedFrame(handle, event);
    else if (event->eventCode == kEventNested)
        DispatchNestedEvent(handle, event);
    UnlockLibrary();
}

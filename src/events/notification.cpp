/* From an IHV notification to the application's callbacks. */
#include <string.h>

#include "core/bytes.h"
#include "discovery/completion.h"
#include "events/frame_rx.h"
#include "events/notification.h"
#include "record/recorder.h"

/* Succeeds only when the whole event message lies inside dataSize bytes
 * counted from the notification data (message = data + 8). */
static int DecodeEventMessage(const uint8_t *message, uint32_t dataSize, DriverEvent *event)
{
    if (dataSize < kEventMessageOffset) {
        *event = DriverEvent{};
        return 0;
    }
    *event = DriverEvent{LoadBe32(message + 4), message + kEventHeaderSize, LoadBe32(message + 20),
                         message + 24};
    return event->dataLength <= dataSize - kEventMessageOffset;
}

void WINAPI OnWlanNotification(PWLAN_NOTIFICATION_DATA notification, PVOID callbackContext)
{
    if (ZYMWLAN_RECORDING())
        RecordNotification(notification);
    InterfaceContext *context = (InterfaceContext *)callbackContext;
    EventHandler handler = CurrentEventHandler(context);
    if (!handler)
        return;
    /* Stored before eventHandler and read only after it: while eventHandler
     * is still null the opening thread may be writing it. */
    ZymWlanHandle *owner = context->ownerHandle;
    if (memcmp(&notification->InterfaceGuid, &context->interfaceGuid, sizeof(GUID)) != 0)
        return;
    if (notification->NotificationSource != WLAN_NOTIFICATION_SOURCE_IHV)
        return;
    DriverEvent event;
    if (!notification->pData ||
        !DecodeEventMessage((const uint8_t *)notification->pData + kNotificationPrefixSize,
                            notification->dwDataSize, &event))
        return;
    handler(owner, &event);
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

/* Driver events: the notification callback, event decoding and dispatch. */
#ifndef ZYMWLAN_EVENTS_NOTIFICATION_H
#define ZYMWLAN_EVENTS_NOTIFICATION_H

#include <stdint.h>

#include "core/library.h"
#include "driver/events.h"

void WINAPI OnWlanNotification(PWLAN_NOTIFICATION_DATA notification, PVOID context);

void HandleDriverEvent(ZymWlanHandle *handle, DriverEvent *event);

#endif

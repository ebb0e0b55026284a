/* The calls to the system that a recording keeps, as the library makes
 * them.  Each goes through a wrapper here, which records the crossing when a
 * recording is on (ZYMWLAN_RECORD=FILE at the first ZymWlanInitialize,
 * docs/recording.md) and otherwise costs one branch on g_recording.  The
 * recording side, kept out of line, lives in record/.  Recording never
 * changes what a call returns. */
#ifndef ZYMWLAN_CROSSING_CROSSING_H
#define ZYMWLAN_CROSSING_CROSSING_H

#include <stdint.h>

#include "platform.h"
#include "record/recorder.h"

/* The crossings. */

static inline DWORD IhvControl(HANDLE client, const GUID *interfaceGuid, WLAN_IHV_CONTROL_TYPE type,
                               DWORD inSize, PVOID in, DWORD outSize, PVOID out, PDWORD returned)
{
    if (ZYMWLAN_RECORDING())
        return RecordedIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
    return WlanIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
}

/* The library's callback for a notification that comes in.  Recording on,
 * `recorded` takes it, which records it (RecordNotification) before acting
 * on it; otherwise `handle`.  The branch comes before any work, so that
 * `handle` keeps nothing for the recorder. */
typedef void (*NotificationHandling)(const WLAN_NOTIFICATION_DATA *notification, void *context);

static inline void ReceiveNotification(const WLAN_NOTIFICATION_DATA *notification, void *context,
                                       NotificationHandling handle, NotificationHandling recorded)
{
    if (ZYMWLAN_RECORDING())
        recorded(notification, context);
    else
        handle(notification, context);
}

static inline DWORD OpenWlanClient(DWORD version, PDWORD negotiatedVersion, PHANDLE client)
{
    DWORD result = WlanOpenHandle(version, nullptr, negotiatedVersion, client);
    if (ZYMWLAN_RECORDING())
        RecordClientOpen(version, result, *negotiatedVersion);
    return result;
}

static inline HDEVINFO OpenDeviceList(DWORD flags)
{
    HDEVINFO list = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, flags);
    if (ZYMWLAN_RECORDING())
        RecordDeviceListOpen(flags, list);
    return list;
}

static inline BOOL EnumDevice(HDEVINFO list, DWORD index, SP_DEVINFO_DATA *device)
{
    BOOL ok = SetupDiEnumDeviceInfo(list, index, device);
    if (ZYMWLAN_RECORDING())
        RecordDeviceEnum(index, ok);
    return ok;
}

static inline BOOL GetDeviceProperty(HDEVINFO list, SP_DEVINFO_DATA *device, const DEVPROPKEY *key,
                                     DEVPROPTYPE *type, void *buffer, DWORD size, DWORD *required)
{
    BOOL ok = SetupDiGetDevicePropertyW(list, device, key, type, (PBYTE)buffer, size, required, 0);
    if (ZYMWLAN_RECORDING())
        RecordDeviceProperty(key, ok, *type, *required, buffer, size);
    return ok;
}

/* GetAdaptersAddresses into `buffer`, which offers *room bytes. */
static inline ULONG GetAdapterList(ULONG family, ULONG flags, void *buffer, ULONG *room)
{
    ULONG offered = *room;
    ULONG result = GetAdaptersAddresses(family, flags, nullptr, (PIP_ADAPTER_ADDRESSES)buffer,
                                        room);
    if (ZYMWLAN_RECORDING())
        RecordAdapterList(result, offered, *room, buffer);
    return result;
}

#endif

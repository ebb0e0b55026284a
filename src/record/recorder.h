/* Recording: with ZYMWLAN_RECORD=FILE in the environment at the first
 * ZymWlanInitialize, what crosses the platform boundary goes to FILE as
 * pcapng (docs/recording.md).  Off, each call site costs one branch on
 * g_recording.  Recording never changes what a call returns. */
#ifndef ZYMWLAN_RECORD_RECORDER_H
#define ZYMWLAN_RECORD_RECORDER_H

#include <stdint.h>

#include "platform.h"

/* Non-zero once a recording has started; never cleared. */
extern int g_recording;

/* Reads the environment once per process and starts the recording. */
void StartRecording(void);

/* Waits (up to two seconds) until what was recorded so far is in the file. */
void FlushRecording(void);

DWORD RecordedIhvControl(HANDLE client, const GUID *interfaceGuid, WLAN_IHV_CONTROL_TYPE type,
                         DWORD inSize, PVOID in, DWORD outSize, PVOID out, PDWORD returned);

/* WlanIhvControl, recorded when recording is on. */
static inline DWORD IhvControl(HANDLE client, const GUID *interfaceGuid,
                               WLAN_IHV_CONTROL_TYPE type, DWORD inSize, PVOID in, DWORD outSize,
                               PVOID out, PDWORD returned)
{
    if (g_recording)
        return RecordedIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
    return WlanIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
}

void RecordNotification(const WLAN_NOTIFICATION_DATA *notification);
void RecordFrame(const uint8_t *frame, uint32_t length);
void RecordClientOpen(DWORD requestedVersion, DWORD result, DWORD negotiatedVersion);
void RecordDeviceListOpen(DWORD flags, HDEVINFO list);
void RecordDeviceEnum(DWORD index, BOOL ok);
void RecordDeviceProperty(const DEVPROPKEY *key, BOOL ok, DEVPROPTYPE type, DWORD required,
                          const void *buffer, DWORD size);
void RecordAdapterList(ULONG result, ULONG roomOffered, ULONG roomReported, const void *buffer);

#endif

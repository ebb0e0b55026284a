/* Recording: with ZYMWLAN_RECORD=FILE in the environment at the first
 * ZymWlanInitialize, what crosses the platform boundary goes to FILE as
 * pcapng (docs/recording.md).  Off, each call site costs one branch on
 * g_recording.  Recording never changes what a call returns. */
#ifndef ZYMWLAN_RECORD_RECORDER_H
#define ZYMWLAN_RECORD_RECORDER_H

#include <stdint.h>

#include "platform.h"

/* Non-zero once a recording has started; never cleared.  Hidden where the
 * object format has visibility, so that a call site reads it directly and
 * not through the global offset table. */
#if defined(__ELF__)
extern __attribute__((visibility("hidden"))) int g_recording;
#else
extern int g_recording;
#endif

/* The one branch at each call site; the recording side is kept out of line. */
#define ZYMWLAN_RECORDING() __builtin_expect(g_recording != 0, 0)
#define ZYMWLAN_RECORD_COLD __attribute__((cold, noinline))

/* Reads the environment once per process and starts the recording. */
void StartRecording(void);

/* Waits (up to two seconds) until what was recorded so far is in the file. */
void FlushRecording(void);

/* The process is ending and its other threads, the writer among them, are
 * gone (DLL_PROCESS_DETACH at process end): writes what is still queued on
 * this thread, waiting for no thread and no lock. */
void EndRecordingAlone(void);

ZYMWLAN_RECORD_COLD DWORD RecordedIhvControl(HANDLE client, const GUID *interfaceGuid,
                                             WLAN_IHV_CONTROL_TYPE type, DWORD inSize, PVOID in,
                                             DWORD outSize, PVOID out, PDWORD returned);

/* WlanIhvControl, recorded when recording is on. */
static inline DWORD IhvControl(HANDLE client, const GUID *interfaceGuid, WLAN_IHV_CONTROL_TYPE type,
                               DWORD inSize, PVOID in, DWORD outSize, PVOID out, PDWORD returned)
{
    if (ZYMWLAN_RECORDING())
        return RecordedIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
    return WlanIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
}

/* A notification, and the received frame that it carries (none: null), as
 * two records one after the other, or neither when the queue has no room. */
ZYMWLAN_RECORD_COLD void RecordNotification(const WLAN_NOTIFICATION_DATA *notification,
                                            const uint8_t *frame, uint32_t frameLength);
ZYMWLAN_RECORD_COLD void RecordClientOpen(DWORD requestedVersion, DWORD result,
                                          DWORD negotiatedVersion);
ZYMWLAN_RECORD_COLD void RecordDeviceListOpen(DWORD flags, HDEVINFO list);
ZYMWLAN_RECORD_COLD void RecordDeviceEnum(DWORD index, BOOL ok);
ZYMWLAN_RECORD_COLD void RecordDeviceProperty(const DEVPROPKEY *key, BOOL ok, DEVPROPTYPE type,
                                              DWORD required, const void *buffer, DWORD size);
ZYMWLAN_RECORD_COLD void RecordAdapterList(ULONG result, ULONG roomOffered, ULONG roomReported,
                                           const void *buffer);

#endif

/* The recording side of the crossings (crossing/crossing.h): the flag that
 * the wrappers test, the recorder's start and end, and what records each
 * crossing, kept out of line.  Only crossing/ and record/ include this. */
#ifndef ZYMWLAN_RECORD_RECORDER_H
#define ZYMWLAN_RECORD_RECORDER_H

#include <stdint.h>

#include "platform.h"

/* Non-zero once a recording has started; never cleared.  Hidden where the
 * object format has visibility, so that a wrapper reads it directly and not
 * through the global offset table. */
#if defined(__ELF__)
extern __attribute__((visibility("hidden"))) int g_recording;
#else
extern int g_recording;
#endif

#define ZYMWLAN_RECORDING() __builtin_expect(g_recording != 0, 0)
#define ZYMWLAN_RECORD_COLD __attribute__((cold, noinline))

/* The recorder's start and end. */

/* Reads the environment once per process and starts the recording. */
void StartRecording(void);

/* Waits (up to two seconds) until what was recorded so far is in the file. */
void FlushRecording(void);

/* The process is ending and its other threads, the writer among them, are
 * gone (DLL_PROCESS_DETACH at process end): writes what is still queued on
 * this thread, waiting for no thread and no lock. */
void EndRecordingAlone(void);

/* The recording side of each crossing. */

ZYMWLAN_RECORD_COLD DWORD RecordedIhvControl(HANDLE client, const GUID *interfaceGuid,
                                             WLAN_IHV_CONTROL_TYPE type, DWORD inSize, PVOID in,
                                             DWORD outSize, PVOID out, PDWORD returned);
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

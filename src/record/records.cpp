/* One record for each kind of call that crosses the platform boundary
 * (docs/recording.md gives the layouts). */
#include <string.h>

#include "core/bytes.h"
#include "core/memory.h"
#include "recording_format.h"
#include "record/recorder.h"
#include "record/session.h"

using namespace zymrec;

/* The length of `data` without its trailing zero bytes. */
static uint32_t TrimmedLength(const void *data, uint32_t length)
{
    // A buffer of zeros gives 0. The callers record the full size as well, so a reader can put the
    // trimmed zeros back: 12 used bytes in a 1,500-byte buffer are stored as 12.
    const uint8_t *bytes = (const uint8_t *)data;
    while (length && bytes[length - 1] == 0)
        length--;
    return length;
}

static void StoreGuid(uint8_t *out, const GUID *guid)
{
    // The first three fields are stored low byte first whatever the host's order; Data4 is already
    // a byte array. The result is 16 bytes, which is why the words that follow a GUID start at
    // offset 16.
    StoreLe32(out, guid->Data1);
    out[4] = (uint8_t)guid->Data2, out[5] = (uint8_t)(guid->Data2 >> 8);
    out[6] = (uint8_t)guid->Data3, out[7] = (uint8_t)(guid->Data3 >> 8);
    memcpy(out + 8, guid->Data4, 8);
}

static void StoreWords(uint8_t *out, const uint32_t *words, int count)
{
    for (int i = 0; i < count; i++)
        StoreLe32(out + 4 * i, words[i]);
}

static void QueueDialogue(uint8_t kind, const RecordPiece *pieces, int count)
{
    // QueueRecord copies the pieces before it returns, so callers may pass buffers on their own
    // stack.
    QueueRecord(RecordingQueue(), kInterfaceDialogue, kind, pieces, count);
}

DWORD RecordedIhvControl(HANDLE client, const GUID *interfaceGuid, WLAN_IHV_CONTROL_TYPE type,
                         DWORD inSize, PVOID in, DWORD outSize, PVOID out, PDWORD returned)
{
    /* The request as sent: the call may overwrite it in place. */
    uint32_t requestLength = in ? TrimmedLength(in, inSize) : 0;
    void *request = requestLength ? HeapAlloc(GetProcessHeap(), 0, requestLength) : nullptr;
    if (request)
        memcpy(request, in, requestLength);
    else
        requestLength = 0;
    DWORD result = WlanIhvControl(client, interfaceGuid, type, inSize, in, outSize, out, returned);
    DWORD resultError = GetLastError();

    uint32_t replyLength = out ? TrimmedLength(out, outSize) : 0;
    uint8_t fixed[kControlFixedSize];
    StoreGuid(fixed + kControlGuid, interfaceGuid);
    uint32_t words[] = {(uint32_t)type,           inSize,        outSize,    result,
                        returned ? *returned : 0, requestLength, replyLength};
    static_assert(sizeof words == kControlFixedSize - kControlType, "the control words");
    StoreWords(fixed + kControlType, words, 7);
    RecordPiece pieces[] = {{fixed, sizeof fixed}, {request, requestLength}, {out, replyLength}};
    QueueDialogue(kRecordControl, pieces, 3);
    HeapFree(GetProcessHeap(), 0, request);
    SetLastError(resultError);
    return result;
}

void RecordNotification(const WLAN_NOTIFICATION_DATA *notification, const uint8_t *frame,
                        uint32_t frameLength)
{
    uint8_t fixed[kNotificationFixedSize];
    StoreGuid(fixed, &notification->InterfaceGuid);
    uint32_t length = notification->pData ? notification->dwDataSize : 0;
    uint32_t words[] = {notification->NotificationSource, notification->NotificationCode, length};
    StoreWords(fixed + kNotificationSource, words, 3);
    RecordPiece pieces[] = {{fixed, sizeof fixed}, {notification->pData, length}};
    RecordPiece framePiece = {frame, frameLength};
    RecordBlock blocks[] = {{kInterfaceDialogue, kRecordNotification, pieces, 2},
                            {kInterfaceFrames, 0, &framePiece, 1}};
    QueueBlocks(RecordingQueue(), blocks, frame && frameLength ? 2 : 1);
}

void RecordClientOpen(DWORD requestedVersion, DWORD result, DWORD negotiatedVersion)
{
    uint8_t fixed[kDeviceCallSize];
    uint32_t words[] = {requestedVersion, result, negotiatedVersion};
    StoreWords(fixed, words, 3);
    RecordPiece piece = {fixed, sizeof fixed};
    QueueDialogue(kRecordClientOpen, &piece, 1);
}

void RecordDeviceListOpen(DWORD flags, HDEVINFO list)
{
    uint8_t fixed[kDeviceCallSize];
    DWORD error = GetLastError();
    uint32_t words[] = {flags, list != INVALID_HANDLE_VALUE,
                        list != INVALID_HANDLE_VALUE ? 0 : error};
    StoreWords(fixed, words, 3);
    RecordPiece piece = {fixed, sizeof fixed};
    QueueDialogue(kRecordDeviceListOpen, &piece, 1);
    SetLastError(error);
}

void RecordDeviceEnum(DWORD index, BOOL ok)
{
    uint8_t fixed[kDeviceCallSize];
    DWORD error = GetLastError();
    uint32_t words[] = {index, ok != 0, ok ? 0 : error};
    StoreWords(fixed, words, 3);
    RecordPiece piece = {fixed, sizeof fixed};
    QueueDialogue(kRecordDeviceEnum, &piece, 1);
    SetLastError(error);
}

void RecordDeviceProperty(const DEVPROPKEY *key, BOOL ok, DEVPROPTYPE type, DWORD required,
                          const void *buffer, DWORD size)
{
    uint8_t fixed[kPropertyFixedSize];
    DWORD error = GetLastError();
    StoreGuid(fixed, &key->fmtid);
    uint32_t length = ok && required <= size ? required : 0;
    uint32_t words[] = {key->pid, ok != 0, ok ? 0 : error, ok ? type : 0, required, size, length};
    StoreWords(fixed + kPropertyPid, words, 7);
    RecordPiece pieces[] = {{fixed, sizeof fixed}, {buffer, length}};
    QueueDialogue(kRecordDeviceProperty, pieces, 2);
    SetLastError(error);
}

void RecordAdapterList(ULONG result, ULONG roomOffered, ULONG roomReported, const void *buffer)
{
    uint8_t fixed[kAdapterFixedSize];
    uint64_t base = (uint64_t)(uintptr_t)buffer;
    uint32_t length = result == 0 && buffer ? TrimmedLength(buffer, roomOffered) : 0;
    uint32_t words[] = {result,         roomOffered,
                        roomReported,   (uint32_t)sizeof(void *),
                        (uint32_t)base, (uint32_t)(base >> 32),
                        length};
    StoreWords(fixed, words, 7);
    RecordPiece pieces[] = {{fixed, sizeof fixed}, {buffer, length}};
    QueueDialogue(kRecordAdapterList, pieces, 2);
}

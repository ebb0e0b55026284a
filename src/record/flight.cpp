#include <string.h>

#include "core/bytes.h"
#include "record/dump_request.h"
#include "record/flight.h"
#include "record/ring.h"
#include "record/session.h"

/* Decimal digits up to `end` (a ',' or the NUL) as a number not above
 * `most`; zero when there are none, others, or too many. */
static int ParseNumber(const WCHAR **text, uint32_t most, uint32_t *value)
{
    const WCHAR *at = *text;
    uint64_t n = 0;
    for (; *at >= '0' && *at <= '9'; at++) {
        n = n * 10 + (uint32_t)(*at - '0');
        if (n > most)
            return 0;
    }
    if (at == *text || (*at && *at != ','))
        return 0;
    *value = (uint32_t)n;
    *text = at;
    return 1;
}

int ParseRingSetting(const WCHAR *text, RingSetting *setting)
{
    setting->bytes = kRingDefaultBytes;
    if (!ParseNumber(&text, kRingMaxSeconds, &setting->seconds) || setting->seconds == 0)
        return 0;
    if (!*text)
        return 1;
    text++;
    return ParseNumber(&text, kRingMaxBytes, &setting->bytes) && !*text &&
           setting->bytes >= kRingMinBytes;
}

static DWORD WriteWhole(HANDLE file, const void *data, uint32_t length)
{
    DWORD written = 0;
    if (WriteFile(file, data, length, &written, nullptr) && written == length)
        return 0;
    DWORD error = GetLastError();
    return error ? error : ERROR_WRITE_FAULT;
}

DWORD WriteRingDump(RecordQueue *queue, const WCHAR *path)
{
    RingCopy copy;
    if (!CopyRing(queue, &copy))
        return ERROR_NOT_ENOUGH_MEMORY;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    uint8_t header[kFileHeaderRoom];
    uint8_t drops[kDropsRecordSize];
    uint32_t dropsLength = copy.dropped ? DropsRecord(drops, copy.dropped, RecordTime(queue)) : 0;
    if (!error)
        error = WriteWhole(file, header, FileHeaderBlocks(header));
    if (!error)
        error = WriteWhole(file, copy.bytes, copy.length);
    if (!error)
        error = WriteWhole(file, drops, dropsLength);
    HeapFree(GetProcessHeap(), 0, copy.bytes);
    if (file == INVALID_HANDLE_VALUE)
        return error;
    if (error) {
        /* No part of a recording is left behind: emptied, in case it cannot
         * be deleted, then deleted (CREATE_NEW: this dump made it). */
        LARGE_INTEGER start;
        start.QuadPart = 0;
        if (SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
            SetEndOfFile(file);
    }
    CloseHandle(file);
    if (error)
        DeleteFileW(path);
    return error;
}

/* PREFIX-PID-N.pcapng in `path`; zero when it does not fit. */
static int DumpPath(WCHAR *path, const WCHAR *prefix, uint32_t number)
{
    size_t n = 0;
    while (prefix[n] && n < ZYMWLAN_DUMP_PATH_CHARS)
        path[n] = prefix[n], n++;
    char tail[64];
    size_t t = 0;
    tail[t++] = '-';
    t += PutDecimal(tail + t, DumpProcessId());
    tail[t++] = '-';
    t += PutDecimal(tail + t, number);
    memcpy(tail + t, ".pcapng", 8);
    for (t = 0; tail[t]; t++) {
        if (n + 1 >= ZYMWLAN_DUMP_PATH_CHARS)
            return 0;
        path[n++] = (WCHAR)tail[t];
    }
    path[n] = 0;
    return 1;
}

enum : uint32_t {
    kDumpNamesTried = 1000u
};

static DWORD WriteNamedDump(RecordQueue *queue, const WCHAR *prefix)
{
    static uint32_t next = 1; /* the one thread that serves requests */
    WCHAR path[ZYMWLAN_DUMP_PATH_CHARS];
    for (uint32_t tried = 0; tried < kDumpNamesTried; tried++) {
        if (!DumpPath(path, prefix, next++))
            return ERROR_BUFFER_OVERFLOW;
        DWORD error = WriteRingDump(queue, path);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

void ServeDumpRequest(RecordQueue *queue, const WCHAR *prefix, DWORD milliseconds)
{
    DumpRequest request;
    if (!NextDumpRequest(&request, milliseconds))
        return;
    DWORD error = request.refused;
    if (!error)
        error = request.path[0] ? WriteRingDump(queue, request.path)
                                : WriteNamedDump(queue, prefix);
    AnswerDumpRequest(&request, error);
}

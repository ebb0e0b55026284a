#include <string.h>

#include "core/bytes.h"
#include "record/dump_request.h"

#include "local_socket.h"

size_t PutDecimal(char *out, unsigned long value)
{
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < count; i++)
        out[i] = digits[count - 1 - i];
    return count;
}

/* PREFIX then the process id, in `out`; returns the number of units. */
template <typename Char>
static size_t DumpName(Char *out, unsigned long id)
{
    char text[sizeof ZYMWLAN_DUMP_NAME_PREFIX + 20] = ZYMWLAN_DUMP_NAME_PREFIX;
    size_t n = sizeof ZYMWLAN_DUMP_NAME_PREFIX - 1;
    n += PutDecimal(text + n, id);
    for (size_t i = 0; i < n; i++)
        out[i] = (Char)text[i];
    return n;
}

#ifdef _WIN32

unsigned long DumpProcessId(void)
{
    return GetCurrentProcessId();
}

static HANDLE g_requested;

static void ObjectName(WCHAR *out, const char *suffix)
{
    size_t n = 0;
    for (const char *at = "Local\\"; *at; at++)
        out[n++] = (WCHAR)*at;
    n += DumpName(out + n, DumpProcessId());
    for (const char *at = suffix; *at; at++)
        out[n++] = (WCHAR)*at;
    out[n] = 0;
}

int OpenDumpRequests(void)
{
    WCHAR name[64];
    ObjectName(name, "");
    g_requested = CreateEventW(nullptr, FALSE, FALSE, name);
    if (g_requested && GetLastError() == ERROR_ALREADY_EXISTS) {
        /* Made by another before this process: not ours to listen on. */
        CloseHandle(g_requested);
        g_requested = nullptr;
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return g_requested != nullptr;
}

void CloseDumpRequests(void)
{
    if (g_requested)
        CloseHandle(g_requested);
    g_requested = nullptr;
}

/* The path of the request mapping, if one names a file. */
static void ReadRequestedPath(DumpRequest *request)
{
    WCHAR name[80];
    ObjectName(name, ZYMWLAN_DUMP_PATH_SUFFIX);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (!mapping)
        return;
    uint8_t *view = (uint8_t *)MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                             ZYMWLAN_DUMP_REQUEST_BYTES);
    CloseHandle(mapping);
    if (!view) {
        request->refused = ERROR_INVALID_DATA;
        return;
    }
    if (LoadLe32(view) != 0) {
        /* Answered already: this request is another, for the configured name. */
        UnmapViewOfFile(view);
        return;
    }
    request->answer = view;
    const WCHAR *path = (const WCHAR *)(view + ZYMWLAN_DUMP_PATH_OFFSET);
    size_t n = 0;
    while (n < ZYMWLAN_DUMP_PATH_CHARS && path[n])
        n++;
    if (n == 0 || n == ZYMWLAN_DUMP_PATH_CHARS) {
        request->refused = ERROR_BAD_PATHNAME;
        return;
    }
    /* The mapping is the requester's to write: the NUL counted may be gone. */
    memcpy(request->path, path, n * sizeof(WCHAR));
    request->path[n] = 0;
}

int NextDumpRequest(DumpRequest *request, DWORD milliseconds)
{
    if (WaitForSingleObject(g_requested, milliseconds) != WAIT_OBJECT_0)
        return 0;
    memset(request, 0, sizeof *request);
    ReadRequestedPath(request);
    return 1;
}

void AnswerDumpRequest(DumpRequest *request, DWORD error)
{
    uint8_t *view = (uint8_t *)request->answer;
    if (!view)
        return;
    StoreLe32(view + 4, request->refused ? request->refused : error);
    InterlockedExchange((LONG volatile *)view, 1);
    UnmapViewOfFile(view);
}

#elif defined(__linux__)

unsigned long DumpProcessId(void)
{
    return (unsigned long)getpid();
}

static int g_listener = -1;

int OpenDumpRequests(void)
{
    char name[sizeof ZYMWLAN_DUMP_NAME_PREFIX + 20];
    g_listener = LocalSocketListen(name, DumpName(name, DumpProcessId()));
    if (g_listener < 0) {
        SetLastError(errno == EADDRINUSE ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
        return 0;
    }
    return 1;
}

void CloseDumpRequests(void)
{
    if (g_listener >= 0)
        close(g_listener);
    g_listener = -1;
}

enum : unsigned {
    kPathReadMs = 1000
};

/* The path sent, UTF-8 up to the end of the stream, at most the room for it,
 * read for at most kPathReadMs in all however it trickles in. */
static void ReadRequestedPath(DumpRequest *request, int connection)
{
    char text[ZYMWLAN_DUMP_PATH_CHARS];
    ptrdiff_t got = LocalSocketReadAll(connection, text, sizeof text, kPathReadMs);
    if (got < 0) {
        request->refused = ERROR_INVALID_DATA;
        return;
    }
    size_t n = (size_t)got;
    if (n >= sizeof text || memchr(text, 0, n)) {
        request->refused = ERROR_BAD_PATHNAME;
        return;
    }
    text[n] = 0;
    if (n && MultiByteToWideChar(CP_ACP, /* UTF-8 here */ 0, text, -1, request->path,
                                 ZYMWLAN_DUMP_PATH_CHARS) <= 0)
        request->refused = ERROR_BAD_PATHNAME;
}

/* A request's path is read for at most a second. */
int NextDumpRequest(DumpRequest *request, DWORD milliseconds)
{
    int connection = LocalSocketAccept(g_listener, (int)milliseconds, 1000);
    if (connection < 0)
        return 0;
    memset(request, 0, sizeof *request);
    request->connection = connection;
    if (!LocalSocketPeerTrusted(connection))
        request->refused = ERROR_ACCESS_DENIED;
    else
        ReadRequestedPath(request, connection);
    return 1;
}

void AnswerDumpRequest(DumpRequest *request, DWORD error)
{
    int connection = (int)request->connection;
    uint8_t answer[4];
    StoreLe32(answer, request->refused ? request->refused : error);
    send(connection, answer, sizeof answer, MSG_NOSIGNAL); /* the requester may be gone */
    close(connection);
}

#else

unsigned long DumpProcessId(void)
{
    return 0;
}

int OpenDumpRequests(void)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

void CloseDumpRequests(void) {}

int NextDumpRequest(DumpRequest *, DWORD)
{
    return 0;
}

void AnswerDumpRequest(DumpRequest *, DWORD) {}

#endif

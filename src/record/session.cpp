/* A recording's file: starting it (the file, the first blocks, the writer
 * thread), writing the queue to it in whole blocks, and the end of the
 * process, which writes what is still queued. */
#include <stdlib.h>
#include <string.h>

#include "core/bytes.h"
#include "zymwlanapi.h"
#include "record/dump_request.h"
#include "record/flight.h"
#include "recording_format.h"
#include "record/recorder.h"
#include "record/session.h"

using namespace zymrec;

// Set as the last step of StartRecording, when the file, queue, events and thread are ready, since
// call sites test nothing else before they record.
int g_recording;

enum : uint32_t {
    // 4 MiB; the upper limit below is 256 MiB.
    kDefaultQueueBytes = 4u << 20,
    kMinimumQueueBytes = 256u,
    kMaximumQueueBytes = 256u << 20,
    kWriterPeriodMs = 100u,
    kFlushWaitMs = 2000u,
    kPathChars = 1024u
};

static int g_started;
static RecordQueue g_queue;
static HANDLE g_file = INVALID_HANDLE_VALUE;
static WCHAR g_path[kPathChars];
static HANDLE g_wake;
static HANDLE g_written;
static HANDLE g_writer;
static HANDLE g_threadRunning;       /* set by the recorder's thread once it runs */
static int g_writerState;            /* under the queue's lock */
static CRITICAL_SECTION g_writeLock; /* one writer of the file at a time */
static int g_lossReported;
static int g_ring; /* a flight recorder: no file until a dump is asked for */

enum {
    kWriterRunning,
    kWriterStopping,
    kWriterEnded
};

/* What the file holds.  Published by one pointer store, so that the end of
 * the process finds it whole even when the writer thread was ended in the
 * middle of a write. */
struct FileMark {
    uint64_t length;    /* up to its last whole block */
    uint64_t queued;    /* bytes of the queue that went to it or were let go */
    uint64_t dropped;   /* the count of its last drops record */
    uint64_t lastBlock; /* where its last block from the queue starts; 0: not known */
    uint64_t dropsAt;   /* where the drops record that ends it starts; 0: none */
    int dropsUnwritten; /* the last drops record found no room */
};
static FileMark g_marks[2];
static FileMark *volatile g_mark = &g_marks[0];

RecordQueue *RecordingQueue(void)
{
    // The queue is opened only by StartRecording, so use this only while g_recording is set.
    return &g_queue;
}

/* Says, to the debugger and to standard error, what went wrong with the
 * recording to `path`: "zymwlanapi: LEAD PATH: WHAT (Windows error N)". */
static void Complain(const char *lead, const char *what, const WCHAR *path, DWORD error)
{
    char text[kPathChars + 160];
    size_t n = 0;
    const char *parts[] = {"zymwlanapi: ", lead, nullptr, ": ", what};
    for (const char *part : parts) {
        if (!part) {
            /* The path, its characters outside ASCII as '?'. */
            for (size_t i = 0; path[i] && n < kPathChars; i++)
                text[n++] = path[i] < 0x80 ? (char)path[i] : '?';
            continue;
        }
        size_t length = strlen(part);
        memcpy(text + n, part, length);
        n += length;
    }
    static const char kDigits[] = "0123456789";
    char number[24];
    int digits = 0;
    do {
        number[digits++] = kDigits[error % 10];
        error /= 10;
    } while (error);
    memcpy(text + n, " (Windows error ", 16);
    n += 16;
    while (digits)
        text[n++] = number[--digits];
    text[n++] = ')';
    text[n++] = '\n';
    text[n] = 0;
    OutputDebugStringA(text);
    HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError && standardError != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(standardError, text, (DWORD)n, &written, nullptr);
    }
}

static void ComplainNotRecording(const char *what, const WCHAR *path, DWORD error)
{
    Complain("not recording to ", what, path, error);
}

static int WriteAll(const void *data, uint32_t length)
{
    DWORD written = 0;
    // A short write counts as a failure.
    return WriteFile(g_file, data, length, &written, nullptr) && written == length;
}

/* Writes `length` bytes; returns how many went to the file, and on a
 * failure the error in `error`. */
static uint32_t WritePart(const void *data, uint32_t length, DWORD *error)
{
    DWORD written = 0;
    if (!length || (WriteFile(g_file, data, length, &written, nullptr) && written == length))
        return length;
    *error = GetLastError();
    return written < length ? written : 0;
}

/* Cuts the file back to `length` bytes; writing goes on from there. */
static void CutFile(uint64_t length)
{
    LARGE_INTEGER at;
    at.QuadPart = (int64_t)length;
    if (SetFilePointerEx(g_file, at, nullptr, FILE_BEGIN))
        SetEndOfFile(g_file);
}

/* Says once that records were lost: the count is in the file's drops
 * record where it found room. */
static void ComplainLoss(DWORD error)
{
    if (g_lossReported)
        return;
    g_lossReported = 1;
    Complain("recording to ", "records lost: the file cannot be written", g_path, error);
}

static FileMark *PublishedMark(void)
{
    return (FileMark *)InterlockedCompareExchangePointer((PVOID volatile *)&g_mark, nullptr,
                                                         nullptr);
}

static void PublishMark(const FileMark *mark)
{
    FileMark *next = PublishedMark() == &g_marks[0] ? &g_marks[1] : &g_marks[0];
    *next = *mark;
    InterlockedExchangePointer((PVOID volatile *)&g_mark, next);
}

static uint32_t PutOption(uint8_t *at, uint16_t code, const char *text)
{
    // The stored length leaves out the padding, while the returned size includes it: a 26-byte
    // name is padded to 28 and takes 32 bytes with its code and length.
    uint32_t length = (uint32_t)strlen(text);
    at[0] = (uint8_t)code, at[1] = (uint8_t)(code >> 8);
    at[2] = (uint8_t)length, at[3] = (uint8_t)(length >> 8);
    memset(at + 4, 0, Padded4(length));
    memcpy(at + 4, text, length);
    return 4 + Padded4(length);
}

/* Closes a block begun at `block` with its options up to `end`. */
static uint32_t EndBlock(uint8_t *block, uint8_t *end)
{
    memset(end, 0, 4); /* opt_endofopt */
    // The total stands at both ends of a block, as pcapng requires. For the dialogue interface it
    // is 16 fixed bytes, 32 of option, 4 for the end of options and 4 of trailer, 56 in all.
    uint32_t total = (uint32_t)(end + 4 - block) + kBlockTrailerSize;
    StoreLe32(block + 4, total);
    StoreLe32(block + total - 4, total);
    return total;
}

static uint32_t SectionHeader(uint8_t *block)
{
    StoreLe32(block + 0, kBlockSectionHeader);
    StoreLe32(block + 8, kByteOrderMagic);
    block[12] = 1, block[13] = 0, block[14] = 0, block[15] = 0; /* version 1.0 */
    memset(block + 16, 0xFF, 8);                                /* section length unknown */
    uint8_t *at = block + 24;
    at += PutOption(at, kOptionUserApplication, "zymwlanapi " ZYMWLAN_VERSION_STRING);
    return EndBlock(block, at);
}

static uint32_t InterfaceBlock(uint8_t *block, uint16_t linkType, const char *name)
{
    StoreLe32(block + 0, kBlockInterface);
    block[8] = (uint8_t)linkType, block[9] = (uint8_t)(linkType >> 8);
    block[10] = 0, block[11] = 0;
    StoreLe32(block + 12, 0); /* no snapshot length */
    uint8_t *at = block + 16;
    at += PutOption(at, kOptionIfName, name);
    return EndBlock(block, at);
}

uint32_t FileHeaderBlocks(uint8_t blocks[kFileHeaderRoom])
{
    uint32_t n = SectionHeader(blocks);
    n += InterfaceBlock(blocks + n, kLinkIeee80211, kFramesInterfaceName);
    n += InterfaceBlock(blocks + n, kLinkUser0, kDialogueInterfaceName);
    return n;
}

static int WriteFileHeader(void)
{
    uint8_t blocks[kFileHeaderRoom];
    uint32_t n = FileHeaderBlocks(blocks);
    g_marks[0].length = n;
    return WriteAll(blocks, n);
}

uint32_t DropsRecord(uint8_t block[kDropsRecordSize], uint64_t dropped, uint64_t time)
{
    uint32_t total = PacketBlockHeader(block, kInterfaceDialogue, time,
                                       kRecordHeaderSize + kDropsSize);
    uint8_t *record = block + kPacketHeaderSize;
    memset(record, 0, kRecordHeaderSize);
    record[kRecordVersionAt] = kRecordVersion;
    record[kRecordKindAt] = kRecordDrops;
    record[kRecordHeaderLengthAt] = (uint8_t)kRecordHeaderSize;
    StoreLe32(record + kRecordThreadAt, GetCurrentThreadId());
    StoreLe32(record + kRecordBodyLengthAt, kDropsSize);
    StoreLe32(record + kRecordHeaderSize, (uint32_t)dropped);
    StoreLe32(record + kRecordHeaderSize + 4, (uint32_t)(dropped >> 32));
    StoreLe32(block + total - 4, total);
    return total;
}

/* Where a drops record goes when the file has no room for one more block:
 * in place of the drops record that ends the file, or else of the file's
 * last record, which joins the count; 0: nowhere. */
static uint64_t RoomForDrops(FileMark *mark, uint64_t *dropped)
{
    uint64_t at = mark->dropsAt ? mark->dropsAt : mark->lastBlock;
    if (!at)
        return 0;
    if (!mark->dropsAt) {
        CountLost(&g_queue, 1);
        ++*dropped;
        mark->lastBlock = 0;
    }
    CutFile(at);
    mark->length = at;
    mark->dropsAt = 0;
    PublishMark(mark);
    return at;
}

/* The count of records dropped so far, written when it grew. */
static void WriteDrops(FileMark *mark)
{
    uint64_t dropped = DroppedRecords(&g_queue);
    if (dropped == mark->dropped)
        return;
    uint8_t block[kDropsRecordSize];
    uint32_t total = DropsRecord(block, dropped, RecordTime(&g_queue));
    DWORD error = 0;
    uint32_t done = WritePart(block, total, &error);
    if (done < total) {
        CutFile(mark->length);
        if (RoomForDrops(mark, &dropped)) {
            total = DropsRecord(block, dropped, RecordTime(&g_queue));
            done = WritePart(block, total, &error);
        }
    }
    if (done < total) {
        CutFile(mark->length);
        mark->dropsUnwritten = 1;
        PublishMark(mark);
        ComplainLoss(error);
        return;
    }
    mark->dropsAt = mark->length;
    mark->length += total;
    mark->dropped = dropped;
    mark->dropsUnwritten = 0;
    PublishMark(mark);
}

/* Writes what is queued, then the drops up to it.  A write cut short leaves
 * the file at its last whole block: the records after it are let go and
 * counted as dropped. */
static void WriteQueued(void)
{
    PendingBytes pending;
    TakePending(&g_queue, &pending);
    FileMark mark = *PublishedMark();
    uint32_t total = pending.length[0] + pending.length[1];
    DWORD error = 0;
    uint32_t done = WritePart(pending.run[0], pending.length[0], &error);
    if (done == pending.length[0])
        done += WritePart(pending.run[1], pending.length[1], &error);
    WholeBlocks whole = BlocksWithin(&pending, done);
    if (whole.count) {
        mark.lastBlock = mark.length + whole.lastStart;
        mark.dropsAt = 0;
    }
    if (done < total) {
        CutFile(mark.length + whole.end);
        CountLost(&g_queue, BlocksWithin(&pending, total).count - whole.count);
        ComplainLoss(error);
    }
    mark.length += whole.end;
    mark.queued += total;
    PublishMark(&mark);
    WriteDrops(&mark);
    ReleasePending(&g_queue, &pending);
}

static void WriteQueuedLocked(void)
{
    EnterCriticalSection(&g_writeLock);
    WriteQueued();
    LeaveCriticalSection(&g_writeLock);
}

static int WriterState(void)
{
    EnterCriticalSection(&g_queue.lock);
    int state = g_writerState;
    LeaveCriticalSection(&g_queue.lock);
    return state;
}

static DWORD WINAPI WriterThread(LPVOID)
{
    SetEvent(g_threadRunning);
    while (WriterState() == kWriterRunning) {
        WaitForSingleObject(g_wake, kWriterPeriodMs);
        WriteQueuedLocked();
        SetEvent(g_written);
    }
    return 0;
}

/* A flight recorder's thread: answers dump requests. */
static DWORD WINAPI RingThread(LPVOID)
{
    SetEvent(g_threadRunning);
    while (WriterState() == kWriterRunning)
        ServeDumpRequest(&g_queue, g_path, kWriterPeriodMs);
    return 0;
}

/* The library stays loaded while the writer thread runs (FreeLibrary would
 * take its code away under it): the thread ends only with the process, which
 * stops and joins it (atexit) or ends it with the others before the last
 * detach (Windows). */
static BOOL PinModule(void)
{
    HMODULE module;
    // The address of WriterThread tells Windows which module to pin, so no module name is needed.
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN |
                                  GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                              (LPCWSTR)(void *)&WriterThread, &module);
}

/* The queue's size: ZYMWLAN_RECORD_QUEUE_BYTES, for tests, or the default. */
static uint32_t QueueBytes(void)
{
    WCHAR text[16];
    DWORD n = GetEnvironmentVariableW((LPCWSTR)ZYMWLAN_TEXT("ZYMWLAN_RECORD_QUEUE_BYTES"), text,
                                      16);
    if (n == 0 || n >= 16)
        return kDefaultQueueBytes;
    uint64_t value = 0;
    for (DWORD i = 0; i < n; i++) {
        if (text[i] < '0' || text[i] > '9')
            return kDefaultQueueBytes;
        value = value * 10 + (uint32_t)(text[i] - '0');
    }
    if (value < kMinimumQueueBytes)
        return kMinimumQueueBytes;
    return value > kMaximumQueueBytes ? kMaximumQueueBytes : (uint32_t)value;
}

#ifndef _WIN32
static void SetWriterState(int state)
{
    EnterCriticalSection(&g_queue.lock);
    g_writerState = state;
    LeaveCriticalSection(&g_queue.lock);
}

/* The process is ending (exit, or a return from main) or the library is
 * unloaded: the writer thread is stopped and joined, and what is still
 * queued is written on this thread.  A writer that does not stop within two
 * seconds (a write that hangs) is left to the process's end. */
static void EndRecordingAtExit(void)
{
    SetWriterState(kWriterStopping);
    SetEvent(g_wake);
    if (WaitForSingleObject(g_writer, kFlushWaitMs) != WAIT_OBJECT_0)
        return;
    CloseHandle(g_writer);
    SetWriterState(kWriterEnded);
    if (!g_ring)
        WriteQueuedLocked();
}
#endif

/* The recording has started: its thread runs. */
/* The recorder's thread, running when this returns: a thread still being
 * created when the process ends can take the process down with it (Wine's
 * 32-bit ExitProcess). */
static HANDLE StartThread(LPTHREAD_START_ROUTINE run)
{
    if (!g_threadRunning && !(g_threadRunning = CreateEventW(nullptr, TRUE, FALSE, nullptr)))
        return nullptr;
    HANDLE thread = CreateThread(nullptr, 0, run, nullptr, 0, nullptr);
    if (thread)
        WaitForSingleObject(g_threadRunning, kFlushWaitMs);
    return thread;
}

static void Started(void)
{
    g_recording = 1;
#ifndef _WIN32
    atexit(EndRecordingAtExit);
#endif
}

enum : uint32_t {
    kRingSettingChars = 32u
};

/* ZYMWLAN_RECORD_RING, or zero when it is not set or empty. */
static DWORD RingVariable(WCHAR text[kRingSettingChars])
{
    return GetEnvironmentVariableW((LPCWSTR)ZYMWLAN_TEXT("ZYMWLAN_RECORD_RING"), text,
                                   kRingSettingChars);
}

/* What a recorder that did not start had opened. */
static void ReleaseUnstarted(void)
{
    if (g_recording)
        return;
    CloseDumpRequests();
    HANDLE *events[] = {&g_wake, &g_written};
    for (HANDLE *event : events) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
    if (g_queue.ring) {
        HeapFree(GetProcessHeap(), 0, g_queue.ring);
        g_queue.ring = nullptr;
    }
}

/* A flight recorder with dumps named after `prefix`. */
static void StartFlightRecorder(const WCHAR *prefix, const WCHAR *text, DWORD length)
{
    RingSetting setting;
    if (length >= kRingSettingChars || !ParseRingSetting(text, &setting)) {
        ComplainNotRecording("ZYMWLAN_RECORD_RING is not SECONDS[,BYTES] (SECONDS 1 to 86400, "
                             "BYTES 256 to 268435456)",
                             prefix, ERROR_INVALID_PARAMETER);
    } else if (!OpenQueue(&g_queue, setting.bytes) ||
               !(g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr))) {
        ComplainNotRecording("no memory for the ring", prefix, ERROR_NOT_ENOUGH_MEMORY);
    } else if (!OpenDumpRequests()) {
        ComplainNotRecording("dump requests cannot be received (the name is taken)", prefix,
                             GetLastError());
    } else if (!PinModule()) {
        ComplainNotRecording("the library cannot be kept loaded for its thread", prefix,
                             GetLastError());
    } else {
        g_ring = 1;
        g_queue.keepMicros = (uint64_t)setting.seconds * 1000000u;
        g_writer = StartThread(RingThread);
        if (!g_writer)
            ComplainNotRecording("the ring's thread cannot start", prefix, GetLastError());
        else
            Started();
    }
    ReleaseUnstarted();
}

void StartRecording(void)
{
    if (g_started)
        return;
    g_started = 1;
    WCHAR *path = g_path;
    DWORD n = GetEnvironmentVariableW((LPCWSTR)ZYMWLAN_TEXT("ZYMWLAN_RECORD"), path, kPathChars);
    WCHAR ring[kRingSettingChars];
    DWORD ringLength = RingVariable(ring);
    DWORD savedError = GetLastError();
    if (n == 0) {
        if (ringLength)
            ComplainNotRecording("ZYMWLAN_RECORD_RING needs ZYMWLAN_RECORD=PREFIX, the dumps' name",
                                 path, ERROR_INVALID_PARAMETER);
        SetLastError(savedError);
        return;
    }
    if (n >= kPathChars) {
        path[0] = 0;
        ComplainNotRecording("the path is too long", path, ERROR_BUFFER_OVERFLOW);
        SetLastError(savedError);
        return;
    }
    if (ringLength) {
        StartFlightRecorder(path, ring, ringLength);
        SetLastError(savedError);
        return;
    }
    g_file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (g_file == INVALID_HANDLE_VALUE) {
        ComplainNotRecording("the file cannot be created (an existing file is never replaced)",
                             path, GetLastError());
    } else if (!WriteFileHeader()) {
        ComplainNotRecording("the file cannot be written", path, GetLastError());
    } else if (!OpenQueue(&g_queue, QueueBytes()) ||
               !(g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr)) ||
               !(g_written = CreateEventW(nullptr, FALSE, FALSE, nullptr))) {
        ComplainNotRecording("no memory for the queue", path, ERROR_NOT_ENOUGH_MEMORY);
    } else if (!PinModule()) {
        ComplainNotRecording("the library cannot be kept loaded for its writer thread", path,
                             GetLastError());
    } else {
        g_queue.wake = g_wake;
        InitializeCriticalSection(&g_writeLock);
        g_writer = StartThread(WriterThread);
        if (!g_writer)
            ComplainNotRecording("the writer thread cannot start", path, GetLastError());
        else
            Started();
    }
    if (!g_recording && g_file != INVALID_HANDLE_VALUE) {
        CloseHandle(g_file);
        g_file = INVALID_HANDLE_VALUE;
    }
    ReleaseUnstarted();
    SetLastError(savedError);
}

/* What was queued up to `target` is in the file, with the drops up to it
 * (or the file had no room for them). */
static int WrittenUpTo(uint64_t target)
{
    EnterCriticalSection(&g_writeLock);
    FileMark mark = *PublishedMark();
    LeaveCriticalSection(&g_writeLock);
    return mark.queued >= target &&
           (mark.dropped == DroppedRecords(&g_queue) || mark.dropsUnwritten);
}

void FlushRecording(void)
{
    if (!g_recording || g_ring)
        return;
    EnterCriticalSection(&g_queue.lock);
    uint64_t target = g_queue.committed;
    LeaveCriticalSection(&g_queue.lock);
    for (uint32_t waited = 0; waited < kFlushWaitMs; waited += kWriterPeriodMs) {
        if (WriterState() == kWriterEnded) {
            WriteQueuedLocked();
            return;
        }
        SetEvent(g_wake);
        WaitForSingleObject(g_written, kWriterPeriodMs);
        if (WrittenUpTo(target))
            return;
    }
}

void EndRecordingAlone(void)
{
    if (!g_recording || g_ring)
        return;
    g_queue.alone = 1;
    int held = TryEnterCriticalSection(&g_writeLock);
    FileMark *mark = PublishedMark();
    /* What the writer had begun and not finished goes, and it is written again. */
    CutFile(mark->length);
    g_queue.written = mark->queued;
    WriteQueued();
    if (held)
        LeaveCriticalSection(&g_writeLock);
}

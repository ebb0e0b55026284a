/* Starting a recording: the file, the first blocks, the writer thread. */
#include <string.h>

#include "core/bytes.h"
#include "zymwlanapi.h"
#include "record/format.h"
#include "record/recorder.h"
#include "record/session.h"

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

// Kept apart from g_recording, so a start that failed or was not asked for is not tried again.
static int g_started;
static RecordQueue g_queue;
static HANDLE g_file = INVALID_HANDLE_VALUE;
// An auto-reset event: one signal releases the writer for one pass.
static HANDLE g_wake;
// Set after each pass of the writer; FlushRecording waits on it.
static HANDLE g_written;
static uint64_t g_droppedInFile; /* under the queue's lock */

RecordQueue *RecordingQueue(void)
{
    // The queue is opened only by StartRecording, so use this only while g_recording is set.
    return &g_queue;
}

/* Says once, to the debugger and to standard error, why nothing is recorded. */
static void Complain(const char *what, const WCHAR *path, DWORD error)
{
    // The path stops once the text reaches kPathChars, which leaves 160 bytes for the reason, the
    // error number and the ending. A much longer reason needs more room here.
    char text[kPathChars + 160];
    size_t n = 0;
    const char *parts[] = {"zymwlanapi: not recording to ", nullptr, ": ", what};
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
    // Digits come out last first and are copied back in reverse: 183 is collected as 3, 8, 1. The
    // loop runs at least once, so error 0 prints as "0".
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

static int WriteAll(const void *data, uint32_t length)
{
    DWORD written = 0;
    // A short write counts as a failure.
    return WriteFile(g_file, data, length, &written, nullptr) && written == length;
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
    at += PutOption(at, 4, "zymwlanapi " ZYMWLAN_VERSION_STRING); /* shb_userappl */
    return EndBlock(block, at);
}

static uint32_t InterfaceBlock(uint8_t *block, uint16_t linkType, const char *name)
{
    StoreLe32(block + 0, kBlockInterface);
    block[8] = (uint8_t)linkType, block[9] = (uint8_t)(linkType >> 8);
    block[10] = 0, block[11] = 0;
    StoreLe32(block + 12, 0); /* no snapshot length */
    uint8_t *at = block + 16;
    at += PutOption(at, 2, name); /* if_name */
    return EndBlock(block, at);
}

static int WriteFileHeader(void)
{
    // The two interface blocks take 64 and 56 bytes, which leaves 136 for the section header;
    // longer names or a longer version string must still fit.
    uint8_t blocks[256];
    uint32_t n = SectionHeader(blocks);
    // pcapng numbers interfaces by their order in the file, so frames must come first to be 0 and
    // the dialogue second to be 1, as kInterfaceFrames and kInterfaceDialogue say.
    n += InterfaceBlock(blocks + n, kLinkIeee80211, "802.11 management frames received");
    n += InterfaceBlock(blocks + n, kLinkUser0, "zymwlanapi driver dialogue");
    return WriteAll(blocks, n);
}

/* The count of records dropped so far, written when it grew. */
static void WriteDrops(uint64_t dropped)
{
    EnterCriticalSection(&g_queue.lock);
    uint64_t inFile = g_droppedInFile;
    LeaveCriticalSection(&g_queue.lock);
    if (dropped == inFile)
        return;
    uint8_t block[kPacketHeaderSize + kRecordHeaderSize + 8 + kBlockTrailerSize];
    uint32_t total = PacketBlockHeader(block, kInterfaceDialogue, RecordTime(&g_queue),
                                       kRecordHeaderSize + 8);
    uint8_t *record = block + kPacketHeaderSize;
    // The sequence stays 0: this record bypasses the queue and takes no number from it.
    memset(record, 0, kRecordHeaderSize);
    record[0] = kRecordVersion;
    record[1] = kRecordDrops;
    record[2] = (uint8_t)kRecordHeaderSize;
    StoreLe32(record + 8, GetCurrentThreadId());
    StoreLe32(record + 12, 8);
    StoreLe32(record + 16, (uint32_t)dropped);
    StoreLe32(record + 20, (uint32_t)(dropped >> 32));
    StoreLe32(block + total - 4, total);
    // The count moves on only after a successful write, so after a failure the next pass tries
    // again.
    if (WriteAll(block, total)) {
        EnterCriticalSection(&g_queue.lock);
        g_droppedInFile = dropped;
        LeaveCriticalSection(&g_queue.lock);
    }
}

/* Writes what is queued, then the drops up to it; what cannot be written
 * is let go. */
static void WritePending(void)
{
    PendingBytes pending;
    TakePending(&g_queue, &pending);
    // Written without the lock, so recording threads need not wait for the disk. The bytes are
    // released only afterwards, even if a write failed; otherwise a bad file would leave the ring
    // full for good.
    for (int i = 0; i < 2; i++) {
        if (pending.length[i])
            WriteAll(pending.run[i], pending.length[i]);
    }
    ReleasePending(&g_queue, &pending);
    WriteDrops(pending.dropped);
}

static DWORD WINAPI WriterThread(LPVOID)
{
    for (;;) {
        // A signal or the 100 ms timeout both lead to a pass, so a few records in a nearly empty
        // queue still reach the file soon.
        WaitForSingleObject(g_wake, kWriterPeriodMs);
        WritePending();
        SetEvent(g_written);
    }
}

/* The writer thread runs until the process ends: the library stays loaded
 * for it (FreeLibrary would take its code away). */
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
    // 0 means unset or empty, and 16 or more means the text did not fit. At most 15 digits remain,
    // which cannot overflow the 64-bit value.
    if (n == 0 || n >= 16)
        return kDefaultQueueBytes;
    uint64_t value = 0;
    for (DWORD i = 0; i < n; i++) {
        if (text[i] < '0' || text[i] > '9')
            return kDefaultQueueBytes;
        value = value * 10 + (uint32_t)(text[i] - '0');
    }
    // Numbers out of range are clamped, not refused: "100" gives 256. Text with any other
    // character gives the default.
    if (value < kMinimumQueueBytes)
        return kMinimumQueueBytes;
    return value > kMaximumQueueBytes ? kMaximumQueueBytes : (uint32_t)value;
}

// Each step runs only if the one before it succeeded, and the first failure is reported once
// through Complain. The caller's program carries on without a recording.
void StartRecording(void)
{
    if (g_started)
        return;
    g_started = 1;
    WCHAR path[kPathChars];
    DWORD n = GetEnvironmentVariableW((LPCWSTR)ZYMWLAN_TEXT("ZYMWLAN_RECORD"), path, kPathChars);
    if (n == 0)
        return;
    DWORD savedError = GetLastError();
    if (n >= kPathChars) {
        // The path did not fit, so the buffer's contents cannot be relied on and an empty path is
        // printed.
        path[0] = 0;
        Complain("the path is too long", path, ERROR_BUFFER_OVERFLOW);
        SetLastError(savedError);
        return;
    }
    // CREATE_NEW fails if the file exists, so an earlier recording is kept; shared reading lets
    // others read the file while it grows.
    g_file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (g_file == INVALID_HANDLE_VALUE) {
        Complain("the file cannot be created (an existing file is never replaced)", path,
                 GetLastError());
    } else if (!WriteFileHeader()) {
        Complain("the file cannot be written", path, GetLastError());
    } else if (!OpenQueue(&g_queue, QueueBytes()) ||
               !(g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr)) ||
               !(g_written = CreateEventW(nullptr, FALSE, FALSE, nullptr))) {
        Complain("no memory for the queue", path, ERROR_NOT_ENOUGH_MEMORY);
    } else if (!PinModule()) {
        Complain("the library cannot be kept loaded for its writer thread", path, GetLastError());
    } else {
        // Set before g_recording, so the first records queued can already wake the writer.
        g_queue.wake = g_wake;
        HANDLE writer = CreateThread(nullptr, 0, WriterThread, nullptr, 0, nullptr);
        if (!writer) {
            Complain("the writer thread cannot start", path, GetLastError());
        } else {
            // Closing the handle does not stop the thread.
            CloseHandle(writer);
            g_recording = 1;
        }
    }
    if (!g_recording && g_file != INVALID_HANDLE_VALUE) {
        CloseHandle(g_file);
        g_file = INVALID_HANDLE_VALUE;
    }
    SetLastError(savedError);
}

void FlushRecording(void)
{
    if (!g_recording)
        return;
    EnterCriticalSection(&g_queue.lock);
    // The goal is fixed on entry, so blocks queued during the wait do not move it.
    uint64_t target = g_queue.committed;
    LeaveCriticalSection(&g_queue.lock);
    // At most 20 rounds of 100 ms; when they run out the function returns without reporting it.
    for (uint32_t waited = 0; waited < kFlushWaitMs; waited += kWriterPeriodMs) {
        SetEvent(g_wake);
        WaitForSingleObject(g_written, kWriterPeriodMs);
        EnterCriticalSection(&g_queue.lock);
        // g_written may still be set from an earlier pass, so the counters decide and not the
        // event. The drop counts must agree as well, because WriteDrops runs after the blocks are
        // released.
        int done = g_queue.written >= target && g_droppedInFile == g_queue.dropped;
        LeaveCriticalSection(&g_queue.lock);
        if (done)
            return;
    }
}

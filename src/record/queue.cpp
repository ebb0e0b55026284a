/*
 * Keeps finished pcapng blocks in a byte ring that many threads fill and one writer empties.
 * QueueRecord builds a whole block under the lock, or counts it as dropped when it does not fit.
 * The writer calls TakePending, uses the bytes without the lock, then calls ReleasePending, which
 * alone makes room again. Two running totals, committed and written, carry the state: their
 * difference is the fill, and each one modulo the capacity is a position in the ring.
 */
#include <string.h>

#include "core/bytes.h"
#include "core/memory.h"
#include "record/format.h"
#include "record/queue.h"

// The lock is initialised only after the ring is allocated, so a queue that failed to open must
// not be used. The ring is not cleared, since only committed bytes are read from it.
int OpenQueue(RecordQueue *queue, uint32_t capacity)
{
    memset(queue, 0, sizeof *queue);
    queue->ring = (uint8_t *)HeapAlloc(GetProcessHeap(), 0, capacity);
    if (!queue->ring)
        return 0;
    queue->capacity = capacity;
    InitializeCriticalSection(&queue->lock);
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    queue->clockBase = counter.QuadPart;
    // RecordTime divides by the frequency, so it must not be zero.
    queue->clockFrequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = (uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime;
    // FILETIME counts 100 ns ticks from 1601; this is the tick count at the start of 1970, and ten
    // ticks make a microsecond.
    const uint64_t kUnixEpochTicks = 116444736000000000ull;
    queue->timeBase = ticks > kUnixEpochTicks ? (ticks - kUnixEpochTicks) / 10u : 0;
    return 1;
}

uint64_t RecordTime(const RecordQueue *queue)
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uint64_t elapsed = (uint64_t)(counter.QuadPart - queue->clockBase);
    uint64_t f = (uint64_t)queue->clockFrequency;
    // Whole seconds and the remainder are scaled apart so that the product does not overflow on
    // long runs. At 10,000,000 ticks a second, 25,000,000 ticks give 2,000,000 + 500,000
    // microseconds.
    return queue->timeBase + elapsed / f * 1000000u + elapsed % f * 1000000u / f;
}

uint32_t PacketBlockHeader(uint8_t header[28], uint32_t interfaceId, uint64_t time,
                           uint32_t dataLength)
{
    // The length includes padding and trailer: 5 data bytes give 28 + 8 + 4 = 40.
    uint32_t total = kPacketHeaderSize + Padded4(dataLength) + kBlockTrailerSize;
    StoreLe32(header + 0, kBlockEnhancedPacket);
    StoreLe32(header + 4, total);
    StoreLe32(header + 8, interfaceId);
    StoreLe32(header + 12, (uint32_t)(time >> 32));
    StoreLe32(header + 16, (uint32_t)time);
    StoreLe32(header + 20, dataLength);
    StoreLe32(header + 24, dataLength);
    return total;
}

/* Copies into the ring at the committed position plus `at`, wrapping. */
static void PutBytes(RecordQueue *queue, uint32_t at, const void *data, uint32_t length)
{
    uint32_t start = (uint32_t)((queue->committed + at) % queue->capacity);
    // With a capacity of 256 and a start of 250, 10 bytes split into 6 at the end and 4 at the
    // beginning.
    uint32_t first = queue->capacity - start < length ? queue->capacity - start : length;
    memcpy(queue->ring + start, data, first);
    memcpy(queue->ring, (const uint8_t *)data + first, length - first);
}

void QueueRecord(RecordQueue *queue, uint32_t interfaceId, uint8_t kind, const RecordPiece *pieces,
                 int count)
{
    // Summed in 64 bits, so large pieces cannot wrap round to a small total that would pass the
    // room check.
    uint64_t dataLength = interfaceId == kInterfaceDialogue ? (uint64_t)kRecordHeaderSize : 0;
    for (int i = 0; i < count; i++)
        dataLength += pieces[i].length;
    uint32_t threadId = GetCurrentThreadId();

    EnterCriticalSection(&queue->lock);
    // Numbered before the room check, so a dropped dialogue record leaves a gap in the sequence.
    uint32_t sequence = interfaceId == kInterfaceDialogue ? ++queue->sequence : 0;
    uint64_t total = kPacketHeaderSize + ((dataLength + 3) & ~(uint64_t)3) + kBlockTrailerSize;
    if (total > queue->capacity - (queue->committed - queue->written)) {
        queue->dropped++;
        LeaveCriticalSection(&queue->lock);
        return;
    }
    uint8_t header[kPacketHeaderSize];
    // The time is taken under the lock, so blocks are stamped in the order they are queued.
    PacketBlockHeader(header, interfaceId, RecordTime(queue), (uint32_t)dataLength);
    uint32_t at = 0;
    PutBytes(queue, at, header, sizeof header);
    at += sizeof header;
    if (interfaceId == kInterfaceDialogue) {
        uint8_t record[kRecordHeaderSize];
        record[0] = kRecordVersion;
        record[1] = kind;
        record[2] = (uint8_t)kRecordHeaderSize;
        record[3] = 0;
        StoreLe32(record + 4, sequence);
        StoreLe32(record + 8, threadId);
        StoreLe32(record + 12, (uint32_t)(dataLength - kRecordHeaderSize));
        PutBytes(queue, at, record, sizeof record);
        at += sizeof record;
    }
    for (int i = 0; i < count; i++) {
        PutBytes(queue, at, pieces[i].data, pieces[i].length);
        at += pieces[i].length;
    }
    static const uint8_t kZeros[4] = {0, 0, 0, 0};
    // Fills the 0 to 3 bytes between the data and the trailer.
    PutBytes(queue, at, kZeros, (uint32_t)(total - kBlockTrailerSize - at));
    uint8_t trailer[4];
    StoreLe32(trailer, (uint32_t)total);
    PutBytes(queue, (uint32_t)total - kBlockTrailerSize, trailer, sizeof trailer);
    uint64_t half = queue->capacity / 2;
    // True only for the block that takes the fill from below half to half or more, so a queue that
    // stays fuller does not signal again for each record.
    int crossedHalf = queue->committed - queue->written < half &&
                      queue->committed + total - queue->written >= half;
    queue->committed += total;
    LeaveCriticalSection(&queue->lock);
    if (crossedHalf && queue->wake)
        SetEvent(queue->wake);
}

void TakePending(RecordQueue *queue, PendingBytes *pending)
{
    // The lock covers only the counters. The bytes between written and committed can be read
    // without it, because QueueRecord never writes over them until ReleasePending moves written
    // on.
    EnterCriticalSection(&queue->lock);
    uint32_t queued = (uint32_t)(queue->committed - queue->written);
    uint32_t start = (uint32_t)(queue->written % queue->capacity);
    pending->dropped = queue->dropped;
    LeaveCriticalSection(&queue->lock);
    uint32_t toEnd = queue->capacity - start;
    pending->run[0] = queue->ring + start;
    pending->length[0] = queued < toEnd ? queued : toEnd;
    pending->run[1] = queue->ring;
    // Zero when the queued bytes do not wrap.
    pending->length[1] = queued - pending->length[0];
}

void ReleasePending(RecordQueue *queue, const PendingBytes *pending)
{
    EnterCriticalSection(&queue->lock);
    queue->written += pending->length[0] + pending->length[1];
    LeaveCriticalSection(&queue->lock);
}

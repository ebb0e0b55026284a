#include <string.h>

#include "core/bytes.h"
#include "core/memory.h"
#include "recording_format.h"
#include "record/queue.h"
#include "record/ring.h"

using namespace zymrec;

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
    if (queue->clock)
        return queue->clock();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    uint64_t elapsed = (uint64_t)(counter.QuadPart - queue->clockBase);
    uint64_t f = (uint64_t)queue->clockFrequency;
    return queue->timeBase + elapsed / f * 1000000u + elapsed % f * 1000000u / f;
}

uint32_t PacketBlockHeader(uint8_t header[28], uint32_t interfaceId, uint64_t time,
                           uint32_t dataLength)
{
    uint32_t total = kPacketHeaderSize + Padded4(dataLength) + kBlockTrailerSize;
    StoreLe32(header + 0, kBlockEnhancedPacket);
    StoreLe32(header + 4, total);
    StoreLe32(header + kPacketInterface, interfaceId);
    StoreLe32(header + kPacketTimeHigh, (uint32_t)(time >> 32));
    StoreLe32(header + kPacketTimeLow, (uint32_t)time);
    StoreLe32(header + kPacketCaptured, dataLength);
    StoreLe32(header + kPacketOriginal, dataLength);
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

static uint64_t DataLength(const RecordBlock *block)
{
    uint64_t length = block->interfaceId == kInterfaceDialogue ? (uint64_t)kRecordHeaderSize : 0;
    for (int i = 0; i < block->count; i++)
        length += block->pieces[i].length;
    return length;
}

/* Puts one block into the ring `at` bytes past the committed position. */
static void PutBlock(RecordQueue *queue, uint32_t at, const RecordBlock *block, uint32_t sequence,
                     uint32_t threadId, uint64_t time)
{
    uint32_t dataLength = (uint32_t)DataLength(block);
    uint8_t header[kPacketHeaderSize];
    uint32_t total = PacketBlockHeader(header, block->interfaceId, time, dataLength);
    uint32_t end = at + total;
    PutBytes(queue, at, header, sizeof header);
    at += sizeof header;
    if (block->interfaceId == kInterfaceDialogue) {
        uint8_t record[kRecordHeaderSize];
        record[kRecordVersionAt] = kRecordVersion;
        record[kRecordKindAt] = block->kind;
        record[kRecordHeaderLengthAt] = (uint8_t)kRecordHeaderSize;
        record[kRecordHeaderLengthAt + 1] = 0;
        StoreLe32(record + kRecordSequenceAt, sequence);
        StoreLe32(record + kRecordThreadAt, threadId);
        StoreLe32(record + kRecordBodyLengthAt, dataLength - kRecordHeaderSize);
        PutBytes(queue, at, record, sizeof record);
        at += sizeof record;
    }
    for (int i = 0; i < block->count; i++) {
        PutBytes(queue, at, block->pieces[i].data, block->pieces[i].length);
        at += block->pieces[i].length;
    }
    static const uint8_t kZeros[4] = {0, 0, 0, 0};
    PutBytes(queue, at, kZeros, end - kBlockTrailerSize - at);
    uint8_t trailer[4];
    StoreLe32(trailer, total);
    PutBytes(queue, end - kBlockTrailerSize, trailer, sizeof trailer);
}

void QueueBlocks(RecordQueue *queue, const RecordBlock *blocks, int count)
{
    uint64_t total = 0;
    for (int i = 0; i < count; i++)
        total += PacketBlockSize(DataLength(&blocks[i]));
    uint32_t threadId = GetCurrentThreadId();

    EnterCriticalSection(&queue->lock);
    if (queue->keepMicros && total <= queue->capacity)
        MakeRoom(queue, total);
    if (total > queue->capacity - (queue->committed - queue->written)) {
        for (int i = 0; i < count; i++)
            queue->sequence += blocks[i].interfaceId == kInterfaceDialogue;
        queue->dropped += (uint64_t)count;
        LeaveCriticalSection(&queue->lock);
        return;
    }
    uint64_t time = RecordTime(queue);
    uint32_t at = 0;
    for (int i = 0; i < count; i++) {
        uint32_t sequence = blocks[i].interfaceId == kInterfaceDialogue ? ++queue->sequence : 0;
        PutBlock(queue, at, &blocks[i], sequence, threadId, time);
        at += (uint32_t)PacketBlockSize(DataLength(&blocks[i]));
    }
    uint64_t half = queue->capacity / 2;
    int crossedHalf = queue->committed - queue->written < half &&
                      queue->committed + total - queue->written >= half;
    queue->committed += total;
    LeaveCriticalSection(&queue->lock);
    if (crossedHalf && queue->wake)
        SetEvent(queue->wake);
}

void QueueRecord(RecordQueue *queue, uint32_t interfaceId, uint8_t kind, const RecordPiece *pieces,
                 int count)
{
    RecordBlock block = {interfaceId, kind, pieces, count};
    QueueBlocks(queue, &block, 1);
}

/* The lock, but not waited for when the process is ending alone. */
static int LockQueue(RecordQueue *queue)
{
    if (queue->alone)
        return TryEnterCriticalSection(&queue->lock) != 0;
    EnterCriticalSection(&queue->lock);
    return 1;
}

static void UnlockQueue(RecordQueue *queue, int held)
{
    if (held)
        LeaveCriticalSection(&queue->lock);
}

void TakePending(RecordQueue *queue, PendingBytes *pending)
{
    int held = LockQueue(queue);
    uint32_t queued = (uint32_t)(queue->committed - queue->written);
    uint32_t start = (uint32_t)(queue->written % queue->capacity);
    pending->dropped = queue->dropped;
    UnlockQueue(queue, held);
    if (queued > queue->capacity)
        queued = 0; /* counts torn by a thread ended in the middle */
    uint32_t toEnd = queue->capacity - start;
    pending->run[0] = queue->ring + start;
    pending->length[0] = queued < toEnd ? queued : toEnd;
    pending->run[1] = queue->ring;
    pending->length[1] = queued - pending->length[0];
}

static uint8_t PendingByte(const PendingBytes *pending, uint32_t at)
{
    return at < pending->length[0] ? pending->run[0][at] : pending->run[1][at - pending->length[0]];
}

WholeBlocks BlocksWithin(const PendingBytes *pending, uint32_t length)
{
    WholeBlocks whole = {0, 0, 0};
    uint32_t queued = pending->length[0] + pending->length[1];
    if (length > queued)
        length = queued;
    while (length - whole.end >= kPacketHeaderSize + kBlockTrailerSize) {
        uint8_t field[4];
        for (uint32_t i = 0; i < 4; i++)
            field[i] = PendingByte(pending, whole.end + 4 + i);
        uint32_t blockLength = LoadLe32(field);
        if (blockLength < kPacketHeaderSize + kBlockTrailerSize || blockLength > length - whole.end)
            break;
        whole.count++;
        whole.lastStart = whole.end;
        whole.end += blockLength;
    }
    return whole;
}

void ReleasePending(RecordQueue *queue, const PendingBytes *pending)
{
    int held = LockQueue(queue);
    queue->written += pending->length[0] + pending->length[1];
    UnlockQueue(queue, held);
}

void CountLost(RecordQueue *queue, uint64_t count)
{
    int held = LockQueue(queue);
    queue->dropped += count;
    UnlockQueue(queue, held);
}

uint64_t DroppedRecords(RecordQueue *queue)
{
    int held = LockQueue(queue);
    uint64_t dropped = queue->dropped;
    UnlockQueue(queue, held);
    return dropped;
}

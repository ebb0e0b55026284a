#include <string.h>

#include "core/bytes.h"
#include "recording_format.h"
#include "record/ring.h"

using namespace zymrec;

/* Copies out of the ring from `at` bytes past the oldest block, wrapping. */
static void GetBytes(const RecordQueue *queue, uint64_t at, void *out, uint32_t length)
{
    uint32_t start = (uint32_t)((queue->written + at) % queue->capacity);
    uint32_t first = queue->capacity - start < length ? queue->capacity - start : length;
    memcpy(out, queue->ring + start, first);
    memcpy((uint8_t *)out + first, queue->ring, length - first);
}

/* The oldest block's length and time (the ring holds whole blocks only). */
static uint32_t OldestBlock(const RecordQueue *queue, uint64_t *time)
{
    uint8_t header[kPacketHeaderSize];
    GetBytes(queue, 0, header, sizeof header);
    *time = (uint64_t)LoadLe32(header + kPacketTimeHigh) << 32 | LoadLe32(header + kPacketTimeLow);
    return LoadLe32(header + kBlockLengthAt);
}

static void LetGoOldest(RecordQueue *queue)
{
    uint64_t time;
    queue->written += OldestBlock(queue, &time);
    queue->dropped++;
}

void MakeRoom(RecordQueue *queue, uint64_t length)
{
    while (length > queue->capacity - (queue->committed - queue->written))
        LetGoOldest(queue);
}

int CopyRing(RecordQueue *queue, RingCopy *copy)
{
    EnterCriticalSection(&queue->lock);
    uint64_t now = RecordTime(queue);
    uint64_t oldest = now > queue->keepMicros ? now - queue->keepMicros : 0;
    uint64_t time;
    while (queue->committed != queue->written && (OldestBlock(queue, &time), time < oldest))
        LetGoOldest(queue);
    copy->length = (uint32_t)(queue->committed - queue->written);
    copy->dropped = queue->dropped;
    copy->bytes = (uint8_t *)HeapAlloc(GetProcessHeap(), 0, copy->length ? copy->length : 1);
    if (copy->bytes)
        GetBytes(queue, 0, copy->bytes, copy->length);
    LeaveCriticalSection(&queue->lock);
    return copy->bytes != nullptr;
}

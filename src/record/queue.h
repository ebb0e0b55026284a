/* The bounded queue between the threads that record and the writer: whole
 * pcapng blocks in a ring of bytes.  A block that finds no room is dropped
 * and counted. */
#ifndef ZYMWLAN_RECORD_QUEUE_H
#define ZYMWLAN_RECORD_QUEUE_H

#include <stdint.h>

#include "platform.h"

struct RecordPiece {
    const void *data;
    uint32_t length;
};

struct RecordQueue {
    CRITICAL_SECTION lock;
    uint8_t *ring;
    uint32_t capacity;
    uint64_t committed; /* bytes queued since the start */
    uint64_t written;   /* bytes the writer has taken */
    uint32_t sequence;  /* numbers of dialogue records, dropped ones included */
    uint64_t dropped;   /* records, lost to a full queue or to a failed write */
    int64_t clockBase;  /* performance counter at the start */
    int64_t clockFrequency;
    uint64_t timeBase;       /* microseconds since 1970 at the start */
    HANDLE wake;             /* set when the queue fills past half */
    uint64_t keepMicros;     /* a ring (ring.cpp): the oldest blocks make room and
                            those older than this go at a dump; 0: a queue */
    uint64_t (*clock)(void); /* microseconds since 1970, for tests; null: the system's */
    int alone;               /* the process is ending and the other threads are gone:
                          the lock, which one of them may have held, is not waited for */
};

/* Zero on failure (no memory). */
int OpenQueue(RecordQueue *queue, uint32_t capacity);

/* One enhanced packet block on `interfaceId` holding the pieces; on the
 * dialogue interface a record header of `kind` comes first. */
struct RecordBlock {
    uint32_t interfaceId;
    uint8_t kind;
    const RecordPiece *pieces;
    int count;
};

/* Queues the blocks one after the other with one time, or, when they do not
 * fit together, drops them all (each counted).  In a ring the oldest blocks
 * make room first (each counted); only blocks larger than the ring drop. */
void QueueBlocks(RecordQueue *queue, const RecordBlock *blocks, int count);

void QueueRecord(RecordQueue *queue, uint32_t interfaceId, uint8_t kind, const RecordPiece *pieces,
                 int count);

/* What is queued, whole blocks only: up to two runs of the ring (the second
 * from its start), and the records dropped up to then. */
struct PendingBytes {
    const uint8_t *run[2];
    uint32_t length[2];
    uint64_t dropped;
};
void TakePending(RecordQueue *queue, PendingBytes *pending);

/* Of the blocks of `pending`, those that end within its first `length`
 * bytes: how many, where the last of them starts and where it ends. */
struct WholeBlocks {
    uint64_t count;
    uint32_t lastStart;
    uint32_t end;
};
WholeBlocks BlocksWithin(const PendingBytes *pending, uint32_t length);

/* The writer is done with what TakePending gave. */
void ReleasePending(RecordQueue *queue, const PendingBytes *pending);

/* `count` records taken from the queue did not reach the file: they join
 * the count of those dropped. */
void CountLost(RecordQueue *queue, uint64_t count);

/* Records dropped so far. */
uint64_t DroppedRecords(RecordQueue *queue);

/* Microseconds since 1970. */
uint64_t RecordTime(const RecordQueue *queue);

/* An enhanced packet block of `dataLength` bytes in `pieces` up to its data:
 * the 28 header bytes in `header`; returns the whole block's length. */
uint32_t PacketBlockHeader(uint8_t header[28], uint32_t interfaceId, uint64_t time,
                           uint32_t dataLength);

#endif

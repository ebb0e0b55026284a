/* The flight recorder's ring: a RecordQueue that nothing writes out.  The
 * oldest blocks make room for new ones; a dump takes a copy of the blocks
 * of the last keepMicros. */
#ifndef ZYMWLAN_RECORD_RING_H
#define ZYMWLAN_RECORD_RING_H

#include <stdint.h>

#include "record/queue.h"

/* Under the queue's lock: lets go of the oldest blocks, each counted as
 * dropped, until `length` bytes fit.  `length` is at most the capacity. */
void MakeRoom(RecordQueue *queue, uint64_t length);

/* The blocks of the last keepMicros, oldest first, in `bytes` (a heap block
 * to free with HeapFree), and the records dropped up to then, those older
 * than the window included (they leave the ring).  Zero: no memory. */
struct RingCopy {
    uint8_t *bytes;
    uint32_t length;
    uint64_t dropped;
};
int CopyRing(RecordQueue *queue, RingCopy *copy);

#endif

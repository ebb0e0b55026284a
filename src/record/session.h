/* The recording of this process: its queue, once started. */
#ifndef ZYMWLAN_RECORD_SESSION_H
#define ZYMWLAN_RECORD_SESSION_H

#include "record/queue.h"
#include "recording_format.h"

RecordQueue *RecordingQueue(void);

/* A recording's first blocks (section header, interfaces 0 and 1). */
enum : uint32_t {
    kFileHeaderRoom = 256u,
    kDropsRecordSize = zymrec::kPacketHeaderSize + zymrec::kRecordHeaderSize + zymrec::kDropsSize +
                       zymrec::kBlockTrailerSize
};
uint32_t FileHeaderBlocks(uint8_t blocks[kFileHeaderRoom]);

/* A drops record of `dropped` at `time` in `block`; returns its length. */
uint32_t DropsRecord(uint8_t block[kDropsRecordSize], uint64_t dropped, uint64_t time);

#endif

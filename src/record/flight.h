/* The flight recorder: with ZYMWLAN_RECORD_RING=SECONDS[,BYTES] beside
 * ZYMWLAN_RECORD=PREFIX, the recording stays in a ring in memory, the last
 * SECONDS of it in at most BYTES, and goes to a new file only when asked
 * (docs/recording.md). */
#ifndef ZYMWLAN_RECORD_FLIGHT_H
#define ZYMWLAN_RECORD_FLIGHT_H

#include <stdint.h>

#include "platform.h"
#include "record/queue.h"

enum : uint32_t {
    kRingMaxSeconds = 86400u,
    kRingDefaultBytes = 16u << 20,
    kRingMinBytes = 256u,
    kRingMaxBytes = 256u << 20
};

struct RingSetting {
    uint32_t seconds;
    uint32_t bytes;
};

/* Reads "SECONDS[,BYTES]": SECONDS 1 to kRingMaxSeconds, BYTES kRingMinBytes
 * to kRingMaxBytes (kRingDefaultBytes when left out), decimal digits only.
 * Zero when the text is not that. */
int ParseRingSetting(const WCHAR *text, RingSetting *setting);

/* Waits up to `milliseconds` for a dump request and answers it: to the path
 * that it names, or else to PREFIX-PID-N.pcapng, N from 1, the first that
 * does not exist. */
void ServeDumpRequest(RecordQueue *queue, const WCHAR *prefix, DWORD milliseconds);

/* Writes what the ring keeps to `path`, created new (never a link or an
 * existing file): the file's first blocks, the records kept, the drops
 * record.  Returns a Windows error; 0: written. */
DWORD WriteRingDump(RecordQueue *queue, const WCHAR *path);

#endif

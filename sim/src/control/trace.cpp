/* The trace of WlanIhvControl exchanges (zymsim.h). */
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

// Counts, reads and clears the recorded exchanges, each under the world lock. The lock is released
// between calls, so a count can be out of date by the time an index is used.
uint32_t zymsim_trace_count(void)
{
    NoteControlCall();
    WorldLock world;
    return (uint32_t)world->trace.Count();
}

int zymsim_trace_get(uint32_t index, ZymSimExchange *out)
{
    NoteControlCall();
    WorldLock world;
    if (!out || index >= world->trace.Count())
        return -1;
    const TraceRecord &record = world->trace.At(index);
    out->type = record.type;
    out->result = record.result;
    out->inSize = (uint32_t)record.request.size();
    out->outSize = (uint32_t)record.reply.size();
    out->bytesReturned = record.bytesReturned;
    // Request and reply are lent from the trace record, not copied, so they must not be used after
    // the trace is cleared.
    out->request = record.request.data();
    out->reply = record.reply.data();
    return 0;
}

void zymsim_trace_clear(void)
{
    NoteControlCall();
    WorldLock world;
    world->trace.Clear();
}

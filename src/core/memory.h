/* Library records come from the process heap, zero-filled.  In the test kit
 * they come from the simulator's heap ledger instead (sim/src/base/ledger.h),
 * so that its zymsim_heap_* functions count them as they do off Windows. */
#ifndef ZYMWLAN_CORE_MEMORY_H
#define ZYMWLAN_CORE_MEMORY_H

#include "platform.h"

#ifdef ZYMWLAN_TESTKIT
namespace zymsim {
void *KitHeapAllocZeroed(size_t size);
void KitHeapFree(void *block);
}  // namespace zymsim

static inline void *HeapAllocZeroed(SIZE_T size)
{
    return zymsim::KitHeapAllocZeroed(size);
}

static inline void HeapFreeBlock(void *block)
{
    zymsim::KitHeapFree(block);
}
#else
static inline void *HeapAllocZeroed(SIZE_T size)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

static inline void HeapFreeBlock(void *block)
{
    HeapFree(GetProcessHeap(), 0, block);
}
#endif

#endif

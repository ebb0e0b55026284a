/* Library records come from the process heap, zero-filled. */
#ifndef ZYMWLAN_CORE_MEMORY_H
#define ZYMWLAN_CORE_MEMORY_H

#include "platform.h"

static inline void *HeapAllocZeroed(SIZE_T size)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

static inline void HeapFreeBlock(void *block)
{
    HeapFree(GetProcessHeap(), 0, block);
}

#endif

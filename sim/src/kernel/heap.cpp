/* The process heap, counted and with failure injection. */
#include "base/ledger.h"
#include "base/sim_platform.h"

// Only the address matters: it is the one handle that HeapAlloc and HeapFree accept, and the int's
// value is not used.
static int g_processHeap;

HANDLE WINAPI GetProcessHeap(void)
{
    return &g_processHeap;
}

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    if (hHeap != GetProcessHeap()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Only HEAP_ZERO_MEMORY is looked at; other flag bits have no effect.
    return zymsim::HeapLedger().Allocate(dwBytes, (dwFlags & HEAP_ZERO_MEMORY) != 0);
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    if (hHeap != GetProcessHeap()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    zymsim::HeapLedger().Free(lpMem);
    return TRUE;
}

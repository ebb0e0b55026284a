/* The library lock. */
#include "core/library.h"

static CRITICAL_SECTION g_libraryLock;
static int g_lockCreated;

void CreateLibraryLock(void)
{
    // Initialising a critical section twice is undefined, so repeated calls must skip it.
    if (!g_lockCreated) {
        InitializeCriticalSection(&g_libraryLock);
        g_lockCreated = 1;
    }
}

void LockLibrary(void)
{
    // A thread that enters again needs a matching UnlockLibrary for each entry.
    EnterCriticalSection(&g_libraryLock);
}

void UnlockLibrary(void)
{
    LeaveCriticalSection(&g_libraryLock);
}

/* Per-thread last-error value; module notifications. */
#include "base/sim_platform.h"

// Starts at 0 in each thread; an error set on one thread is not seen on another.
static thread_local DWORD t_lastError;

DWORD WINAPI GetLastError(void)
{
    return t_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    t_lastError = dwErrCode;
}

BOOL WINAPI DisableThreadLibraryCalls(HINSTANCE hLibModule)
{
    return TRUE;
}

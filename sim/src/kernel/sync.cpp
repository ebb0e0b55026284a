/* Critical sections: re-entrant locks kept outside the counted heap. */
#include <mutex>

#include "sim_platform.h"

static std::recursive_mutex &Mutex(LPCRITICAL_SECTION section)
{
    return *static_cast<std::recursive_mutex *>(section->impl);
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->impl = new std::recursive_mutex;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    Mutex(lpCriticalSection).lock();
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    Mutex(lpCriticalSection).unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    delete &Mutex(lpCriticalSection);
    lpCriticalSection->impl = nullptr;
}

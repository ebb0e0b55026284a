/* Critical sections: re-entrant locks kept outside the counted heap. */
#include <atomic>
#include <mutex>

#include "base/sim_platform.h"
#include "kernel/kernel.h"

// Backs each critical section with a std::recursive_mutex reached through impl, which
// InitializeCriticalSection must set before the other calls dereference it unchecked, while g_live
// counts the sections.
static std::atomic<uint32_t> g_live{0};

uint32_t zymsim::CriticalSectionsLive()
{
    return g_live.load();
}

static std::recursive_mutex &Mutex(LPCRITICAL_SECTION section)
{
    return *static_cast<std::recursive_mutex *>(section->impl);
}

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    lpCriticalSection->impl = new std::recursive_mutex;
    g_live++;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    Mutex(lpCriticalSection).lock();
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    return Mutex(lpCriticalSection).try_lock();
}

// The owning thread must call this once per successful enter: after two nested enters, only the
// second leave lets another thread in.
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    Mutex(lpCriticalSection).unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    delete &Mutex(lpCriticalSection);
    lpCriticalSection->impl = nullptr;
    g_live--;
}

/* The end of the process: the notification thread is stopped and joined
 * while the process still runs normally, before its code can go away.
 *
 * Off Windows the simulator's own exit handler does it: it runs at exit()
 * and when the library is unloaded.  On Windows a DLL's own exit handlers
 * run only at DLL detach, after ExitProcess has ended every other thread;
 * the handler goes to the C runtime's exit() instead, which runs before
 * ExitProcess, and the module is pinned so that the handler and the thread's
 * code stay loaded until the process ends. */
#include <cstdlib>

#include "notify/service_state.h"

namespace zymsim {

#ifdef _WIN32

static int __cdecl StopAtRuntimeExit()
{
    StopNotificationThread();
    return 0;
}

/* A function of a loaded module, or null. */
template <typename F>
static F Entry(const wchar_t *module, const char *name)
{
    HMODULE handle = GetModuleHandleW(module);
    return handle ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(handle, name)))
                  : nullptr;
}

static void PinThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinThisModule), &module);
}

/* The exit table of the C runtime that the simulator and the programs
 * built with it use.  In a process that ends otherwise (ExitProcess, another
 * runtime) the thread is ended with the process, and nothing starts it
 * during DLL detach (StartNotificationThread). */
static void RegisterWithRuntimeExit()
{
    typedef int(__cdecl * Handler)(void);
    typedef Handler(__cdecl * OnExit)(Handler);
    OnExit onExit = Entry<OnExit>(L"msvcrt.dll", "_onexit");
    if (onExit)
        onExit(StopAtRuntimeExit);
}

void StopWhenProcessEnds()
{
    PinThisModule();
    RegisterWithRuntimeExit();
}

bool ProcessThreadsEnded()
{
    typedef BOOLEAN(WINAPI * ShutdownInProgress)(void);
    static const ShutdownInProgress inProgress = Entry<ShutdownInProgress>(
        L"ntdll.dll", "RtlDllShutdownInProgress");
    return inProgress && inProgress();
}

#else

static void StopAtExit()
{
    StopNotificationThread();
}

void StopWhenProcessEnds()
{
    std::atexit(StopAtExit);
}

bool ProcessThreadsEnded()
{
    return false;
}

#endif

}  // namespace zymsim

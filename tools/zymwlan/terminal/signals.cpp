/* Stop requests for commands that wait: Ctrl-C and TERM, and on Windows also
 * Ctrl-Break and closing the console.  A waiting command sees Interrupted(),
 * cancels what it started and unregisters its callbacks before it returns. */
#include <csignal>

#include "cli.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

static volatile std::sig_atomic_t g_interrupted = 0;
static volatile std::sig_atomic_t g_terminated = 0;

#ifdef _WIN32
static HANDLE g_finished = nullptr;

/* Runs on a thread of its own.  For a closing console the process ends when
 * the handler returns, so it waits (within the system's grace period) until
 * the tool has cleaned up. */
static BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        g_interrupted = 1;
        return TRUE;
    case CTRL_BREAK_EVENT:
        g_interrupted = g_terminated = 1;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        g_interrupted = g_terminated = 1;
        if (g_finished)
            WaitForSingleObject(g_finished, 4000);
        return TRUE;
    default:
        return FALSE;
    }
}
#else
static void OnSignal(int signal)
{
    g_interrupted = 1;
    if (signal == SIGTERM)
        g_terminated = 1;
}
#endif

void InstallInterruptHandler()
{
#ifdef _WIN32
    static bool installed = false;
    if (!installed) {
        g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        installed = true;
    }
#else
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

void RestoreDefaultSignals()
{
#ifndef _WIN32
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
}

bool Interrupted()
{
    return g_interrupted != 0;
}

bool Terminated()
{
    return g_terminated != 0;
}

void ClearInterrupt()
{
    g_interrupted = 0;
}

void SignalFinished()
{
#ifdef _WIN32
    if (g_finished)
        SetEvent(g_finished);
#endif
}

}  // namespace cli

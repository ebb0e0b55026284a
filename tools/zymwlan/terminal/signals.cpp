/* Stop requests for commands that wait: Ctrl-C and TERM, and on Windows also
 * Ctrl-Break and closing the console.  A waiting command sees Interrupted(),
 * cancels what it started and unregisters its callbacks before it returns. */
#include "terminal/signals.h"

#include <csignal>

#include "platform/tool_platform.h"

namespace cli {

static volatile std::sig_atomic_t g_interrupted = 0;
static volatile std::sig_atomic_t g_terminated = 0;

static void OnStop(bool terminate)
{
    g_interrupted = 1;
    if (terminate)
        g_terminated = 1;
}

void InstallInterruptHandler()
{
    platform::CatchStopRequests(OnStop);
}

void RestoreDefaultSignals()
{
    platform::ReleaseStopRequests();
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
    platform::StopHandled();
}

}  // namespace cli

/* The test kit's opt-in: a production program that finds the kit's
 * ZYMWLANAPI.dll beside it sees no adapter, and is told why. */
#include "world/opt_in.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zymsim {

namespace {

std::atomic<bool> g_controlCalled{false};

#ifdef ZYMSIM_TESTKIT
const char kNotice[] =
    "zymsim: this ZYMWLANAPI.dll is the zymwlanapi test kit, a simulated adapter for tests;\n"
    "zymsim: it serves no program that has not opted in, so the adapter is not available:\n"
    "zymsim: ZymWlanOpen returns ZymWlanServiceError, last error 1062 (the service is not\n"
    "zymsim: running).\n"
    "zymsim: A test opts in by setting ZYMSIM_SCENARIO to a scenario file or to \"builtin\"\n"
    "zymsim: (or ZYMSIM_REPLAY to a recording), or by calling a zymsim_ function before\n"
    "zymsim: ZymWlanInitialize.  Programs that use the adapter need the SDK's\n"
    "zymsim: x86\\ZYMWLANAPI.dll or x64\\ZYMWLANAPI.dll beside them.\n";

void Tell()
{
    std::fputs(kNotice, stderr);
    std::fflush(stderr);
#ifdef _WIN32
    OutputDebugStringA(kNotice);
#endif
}

/* A variable opts in by its value: one set to "" (as `VAR= program` or a
 * shell's way of clearing it leaves it) says nothing. */
bool Names(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

bool Decide()
{
    /* A replay is a test too: it opts in as a scenario does. */
    bool serving = g_controlCalled || Names("ZYMSIM_SCENARIO") || Names("ZYMSIM_REPLAY");
    if (!serving)
        Tell();
    return serving;
}
#else
/* The other builds are the project's own platform: they serve everyone. */
bool Decide()
{
    return true;
}
#endif

std::once_flag g_decided;
bool g_serving = false;

}  // namespace

void NoteControlCall()
{
    g_controlCalled = true;
}

void LibraryInitialized()
{
    Serving();
}

bool Serving()
{
    std::call_once(g_decided, [] { g_serving = Decide(); });
    return g_serving;
}

}  // namespace zymsim

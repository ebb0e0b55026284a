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
    "zymsim: it serves no program that has not opted in, so the adapter is not available.\n"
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

bool Decide()
{
    /* A replay is a test too: it opts in as a scenario does. */
    bool serving = g_controlCalled || std::getenv("ZYMSIM_SCENARIO") != nullptr ||
                   std::getenv("ZYMSIM_REPLAY") != nullptr;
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

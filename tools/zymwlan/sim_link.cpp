/*
 * Starts the simulated adapter by finding its three control functions, resetting it and then
 * loading the scenario text, if one is named. On Windows the functions are looked up at run time
 * in a loaded DLL; elsewhere they are linked in directly.
 */
#include "sim_link.h"

#include "console.h"

#include "zymsim.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

struct SimFunctions {
    decltype(&zymsim_reset) reset = nullptr;
    decltype(&zymsim_load_scenario) load = nullptr;
    decltype(&zymsim_last_error) lastError = nullptr;
};

#ifdef _WIN32
/* On Windows the simulator is present only when its wlanapi.dll stands in
 * for the system's; look its control functions up there. */
template <typename F>
static void Resolve(HMODULE module, const char *name, F &out)
{
    // The step through void * keeps compilers from warning about a cast between unrelated function
    // types.
    out = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

static bool LoadSimFunctions(SimFunctions &f)
{
    // This finds the DLL only if the process has already loaded it; it loads nothing and takes no
    // reference.
    HMODULE module = GetModuleHandleW(L"wlanapi.dll");
    if (!module)
        return false;
    Resolve(module, "zymsim_reset", f.reset);
    Resolve(module, "zymsim_load_scenario", f.load);
    Resolve(module, "zymsim_last_error", f.lastError);
    // The system's own DLL lacks these exports, so one null pointer means that there is no
    // simulator.
    return f.reset && f.load && f.lastError;
}
#else
static bool LoadSimFunctions(SimFunctions &f)
{
    f.reset = zymsim_reset;
    f.load = zymsim_load_scenario;
    f.lastError = zymsim_last_error;
    return true;
}
#endif

bool StartSimulator(const std::string &scenario, std::string &error)
{
    SimFunctions f;
    if (!LoadSimFunctions(f)) {
        error = "the simulated adapter is not available (wlanapi.dll is not the simulator's)";
        return false;
    }
    std::string text;
    if (!scenario.empty() && !ReadWholeFile(scenario, text, error))
        return false;
    // Reading the file comes first, so an unreadable path does not disturb the current simulation.
    f.reset();
    if (!scenario.empty() && f.load(text.c_str()) != 0) {
        error = "cannot load scenario " + scenario + ": " + f.lastError();
        return false;
    }
    return true;
}

}  // namespace cli

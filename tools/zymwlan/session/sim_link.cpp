#include "session/sim_link.h"

#include "terminal/console.h"

#include "zymsim.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

struct SimFunctions {
    decltype(&zymsim_reset) reset = nullptr;
    decltype(&zymsim_load_scenario) load = nullptr;
    decltype(&zymsim_check_scenario) check = nullptr;
    decltype(&zymsim_last_error) lastError = nullptr;
    decltype(&zymsim_default_scenario) defaultScenario = nullptr;
};

#ifdef _WIN32
/* On Windows the simulator is present only in the test kit's ZYMWLANAPI.dll
 * or when its wlanapi.dll stands in for the system's; look its control
 * functions up there. */
template <typename F>
static void Resolve(HMODULE module, const char *name, F &out)
{
    out = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

static bool LoadSimFunctionsFrom(const wchar_t *dll, SimFunctions &f)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        return false;
    Resolve(module, "zymsim_reset", f.reset);
    Resolve(module, "zymsim_load_scenario", f.load);
    Resolve(module, "zymsim_check_scenario", f.check);
    Resolve(module, "zymsim_last_error", f.lastError);
    Resolve(module, "zymsim_default_scenario", f.defaultScenario);
    return f.reset && f.load && f.check && f.lastError && f.defaultScenario;
}

static bool LoadSimFunctions(SimFunctions &f)
{
    return LoadSimFunctionsFrom(L"ZYMWLANAPI.dll", f) || LoadSimFunctionsFrom(L"wlanapi.dll", f);
}
#else
static bool LoadSimFunctions(SimFunctions &f)
{
    f.reset = zymsim_reset;
    f.load = zymsim_load_scenario;
    f.check = zymsim_check_scenario;
    f.lastError = zymsim_last_error;
    f.defaultScenario = zymsim_default_scenario;
    return true;
}
#endif

#ifdef _WIN32
bool TestKitInterface(std::string &guid)
{
    decltype(&zymsim_interface_guid) interfaceGuid = nullptr;
    HMODULE kit = GetModuleHandleW(L"ZYMWLANAPI.dll");
    if (kit)
        Resolve(kit, "zymsim_interface_guid", interfaceGuid);
    if (!interfaceGuid)
        return false;
    guid = interfaceGuid();
    return true;
}
#else
bool TestKitInterface(std::string &)
{
    return false;
}
#endif

static bool FindSimulator(SimFunctions &f, std::string &error)
{
    if (LoadSimFunctions(f))
        return true;
    error = "the simulated adapter is not available "
            "(neither ZYMWLANAPI.dll nor wlanapi.dll is the simulator's)";
    return false;
}

bool StartSimulator(const std::string &scenario, std::string &error)
{
    SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    std::string text;
    if (!scenario.empty() && !ReadWholeFile(scenario, text, error))
        return false;
    f.reset();
    if (!scenario.empty() && f.load(text.c_str()) != 0) {
        error = "cannot load scenario " + scenario + ": " + f.lastError();
        return false;
    }
    return true;
}

bool SimDefaultScenario(std::string &text, std::string &error)
{
    SimFunctions f;
    if (!FindSimulator(f, error))
        return false;
    text = f.defaultScenario();
    return true;
}

bool CheckScenarioFile(const std::string &path, std::string &error)
{
    SimFunctions f;
    std::string text;
    if (!FindSimulator(f, error) || !ReadWholeFile(path, text, error))
        return false;
    if (f.check(text.c_str()) == 0)
        return true;
    error = f.lastError();
    return false;
}

}  // namespace cli

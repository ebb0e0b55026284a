/* The library session of a run: one initialisation, one open handle and one
 * simulated adapter, kept from the first command that needs them until the
 * run ends, so that a script's commands share them. */
#include "session/session.h"

#include "platform/tool_platform.h"
#include "session/background.h"
#include "session/interfaces.h"
#include "session/sim_link.h"
#include "terminal/report.h"

namespace cli {

namespace {

struct Link {
    bool simStarted = false;
    std::string scenario;  /* of the simulated adapter started */
    std::string selection; /* --interface as given */
    bool initialized = false;
    ZymWlanHandle *handle = nullptr;
    std::string guid; /* of the open handle */
};

Link g_link;

/* No timer of a background discovery outlives the handle it cancels on. */
void CloseOpenHandle()
{
    StopBackgroundTimer();
    if (g_link.handle)
        ZymWlanClose(g_link.handle);
    g_link.handle = nullptr;
}

void CloseHandleAndLibrary()
{
    CloseOpenHandle();
    if (g_link.initialized)
        ZymWlanDeinitialize();
    g_link.initialized = false;
}

int StartSimulatorOnce(const Options &options)
{
    if (g_link.simStarted && g_link.scenario == options.scenario)
        return kExitOk;
    CloseHandleAndLibrary();
    std::string error;
    if (!StartSimulator(options.scenario, error))
        return ReportError(error, kExitSimulator);
    g_link.simStarted = true;
    g_link.scenario = options.scenario;
    return kExitOk;
}

}  // namespace

int OpenLibrary()
{
    if (g_link.initialized)
        return kExitOk;
    platform::ClearLastError();
    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanInitialize", status);
    g_link.initialized = true;
    return kExitOk;
}

int PrepareAdapter(const Options &options)
{
    return options.useSim ? StartSimulatorOnce(options) : kExitOk;
}

int Session::Open(const Options &options)
{
    if (g_link.handle && g_link.selection == options.interfaceGuid &&
        (!options.useSim || (g_link.simStarted && g_link.scenario == options.scenario))) {
        handle_ = g_link.handle;
        return kExitOk;
    }
    CloseOpenHandle();
    if (int code = PrepareAdapter(options))
        return code;
    if (int code = OpenLibrary())
        return code;
    std::string guid;
    if (int code = ChooseInterface(options, guid))
        return code;
    std::basic_string<ZymWlanChar16> wide(guid.begin(), guid.end());
    platform::ClearLastError();
    ZymWlanStatus status = ZymWlanOpen(wide.c_str(), &g_link.handle);
    if (status != ZymWlanSuccess) {
        g_link.handle = nullptr;
        return ReportStatus("cannot open interface " + guid + ": ZymWlanOpen", status);
    }
    g_link.selection = options.interfaceGuid;
    g_link.guid = guid;
    handle_ = g_link.handle;
    return kExitOk;
}

ZymWlanHandle *Session::handle() const
{
    /* Each call of the library through the handle starts from a clear
     * last-error value, so that a failure report shows only its own. */
    platform::ClearLastError();
    return handle_;
}

void Session::Abandon()
{
    if (handle_ && handle_ == g_link.handle)
        CloseOpenHandle();
    handle_ = nullptr;
}

ZymWlanHandle *OpenHandle()
{
    return g_link.handle;
}

std::string OpenInterfaceGuid()
{
    return g_link.handle ? g_link.guid : "";
}

void EndSession()
{
    CloseHandleAndLibrary();
}

}  // namespace cli

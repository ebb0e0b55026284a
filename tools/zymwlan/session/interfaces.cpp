/* The wireless interfaces of the system: listed through the WLAN service,
 * each tried with the library. */
#include "session/interfaces.h"

#include <algorithm>

#include "platform/tool_platform.h"
#include "session/session.h"
#include "terminal/report.h"

namespace cli {

namespace {

// Indexed by the state number from the WLAN service, so the order of the names matters.
const char *const kStates[] = {"not ready",    "connected",   "ad hoc network", "disconnecting",
                               "disconnected", "associating", "discovering",    "authenticating"};

/* The interfaces as the WLAN service lists them; 0 or an exit code. */
int ListInterfaces(std::vector<InterfaceRow> &rows)
{
    std::string kitGuid;
    if (platform::TestKitInterface(kitGuid)) {
        InterfaceRow row;
        row.guid = kitGuid;
        row.description = "simulated adapter (test kit)";
        row.state = "connected";
        row.testKit = true;
        rows.push_back(row);
        return kExitOk;
    }
    std::vector<platform::WlanInterface> listed;
    std::string what;
    if (uint32_t error = platform::ListWlanInterfaces(listed, what))
        return ReportWindowsError(what, error, kExitStatus);
    for (const platform::WlanInterface &info : listed) {
        InterfaceRow row;
        row.guid = info.guid;
        row.description = info.description;
        row.state = info.state < sizeof kStates / sizeof kStates[0] ? kStates[info.state]
                                                                    : "unknown";
        rows.push_back(row);
    }
    return kExitOk;
}

// Reads the thread's last Windows error, so call it right after the failure. An error of 0 adds
// nothing to the text.
std::string Problem(const char *what, ZymWlanStatus status)
{
    std::string text = std::string(what) + " failed: " + StatusName(status) + " (" +
                       std::to_string(status) + ")";
    if (uint32_t error = platform::LastError())
        text += "; Windows error " + std::to_string(error) + ": " + platform::ErrorText(error);
    return text;
}

/* The test kit's answer to a run that did not opt in (zymsim.h). */
const char kKitNotServing[] =
    "this ZYMWLANAPI.dll is the zymwlanapi test kit, which serves only a program that opted in: "
    "run zymwlan with --sim [SCENARIO], or set ZYMSIM_SCENARIO to a scenario file or to "
    "\"builtin\"; commands for the adapter need the SDK's x86\\ or x64\\ZYMWLANAPI.dll "
    "beside zymwlan.exe";

/* Whether the interface's driver answers the library: open and handle info.
 * False when the row is the test kit's and the kit does not serve this run. */
bool Probe(InterfaceRow &row)
{
    ZymWlanHandle *handle = OpenHandle();
    bool own = handle && OpenInterfaceGuid() == row.guid;
    std::basic_string<ZymWlanChar16> wide(row.guid.begin(), row.guid.end());
    platform::ClearLastError();
    ZymWlanStatus status = own ? (ZymWlanStatus)ZymWlanSuccess : ZymWlanOpen(wide.c_str(), &handle);
    if (status != ZymWlanSuccess) {
        bool unserved = row.testKit && status == ZymWlanServiceError &&
                        platform::LastError() == ZYMSIM_ERROR_NOT_OPTED_IN;
        row.problem = Problem("ZymWlanOpen", status);
        platform::ClearLastError();
        return !unserved;
    }
    ZymWlanHandleInfoRecord info = {};
    info.size = sizeof info;
    status = ZymWlanHandleInfo(handle, &info);
    row.answers = status == ZymWlanSuccess;
    row.p2pDevice = row.answers && (info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE);
    if (!row.answers)
        row.problem = Problem("ZymWlanHandleInfo", status);
    if (!own)
        ZymWlanClose(handle);
    platform::ClearLastError();
    return true;
}

}  // namespace

int ProbeInterfaces(const Options &options, std::vector<InterfaceRow> &rows)
{
    if (int code = PrepareAdapter(options))
        return code;
    if (int code = OpenLibrary())
        return code;
    if (int code = ListInterfaces(rows))
        return code;
    for (InterfaceRow &row : rows) {
        if (!Probe(row))
            return ReportError(kKitNotServing, kExitSimulator);
    }
    return kExitOk;
}

int ChooseInterface(const Options &options, std::string &guid)
{
    std::vector<InterfaceRow> rows;
    if (int code = ProbeInterfaces(options, rows))
        return code;
    std::string error;
    int chosen = ChooseFrom(rows, options.interfaceGuid, error);
    if (chosen < 0) {
        /* None asked for and none answers: the library's requests failed. */
        bool unanswered = options.interfaceGuid.empty() && !rows.empty() &&
                          std::none_of(rows.begin(), rows.end(),
                                       [](const InterfaceRow &row) { return row.answers; });
        return ReportError(error, unanswered ? kExitStatus : kExitUsage);
    }
    guid = rows[chosen].guid;
    if (!rows[chosen].answers)
        Warn("interface " + std::to_string(chosen + 1) + " " + guid + " \"" +
             rows[chosen].description + "\" does not answer this library");
    return kExitOk;
}

}  // namespace cli

/* The wireless interfaces of the system: listed through the WLAN service,
 * each tried with the library; `zymwlan interfaces` and --interface. */
#include <cstdio>
#include <iostream>

#include "cli.h"
#include "interface_choice.h"
#include "sim_link.h"

#ifdef _WIN32
#include <windows.h>
#include <wlanapi.h>
#include "console.h"
#else
#include "winsim.h"
#endif

namespace cli {

namespace {

// Indexed by the WLAN_INTERFACE_STATE value, so the order is fixed: 0 is "not ready", 1
// "connected", 4 "disconnected", 7 "authenticating". ListInterfaces checks the range before it
// indexes.
const char *const kStates[] = {"not ready",    "connected",   "ad hoc network", "disconnecting",
                               "disconnected", "associating", "discovering",    "authenticating"};

// Probe compares this text with the open interface's GUID as a plain string, so braces and letter
// case are part of the result. The text is 38 characters, which with the terminating zero fits the
// 40-byte buffer.
std::string GuidText(const GUID &g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  (unsigned)g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::string DescriptionText(const WCHAR *text)
{
    // The array may be filled to its end without a terminating zero, so the scan also stops at
    // WLAN_MAX_NAME_LENGTH.
    size_t length = 0;
    while (length < WLAN_MAX_NAME_LENGTH && text[length])
        length++;
#ifdef _WIN32
    return Utf8FromWide(text, length);
#else
    std::string out;
    for (size_t i = 0; i < length; i++) {
        uint32_t c = text[i];
        // A high and a low surrogate join into one code point, and ++i consumes the low one. D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which the four-byte branch writes as F0
        // 9F 98 80. The check of i + 1 keeps the look-ahead inside the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out.push_back((char)c);
        } else if (c < 0x800) {
            out.push_back((char)(0xC0 | c >> 6));
            out.push_back((char)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back((char)(0xE0 | c >> 12));
            out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        } else {
            out.push_back((char)(0xF0 | c >> 18));
            out.push_back((char)(0x80 | ((c >> 12) & 0x3F)));
            out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (c & 0x3F)));
        }
    }
    return out;
#endif
}

/* The WLAN client functions that the tool calls itself.  On Windows they
 * are looked up at run time, so that the tool starts where wlanapi.dll
 * lacks them. */
struct WlanFunctions {
    decltype(&WlanOpenHandle) open = nullptr;
    decltype(&WlanEnumInterfaces) enumerate = nullptr;
    decltype(&WlanFreeMemory) free = nullptr;
    decltype(&WlanCloseHandle) close = nullptr;
};

#ifdef _WIN32
// F is deduced from the member passed in, so the address takes that function's exact type. A name
// the module does not export leaves the member null and gives false.
template <typename F>
bool Resolve(HMODULE module, const char *name, F &out)
{
    out = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    return out != nullptr;
}

// Each text goes into `what` before the step it describes, so it names the failure when the result
// is not 0; after success it means nothing. The module is not released, because the pointers in f
// are good only while it stays loaded.
uint32_t LoadWlanFunctions(WlanFunctions &f, std::string &what)
{
    HMODULE module = LoadLibraryW(L"wlanapi.dll");
    what = "cannot load wlanapi.dll";
    if (!module)
        return GetLastError();
    what = "wlanapi.dll lacks the WLAN client functions";
    // The chain stops at the first name not found, so GetLastError still belongs to that lookup.
    if (!Resolve(module, "WlanOpenHandle", f.open) || !Resolve(module, "WlanEnumInterfaces", f.enumerate) ||
        !Resolve(module, "WlanFreeMemory", f.free) || !Resolve(module, "WlanCloseHandle", f.close))
        return GetLastError();
    return 0;
}
#else
uint32_t LoadWlanFunctions(WlanFunctions &f, std::string &)
{
    f.open = WlanOpenHandle;
    f.enumerate = WlanEnumInterfaces;
    f.free = WlanFreeMemory;
    f.close = WlanCloseHandle;
    return 0;
}
#endif

/* The interfaces as the WLAN service lists them; 0 or an exit code. */
int ListInterfaces(std::vector<InterfaceRow> &rows)
{
    // With the test kit the WLAN service is not asked at all: the one simulated adapter becomes
    // the only row added, already marked as connected.
    std::string kitGuid;
    if (TestKitInterface(kitGuid)) {
        rows.push_back({kitGuid, "simulated adapter (test kit)", "connected"});
        return kExitOk;
    }
    WlanFunctions f;
    std::string what;
    if (uint32_t error = LoadWlanFunctions(f, what))
        return ReportWindowsError(what, error, kExitStatus);
    HANDLE client = nullptr;
    DWORD version = 0;
    // The first argument is the client version the tool asks for; `version` receives the one
    // agreed on, which the call needs a place for although nothing here reads it.
    if (DWORD error = f.open(2, nullptr, &version, &client))
        return ReportWindowsError("WlanOpenHandle", error, kExitStatus);
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    // The result is kept rather than returned at once, so that the client handle is closed on both
    // paths. The list is read and freed only when the call succeeded.
    DWORD error = f.enumerate(client, nullptr, &list);
    if (error == 0) {
        for (DWORD i = 0; i < list->dwNumberOfItems; i++) {
            const WLAN_INTERFACE_INFO &info = list->InterfaceInfo[i];
            InterfaceRow row;
            row.guid = GuidText(info.InterfaceGuid);
            row.description = DescriptionText(info.strInterfaceDescription);
            unsigned state = (unsigned)info.isState;
            // A state beyond the table becomes "unknown" instead of an index past its end.
            row.state = state < sizeof kStates / sizeof kStates[0] ? kStates[state] : "unknown";
            rows.push_back(row);
        }
        f.free(list);
    }
    f.close(client, nullptr);
    if (error)
        return ReportWindowsError("WlanEnumInterfaces", error, kExitStatus);
    return kExitOk;
}

// Reads the calling thread's last error, so it must run straight after the failed call, before
// another call can change that value. The Windows part is left out when the last error is 0.
std::string Problem(const char *what, ZymWlanStatus status)
{
    std::string text = std::string(what) + " failed: " + StatusName(status) + " (" +
                       std::to_string(status) + ")";
    if (uint32_t error = LastError())
        text += "; Windows error " + std::to_string(error) + ": " + WindowsErrorText(error);
    return text;
}

/* Whether the interface's driver answers the library: open and handle info. */
void Probe(InterfaceRow &row)
{
    // When the library already has this very interface open, that handle is borrowed for the
    // probe. Otherwise the open below overwrites only this local pointer, and the handle opened
    // earlier stays as it was.
    ZymWlanHandle *handle = OpenHandle();
    bool own = handle && OpenInterfaceGuid() == row.guid;
    // Copying character by character is enough to widen a GUID, whose text is plain ASCII.
    std::basic_string<ZymWlanChar16> wide(row.guid.begin(), row.guid.end());
    // Drops an error left by earlier work, which Problem would otherwise report as the cause of
    // this failure.
    ClearLastError();
    ZymWlanStatus status = own ? (ZymWlanStatus)ZymWlanSuccess : ZymWlanOpen(wide.c_str(), &handle);
    if (status != ZymWlanSuccess) {
        row.problem = Problem("ZymWlanOpen", status);
        ClearLastError();
        return;
    }
    ZymWlanHandleInfoRecord info = {};
    info.size = sizeof info;
    status = ZymWlanHandleInfo(handle, &info);
    row.answers = status == ZymWlanSuccess;
    row.p2pDevice = row.answers && (info.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE);
    // The message is built before the handle is closed, since closing could change the last error.
    if (!row.answers)
        row.problem = Problem("ZymWlanHandleInfo", status);
    // A borrowed handle belongs to whoever opened it and must stay open; only one opened here is
    // closed.
    if (!own)
        ZymWlanClose(handle);
    // One interface's error must not linger for the next probe or for the command that follows.
    ClearLastError();
}


// Rows are numbered from 1 in both forms. In JSON each object has either "p2pDevice" or "problem",
// depending on "answers", so a reader has to look at that key first.
void PrintInterfaces(const std::vector<InterfaceRow> &rows, bool json)
{
    if (json) {
        std::cout << "{\"interfaces\": [";
        for (size_t i = 0; i < rows.size(); i++) {
            const InterfaceRow &r = rows[i];
            std::cout << (i ? ", " : "") << "{\"index\": " << i + 1 << ", \"guid\": " << JsonString(r.guid)
                      << ", \"description\": " << JsonString(r.description)
                      << ", \"state\": " << JsonString(r.state)
                      << ", \"answers\": " << (r.answers ? "true" : "false");
            if (r.answers)
                std::cout << ", \"p2pDevice\": " << (r.p2pDevice ? "true" : "false");
            else
                std::cout << ", \"problem\": " << JsonString(r.problem);
            std::cout << "}";
        }
        std::cout << "]}\n";
        return;
    }
    if (rows.empty()) {
        std::cout << "no wireless interfaces\n";
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%-2s  %-38s  %-14s  %-7s  %-3s  %s\n", "#", "GUID", "STATE",
                  "ANSWERS", "P2P", "DESCRIPTION");
    std::cout << line;
    for (size_t i = 0; i < rows.size(); i++) {
        const InterfaceRow &r = rows[i];
        // The widths hold the longest values: 38 for a braced GUID, 14 for "ad hoc network" or
        // "authenticating". The description is streamed after the buffer, so a long one is not cut
        // at the size of `line`.
        std::snprintf(line, sizeof line, "%-2zu  %-38s  %-14s  %-7s  %-3s  ", i + 1, r.guid.c_str(),
                      r.state.c_str(), r.answers ? "yes" : "no",
                      r.answers ? (r.p2pDevice ? "yes" : "no") : "-");
        std::cout << line << r.description << "\n";
    }
    // Problems follow the table, tied to their rows by number, because their text is too long for
    // a column.
    for (size_t i = 0; i < rows.size(); i++) {
        if (!rows[i].problem.empty())
            std::cout << i + 1 << ": " << rows[i].problem << "\n";
    }
}

int RunInterfaces(const Options &options)
{
    std::vector<InterfaceRow> rows;
    if (int code = ProbeInterfaces(options, rows))
        return code;
    PrintInterfaces(rows, options.json);
    return kExitOk;
}

}  // namespace

// Each step needs the one before it: the adapter is prepared, the library opened, and only then
// are the rows listed and probed with it. The first exit code that is not 0 ends the sequence. An
// interface that does not answer is no failure here; its row carries the problem.
int ProbeInterfaces(const Options &options, std::vector<InterfaceRow> &rows)
{
    if (int code = PrepareAdapter(options))
        return code;
    if (int code = OpenLibrary())
        return code;
    if (int code = ListInterfaces(rows))
        return code;
    for (InterfaceRow &row : rows)
        Probe(row);
    return kExitOk;
}

// A negative index from ChooseFrom means no choice, with the reason in `error`, and guid is then
// left alone. A chosen interface that does not answer is still returned, with a warning, so the
// caller's own call shows the actual failure.
int ChooseInterface(const Options &options, std::string &guid)
{
    std::vector<InterfaceRow> rows;
    if (int code = ProbeInterfaces(options, rows))
        return code;
    std::string error;
    int chosen = ChooseFrom(rows, options.interfaceGuid, error);
    if (chosen < 0)
        return ReportError(error, kExitUsage);
    guid = rows[chosen].guid;
    if (!rows[chosen].answers)
        Warn("interface " + std::to_string(chosen + 1) + " " + guid + " \"" +
             rows[chosen].description + "\" does not answer this library");
    return kExitOk;
}

void AddInterfacesCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *cmd = app.add_subcommand("interfaces", "List the wireless interfaces and those that answer this library");
    cmd->footer("An interface answers when the library opens it and reads its driver's\n"
                "information; without --interface the tool uses the one that answers.\n"
                "--interface takes the GUID, the number (#) or the description.\n"
                "Examples:\n  zymwlan interfaces\n  zymwlan interfaces --json\n"
                "  zymwlan --interface 1 info");
    // Parsing only stores the command in `run`; the work starts when the caller invokes it. Both
    // lambdas hold references, so options and run must outlive the parse, and options are read
    // with their final values.
    cmd->callback([&options, &run] { run = [&options] { return RunInterfaces(options); }; });
}

}  // namespace cli

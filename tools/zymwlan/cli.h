/* zymwlan: shared pieces of the subcommands. */
#ifndef ZYMWLAN_CLI_H
#define ZYMWLAN_CLI_H

#include <CLI/CLI.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zymwlanapi.h"

namespace cli {

/* Exit codes. */
enum : int {
    kExitOk = 0,
    kExitStatus = 1,    /* the library returned a failure status */
    kExitUsage = 2,     /* bad command line or input file */
    kExitTimeout = 3,   /* a wait ran out or was interrupted */
    kExitSimulator = 4  /* the simulated adapter is not available or its scenario is bad */
};

/* The longest wait that a --timeout accepts. */
constexpr double kMaxSeconds = 86400;

struct Options {
    std::string interfaceGuid;  /* --interface: a GUID, an index of `interfaces` or a description */
    bool useSim = false;        /* --sim given, or the default off Windows */
    std::string scenario;       /* --sim SCENARIO.json */
    bool json = false;          /* --json */
};

const char *StatusName(ZymWlanStatus status);  /* ZymWlanStatusName */

/* Error reports on stderr, "zymwlan: ..." or with --json one JSON object
 * {"error", "exitCode"[, "status", "statusName"][, "lastError", "lastErrorText"]}. */
void SetJsonErrors(bool json);
/* "WHAT failed: ZymWlanXxx (N)", with the last-error value and its text
 * where the library set one; returns kExitStatus. */
int ReportStatus(const std::string &what, ZymWlanStatus status);
/* The same with MESSAGE in place of "WHAT failed". */
int ReportStatusMessage(const std::string &message, ZymWlanStatus status);
int ReportError(const std::string &message, int exitCode);
/* "WHAT: Windows error N: TEXT" for a failed system call. */
int ReportWindowsError(const std::string &what, uint32_t code, int exitCode);
void Warn(const std::string &message);
std::string WindowsErrorText(uint32_t code);
void ClearLastError();
uint32_t LastError();

/* A view of the run's library session (see session.cpp): the first Open
 * initialises the library and opens the interface; later ones reuse them
 * while the interface and scenario stay the same. */
class Session {
  public:
    /* 0 on success, else the exit code after reporting the failure. */
    int Open(const Options &options);
    ZymWlanHandle *handle() const;
    /* Closes the handle when a callback may still be pending on it (a
     * discovery that did not end); the next Open opens it afresh. */
    void Abandon();

  private:
    ZymWlanHandle *handle_ = nullptr;
};
/* The library initialised and the simulated adapter (where used) started,
 * without opening an interface; 0 or the exit code after a report. */
int PrepareAdapter(const Options &options);
int OpenLibrary();
/* The handle open in this run, or NULL, and the GUID of its interface. */
ZymWlanHandle *OpenHandle();
std::string OpenInterfaceGuid();
/* Closes the handle and deinitialises the library. */
void EndSession();
/* The GUID of the interface that --interface names, or of the one interface
 * whose driver answers; 0 or the exit code after a report. */
int ChooseInterface(const Options &options, std::string &guid);

/* Strict input: each check has one message, "must be ..., not 'TEXT'". */
bool ParseWhole(const std::string &text, uint64_t max, uint64_t &out);  /* decimal or 0x hex */
bool ParseNumber(const std::string &text, uint32_t &out);
bool ParseSeconds(const std::string &text, double max, double &out);
bool ParseAddress(const std::string &text, uint8_t out[6]);  /* aa:bb:.. or aa-bb-.. */
std::string WholeProblem(const std::string &text, uint64_t min, uint64_t max);
std::string SecondsProblem(const std::string &text, double max);
std::string AddressProblem(const std::string &text);
/* The same checks as option validators. */
CLI::Validator WholeNumber(uint64_t min, uint64_t max);
CLI::Validator Seconds(double max = kMaxSeconds);
CLI::Validator DeviceAddress();
/* The name within two edits of `typed` (or starting with it), or "". */
std::string NearestName(const std::string &typed, const std::vector<std::string> &names);

/* Text helpers. */
std::string EscapeText(const uint8_t *text, size_t maxLength);  /* stops at NUL */
std::string FormatAddress(const uint8_t *address);
std::string FormatOui(const uint8_t *oui);                      /* xx:xx:xx */
std::string Hex(const uint8_t *data, size_t size);
bool ParseHex(const std::string &text, std::vector<uint8_t> &out);
std::string JsonString(const std::string &text);

/* Stop requests (Ctrl-C, TERM; on Windows also Ctrl-Break and closing the
 * console) for commands that wait. */
void InstallInterruptHandler();
bool Interrupted();
bool Terminated();      /* TERM, Ctrl-Break or console close: the run ends */
void ClearInterrupt();  /* before the next command of a session */
void SignalFinished();  /* cleanup done: a closing console may end the process */
void RestoreDefaultSignals();  /* at the prompt of the shell */

/* Waits until done() holds (checked with `lock` held), the timeout runs out
 * (0: no timeout) or Ctrl-C is pressed.  tick(elapsedSeconds) runs about ten
 * times a second, without the lock, for progress output. */
enum class WaitEnd { Done, TimedOut, Interrupted };
WaitEnd WaitFor(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                double timeoutSeconds, const std::function<bool()> &done,
                const std::function<void(double)> &tick = {});
bool StderrIsTerminal();

/* A discovered device, copied out of a list. */
struct DeviceRow {
    uint8_t address[6];
    uint32_t deviceWord;
    std::vector<uint8_t> block1;
    std::vector<uint8_t> block2;
};
/* Every entry of the list, in index order; a failing enumeration other than
 * the end is reported through `status`. */
std::vector<DeviceRow> ReadDeviceList(ZymWlanDiscoveredDeviceList *list, ZymWlanStatus &status);
/* A table (address, device word, block lengths), or a JSON array. */
void PrintDevices(const std::vector<DeviceRow> &devices, bool json);
std::string DevicesJson(const std::vector<DeviceRow> &devices);

/* Each subcommand registers itself with the app (the table is in app.cpp). */
using Command = std::function<int()>;
void AddInfoCommand(CLI::App &app, Options &options, Command &run);
void AddMonitorCommand(CLI::App &app, Options &options, Command &run);
void AddDecodeCommand(CLI::App &app, Options &options, Command &run);
/* The monitor as a capture source: pcapng to `path` and nothing else, until
 * TERM or Ctrl-C (exit 0) or a write fails. */
int RunMonitorCapture(const Options &options, const std::string &path);
void AddDiscoverCommand(CLI::App &app, Options &options, Command &run);
void AddPeersCommand(CLI::App &app, Options &options, Command &run);
void AddRssiCommand(CLI::App &app, Options &options, Command &run);
void AddRetryCommand(CLI::App &app, Options &options, Command &run);
void AddIesCommand(CLI::App &app, Options &options, Command &run);
void AddVendorIeCommand(CLI::App &app, Options &options, Command &run);
void AddInterfacesCommand(CLI::App &app, Options &options, Command &run);
void AddShellCommand(CLI::App &app, Options &options, Command &run);
void AddCompletionCommand(CLI::App &app, Options &options, Command &run);
void AddScenarioCommand(CLI::App &app, Options &options, Command &run);

}  // namespace cli

#endif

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

struct Options {
    std::string interfaceGuid;  /* --interface */
    bool useSim = false;        /* --sim given, or the default off Windows */
    std::string scenario;       /* --sim SCENARIO.json */
    bool json = false;          /* --json */
};

const char *StatusName(ZymWlanStatus status);

/* Prints "zymwlan: WHAT failed: ZymWlanXxx (N)" to stderr; returns kExitStatus. */
int ReportStatus(const std::string &what, ZymWlanStatus status);
int ReportError(const std::string &message, int exitCode);

/* An initialised library with a handle on the chosen interface. */
class Session {
  public:
    ~Session();
    /* 0 on success, else the exit code after reporting the failure. */
    int Open(const Options &options);
    ZymWlanHandle *handle() const { return handle_; }

  private:
    ZymWlanHandle *handle_ = nullptr;
    bool initialized_ = false;
};

/* Text helpers. */
std::string EscapeText(const uint8_t *text, size_t maxLength);  /* stops at NUL */
std::string FormatAddress(const uint8_t *address);
std::string FormatOui(const uint8_t *oui);                      /* xx:xx:xx */
bool ParseNumber(const std::string &text, uint32_t &out);       /* decimal or 0x hex */
bool ParseAddress(const std::string &text, uint8_t out[6]);
std::string Hex(const uint8_t *data, size_t size);
bool ParseHex(const std::string &text, std::vector<uint8_t> &out);
std::string JsonString(const std::string &text);

/* Ctrl-C handling for commands that wait. */
void InstallInterruptHandler();
bool Interrupted();

/* Waits until done() holds (checked with `lock` held), the timeout runs out
 * (0: no timeout) or Ctrl-C is pressed.  tick(elapsedSeconds) runs about ten
 * times a second, without the lock, for progress output. */
enum class WaitEnd { Done, TimedOut, Interrupted };
WaitEnd WaitFor(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                double timeoutSeconds, const std::function<bool()> &done,
                const std::function<void(double)> &tick = {});
bool StderrIsTerminal();
/* Local wall-clock time as HH:MM:SS.mmm. */
std::string ClockTime();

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

/* Each subcommand registers itself with the app. */
using Command = std::function<int()>;
void AddInfoCommand(CLI::App &app, Options &options, Command &run);
void AddMonitorCommand(CLI::App &app, Options &options, Command &run);
void AddDiscoverCommand(CLI::App &app, Options &options, Command &run);
void AddPeersCommand(CLI::App &app, Options &options, Command &run);
void AddRssiCommand(CLI::App &app, Options &options, Command &run);
void AddRetryCommand(CLI::App &app, Options &options, Command &run);
void AddIesCommand(CLI::App &app, Options &options, Command &run);
void AddVendorIeCommand(CLI::App &app, Options &options, Command &run);
void AddScenarioCommand(CLI::App &app, Options &options, Command &run);

}  // namespace cli

#endif

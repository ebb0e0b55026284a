/*
 * The tool's platform boundary: what zymwlan asks of the system, in portable
 * types.  One backend implements it for Windows (windows.cpp) and one for the
 * simulated platform (posix.cpp); system.cpp holds what both do by the
 * system's Windows names.  Nothing above this folder knows which it runs on.
 */
#ifndef ZYMWLAN_TOOL_PLATFORM_H
#define ZYMWLAN_TOOL_PLATFORM_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "zymsim.h"

namespace platform {

/* Whether the simulated adapter is the platform itself (off Windows), so
 * that every run uses it without --sim. */
bool SimulatorIsPlatform();

/* Text in and out: UTF-8 inside. */
/* The program's arguments in UTF-8 (on Windows from the UTF-16 command line). */
std::vector<std::string> Arguments(int argc, char **argv);
/* On Windows, makes std::cout and std::cerr write UTF-16 to a console and
 * UTF-8 bytes to anything else; nothing elsewhere. */
void SetUpConsole();
/* fopen of a UTF-8 path (_wfopen on Windows). */
std::FILE *OpenFile(const std::string &path, const char *mode);
/* A new file for binary writing; nullptr with errno set (EEXIST when the
 * path exists: a file, directory, pipe or link, dangling or not) when it
 * cannot be created.  Nothing at the path is opened or followed. */
std::FILE *CreateNewFile(const std::string &path);
/* Whether anything is at the path (a dangling link too), without opening it. */
bool PathExists(const std::string &path);
/* Sets an environment variable of this process (UTF-8 name and value). */
void SetEnvironment(const std::string &name, const std::string &value);
bool StdinIsTerminal();
bool StderrIsTerminal();
bool StdoutIsTerminal();
/* Standard output and input take bytes as they are (no newline translation). */
void SetBinaryStdout();
void SetBinaryStdin();
/* A write to a pipe whose reader has gone fails (EPIPE) instead of ending the
 * process with SIGPIPE, where the platform has that signal. */
void IgnoreBrokenPipe();
/* The cut of a capture file at `size` bytes, where the file is a regular
 * one; false for a pipe, a device or a failure. */
bool TruncateFile(std::FILE *file, uint64_t size);

/* Asks process `pid`'s flight recorder (ZYMWLAN_RECORD_RING) to write its
 * dump to `path` (absolute, UTF-8) and waits up to `waitMs` for its answer:
 * true with the library's Windows error in `error` (0: written), false with
 * `why` when the request could not be delivered or was not answered. */
bool RequestRecordingDump(uint32_t pid, const std::string &path, uint32_t waitMs, uint32_t &error,
                          std::string &why);

/* Sends a clock control request (zymsim.h's ZYMSIM_CLOCK_CONTROL_: four
 * little-endian words) to the kit process `target` names (its id, or the name its
 * ZYMSIM_CLOCK_CONTROL gives) and waits up to `waitMs` for the answer:
 * Answered with the Windows error it answered in `answer` (0: done), else
 * Absent (nothing listens as `target`) or Failed with `why`. */
enum class Delivery {
    Answered,
    Absent,
    Failed
};
using ClockRequest = uint8_t[ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES];
Delivery RequestClockControl(const std::string &target, const ClockRequest &request,
                             uint32_t waitMs, uint32_t &answer, std::string &why);
/* Why a clock request found no one listening as `target`. */
std::string NoClockControl(const std::string &target);

/* A raw counter that only goes forward, cheap enough for the frame callback
 * (the processor's time stamp counter where there is one): its ticks are
 * of no stated length, measured against the clocks later (capture::TickClock). */
uint64_t RawTicks();
/* The local time of `seconds`, thread-safe. */
void LocalTime(std::time_t seconds, std::tm &out);
/* The processors this process may run on (its affinity), at least 1. */
unsigned UsableProcessors();

/* The calling thread's last-error value, as the library sets it. */
uint32_t LastError();
void ClearLastError();
/* The system's text for an error code, "unknown error" without one. */
std::string ErrorText(uint32_t code);

/* Stop requests: Ctrl-C calls onStop(false); TERM and HUP, and on Windows
 * Ctrl-Break and closing the console, onStop(true).  onStop runs in a signal handler
 * (on Windows on a thread of the console's), so it may only set flags. */
using StopHandler = void (*)(bool terminate);
void CatchStopRequests(StopHandler onStop);
/* While set, a stop request also ends the reading of `file` (nullptr: none),
 * so that a read waiting on a pipe returns: on POSIX its descriptor then
 * reads as /dev/null (a read under way fails with EINTR); on Windows a read
 * under way is cancelled. */
void EndInputOnStop(std::FILE *file);
/* The system's own handling of Ctrl-C and TERM again (at the prompt). */
void ReleaseStopRequests();
/* Cleanup done: a closing console may end the process. */
void StopHandled();

/* Line input at the prompt, with line editing, history and Tab completion
 * where the system has them.  complete(before) gives the words that may
 * stand at the cursor, from the line's text before it, and whether a file
 * name may. */
struct Completions {
    std::vector<std::string> words;
    bool files = false;
};
using Completer = std::function<Completions(const std::string &before)>;
void StartLineInput(const Completer &complete);
/* False at the end of input.  While it waits, a WakeLineInput() (from any
 * thread) has it call takeLines() on its own thread and print the lines it
 * gives above the line being typed, which stays as it was: redrawn with
 * libedit; on the Windows console, whose own line editing cannot be
 * redrawn, the lines wait while a line is being typed and print when it is
 * entered or the prompt is idle. */
using LineSource = std::function<std::vector<std::string>()>;
bool ReadLine(const char *prompt, std::string &line, const LineSource &takeLines);
void WakeLineInput();
void RememberLine(const std::string &line);
void EndLineInput();

/* How a program run by RunProgram ended. */
struct ProgramEnd {
    enum How {
        NotStarted, /* `error` says why */
        Exited,     /* `code` is its exit code (on Windows a crash's code too) */
        Signalled,  /* `code` is the signal that ended it */
        TimedOut,   /* killed after the timeout */
        Stopped,    /* killed at a stop request */
        Lost        /* waiting for it failed: `error` says why (its group was killed) */
    } how = NotStarted;
    uint32_t code = 0;
    std::string error;
};
/* Runs `program` (searched in PATH when it names no folder) with `args`
 * after its name, `env` added to the environment, standard input, output
 * and error on the null device, and waits at most `timeoutMs` (0: without
 * end), killing it after that or once stopRequested() (polled) is true.
 * It runs in a process group of its own (on Windows a job), which is
 * killed when it ends: nothing it started stays. */
ProgramEnd RunProgram(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      uint32_t timeoutMs, bool (*stopRequested)());
/* A crash's exit code where the system has one (an NTSTATUS error on
 * Windows); false elsewhere. */
bool IsCrashCode(uint32_t code);

/* Runs the program at `path` as given (no search, no shell), with `args`
 * after its name (POSIX only; Windows gets no arguments, so that nothing
 * is put into a command line) and `env` added to the environment, and waits
 * for it.  Its exit code, or -1 with `error` set when it does not start. */
int RunProgramFile(const std::string &path, const std::vector<std::string> &args,
                   const std::vector<std::pair<std::string, std::string>> &env, std::string &error);
/* Whether `path` names a program that RunProgramFile can start: a file (not
 * a folder), executable where the system has that bit; else false with
 * `error` saying why. */
bool IsProgramFile(const std::string &path, std::string &error);

/* One interface as the WLAN service lists it. */
struct WlanInterface {
    std::string guid;        /* braced, upper case */
    std::string description; /* UTF-8 */
    unsigned state;          /* WLAN_INTERFACE_STATE */
};
/* The WLAN service's interfaces; 0, or the system error code with `what`
 * naming what failed. */
uint32_t ListWlanInterfaces(std::vector<WlanInterface> &out, std::string &what);

/* The simulator's control functions: linked in off Windows; on Windows
 * looked up in the test kit's ZYMWLANAPI.dll or in a wlanapi.dll that is
 * the simulator's.  False when they are not there. */
struct SimFunctions {
    decltype(&zymsim_reset) reset = nullptr;
    decltype(&zymsim_load_scenario_text) load = nullptr;
    decltype(&zymsim_check_scenario_text) check = nullptr;
    decltype(&zymsim_last_error) lastError = nullptr;
    decltype(&zymsim_default_scenario) defaultScenario = nullptr;
    /* optional: NULL in a simulator without them */
    decltype(&zymsim_send_peer_frame) sendPeerFrame = nullptr;
    decltype(&zymsim_send_described_frame) sendDescribedFrame = nullptr;
    decltype(&zymsim_scenario_from_recording) scenarioFromRecording = nullptr;
    decltype(&zymsim_scenario_notes) scenarioNotes = nullptr;
};
bool LoadSimFunctions(SimFunctions &f);
/* The interface GUID of the test kit's simulated adapter when the test
 * kit's ZYMWLANAPI.dll is the one loaded (it holds its own WLAN service),
 * else false. */
bool TestKitInterface(std::string &guid);

}  // namespace platform

#endif

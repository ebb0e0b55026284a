/* The tool's platform off Windows: the simulated platform stands in for the
 * system (winsim.h), a POSIX terminal and libedit for the prompt. */
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <editline/readline.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "local_socket.h"
#include "platform/system.h"
#include "platform/tool_platform.h"
#include "zymwlanapi.h"

namespace platform {

bool SimulatorIsPlatform()
{
    return true;
}

std::vector<std::string> Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void SetUpConsole() {}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}

std::FILE *CreateNewFile(const std::string &path)
{
    // O_CREAT with O_EXCL tests and creates in one step, so no other process can slip a file in
    // between, and an existing link fails as well. O_CLOEXEC keeps the descriptor out of programs
    // started by RunProgramFile. The umask reduces the 0666.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // The stream owns the descriptor only once fdopen succeeds; until then it has to be closed by
    // hand.
    std::FILE *file = fdopen(fd, "wb");
    if (!file)
        close(fd);
    return file;
}

bool PathExists(const std::string &path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

void SetEnvironment(const std::string &name, const std::string &value)
{
    setenv(name.c_str(), value.c_str(), 1);
}

/* One request to the listener of `name`: `request` sent, `answer` read in
 * full; false with `why` (`absent` when nothing listens). */
static bool LocalRequest(const std::string &name, const void *request, size_t size,
                         uint8_t (&answer)[4], uint32_t waitMs, const std::string &absent,
                         const std::string &silent, std::string &why)
{
    int fd = LocalSocketConnect(name.data(), name.size(), waitMs);
    if (fd < 0 && errno == EACCES)
        return why = "a process of another user listens under " + name + ": not asked", false;
    if (fd < 0)
        return why = absent, false;
    bool answered = LocalSocketSendAll(fd, request, size) &&
                    LocalSocketReadAll(fd, answer, sizeof answer, waitMs) ==
                        (ptrdiff_t)sizeof answer;
    close(fd);
    if (!answered)
        return why = silent, false;
    return true;
}

static uint32_t Le32(const uint8_t (&bytes)[4])
{
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
           (uint32_t)bytes[3] << 24;
}

bool RequestRecordingDump(uint32_t pid, const std::string &path, uint32_t waitMs, uint32_t &error,
                          std::string &why)
{
    std::string id = std::to_string(pid);
    uint8_t answer[4];
    if (!LocalRequest(ZYMWLAN_DUMP_NAME_PREFIX + id, path.data(), path.size(), answer, waitMs,
                      "no flight recorder listens in process " + id +
                          " (ZYMWLAN_RECORD_RING not set there, or no such process)",
                      "process " + id + " did not answer the dump request", why))
        return false;
    error = Le32(answer);
    return true;
}

Delivery RequestClockControl(const std::string &target, const ClockRequest &bytes, uint32_t waitMs,
                             uint32_t &answer, std::string &why)
{
    uint8_t reply[4];
    std::string absent = NoClockControl(target);
    if (!LocalRequest(ZYMSIM_CLOCK_CONTROL_PREFIX + target, bytes, sizeof bytes, reply, waitMs,
                      absent, target + " did not answer the clock request", why))
        return why == absent ? Delivery::Absent : Delivery::Failed;
    answer = Le32(reply);
    return Delivery::Answered;
}

bool StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

bool StdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) != 0;
}

void SetBinaryStdout() {}

void SetBinaryStdin() {}

void IgnoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

// Works on the descriptor, beneath the stdio buffer: bytes still buffered are neither counted nor
// dropped and the stream's position does not move, so a caller must flush first.
bool TruncateFile(std::FILE *file, uint64_t size)
{
    struct stat status;
    int fd = fileno(file);
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, (off_t)size) == 0;
}

unsigned UsableProcessors()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return (unsigned)CPU_COUNT(&set);
#endif
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? (unsigned)online : 1;
}

// The two branches count in different units, so a value has meaning only beside others from the
// same run.
uint64_t RawTicks()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
#endif
}

void LocalTime(std::time_t seconds, std::tm &out)
{
    localtime_r(&seconds, &out);
}

// Takes exactly `length` units and does not stop at a zero. The pair D801 DC37 becomes 0x10000 +
// 0x400 + 0x37 = 0x10437 and is written as F0 90 90 B7; U+00E9 takes two bytes, C3 A9, and U+20AC
// three, E2 82 AC.
std::string Utf8FromWide(const WCHAR *text, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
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
}

/* The texts of the codes that the simulated platform reports. */
struct ErrorEntry {
    uint32_t code;
    const char *text;
};
static const ErrorEntry kErrorTexts[] = {
    {2, "The system cannot find the file specified."},
    {5, "Access is denied."},
    {8, "Not enough memory resources are available to process this command."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {31, "A device attached to the system is not functioning."},
    {50, "The request is not supported."},
    {87, "The parameter is incorrect."},
    {122, "The data area passed to a system call is too small."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {1168, "Element not found."},
    {1062, "The service has not been started."},
};

std::string ErrorText(uint32_t code)
{
    for (const ErrorEntry &e : kErrorTexts) {
        if (e.code == code)
            return e.text;
    }
    return "unknown error";
}

static StopHandler g_onStop = nullptr;
static volatile std::sig_atomic_t g_endInput = -1; /* the descriptor EndInputOnStop names */
static int g_nullInput = -1;

/* HUP (the terminal closed) ends the run as TERM does. */
static void OnSignal(int signal)
{
    g_onStop(signal != SIGINT);
    int fd = g_endInput;
    if (fd >= 0 && g_nullInput >= 0)
        dup2(g_nullInput, fd);
}

void EndInputOnStop(std::FILE *file)
{
    if (g_nullInput < 0)
        g_nullInput = open("/dev/null", O_RDONLY | O_CLOEXEC);
    g_endInput = file ? fileno(file) : -1;
}

void CatchStopRequests(StopHandler onStop)
{
    // Set before the handlers are installed, because OnSignal calls it without a null check.
    g_onStop = onStop;
    // No SA_RESTART among the zeroed flags: a blocking call that a signal interrupts comes back
    // with EINTR, which the loops in ReadLine and RunProgramFile expect.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// g_onStop keeps its value, so a signal handled while these lines run still finds a valid
// function.
void ReleaseStopRequests()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

void StopHandled() {}

// These are globals because libedit's completion callbacks carry no argument of the caller's.
static Completer g_complete;
static Completions g_candidates;

/* The candidates that start with the word being completed, then the file
 * names where one may stand. */
static char *NextCandidate(const char *text, int state)
{
    static size_t next;
    static bool filesStarted;
    // libedit calls with state 0 for the first match and with other values for the rest, until
    // null comes back. The words are therefore fetched once per completion, from the line up to
    // the cursor. Each returned string is allocated, and libedit frees it.
    if (state == 0) {
        next = 0;
        filesStarted = false;
        g_candidates = g_complete(std::string(rl_line_buffer, rl_point));
    }
    std::string typed = text;
    while (next < g_candidates.words.size()) {
        const std::string &candidate = g_candidates.words[next++];
        if (candidate.compare(0, typed.size(), typed) == 0)
            return ::strdup(candidate.c_str());
    }
    if (!g_candidates.files)
        return nullptr;
    // The file generator needs its own "first call" mark: `state` may be past 0 already when the
    // words run out, and the generator would then never start its directory scan.
    char *file = rl_filename_completion_function(text, filesStarted ? 1 : 0);
    filesStarted = true;
    return file;
}

static char **Complete(const char *text, int, int)
{
    // Without this, libedit would fall back to its own file name completion whenever no candidate
    // matches.
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, NextCandidate);
}

static std::string HistoryFile()
{
    const char *home = std::getenv("HOME");
    // Without a usable HOME the name is empty, and the callers then neither read nor write a
    // history.
    return home && *home ? std::string(home) + "/.zymwlan_history" : "";
}

/* libedit reads keys as characters of the locale's encoding and drops the
 * bytes it cannot read: the environment's locale where it is UTF-8, else
 * C.UTF-8, so that typed text reaches the command as UTF-8.  Only the
 * character type is set; numbers and messages stay in the C locale. */
static void UseUtf8Keys()
{
    const char *set = std::setlocale(LC_CTYPE, "");
    const char *codeset = set ? nl_langinfo(CODESET) : "";
    if (std::strcmp(codeset, "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

void StartLineInput(const Completer &complete)
{
    UseUtf8Keys();
    g_complete = complete;
    rl_readline_name = const_cast<char *>("zymwlan");
    rl_attempted_completion_function = Complete;
    using_history();
    std::string history = HistoryFile();
    if (!history.empty())
        read_history(history.c_str());
}

/* The self-pipe that WakeLineInput writes to. */
static int g_wake[2] = {-1, -1};

void WakeLineInput()
{
    // Until ReadLine has made the pipe there is nothing to wake, and no line is lost: ReadLine
    // takes the waiting lines before it first polls.
    if (g_wake[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(g_wake[1], &byte, 1); /* a full pipe wakes all the same */
        (void)ignored;
    }
}

static bool g_lineDone;
static char *g_line;

// A null text means end of input, so the separate flag tells that apart from a line not yet
// finished. The text is allocated by libedit, and ReadLine frees it.
static void OnLine(char *text)
{
    g_lineDone = true;
    g_line = text;
}

/* The lines above the prompt: the typed line is cleared, the lines go out,
 * and libedit draws the prompt and the typed text again. */
static void PrintAbove(const std::vector<std::string> &lines)
{
    if (lines.empty())
        return;
    // Back to the first column, then erase to the end of the line, so no rest of the prompt stays
    // behind a shorter text.
    std::fputs("\r\033[K", stdout);
    for (const std::string &text : lines)
        std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    rl_forced_update_display();
}

/* Lines from a file or pipe: no editing, events before each line. */
static bool ReadPlainLine(std::string &line, const LineSource &takeLines)
{
    for (const std::string &text : takeLines())
        std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    char *text = nullptr;
    size_t size = 0;
    ssize_t length = getline(&text, &size, stdin);
    // Only a newline that is there is cut: "ab\n" has length 3 and gives "ab", while a last line
    // without one is kept whole.
    if (length >= 0)
        line.assign(text, length > 0 && text[length - 1] == '\n' ? length - 1 : length);
    std::free(text);
    return length >= 0;
}

bool ReadLine(const char *prompt, std::string &line, const LineSource &takeLines)
{
    if (!isatty(STDIN_FILENO))
        return ReadPlainLine(line, takeLines);
    // Made once and kept for later prompts. Both ends are non-blocking, so the drain loop ends on
    // an empty pipe and a waking thread does not stall on a full one. If pipe fails the
    // descriptors stay -1, which poll ignores, and typing still works.
    if (g_wake[0] < 0 && pipe(g_wake) == 0) {
        fcntl(g_wake[0], F_SETFL, O_NONBLOCK);
        fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
    }
    g_lineDone = false;
    g_line = nullptr;
    rl_callback_handler_install(prompt, OnLine);
    PrintAbove(takeLines()); /* what came while a command ran */
    while (!g_lineDone) {
        struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            // A signal does not end the prompt. Another poll error leaves g_line null and is
            // returned like the end of input.
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents) {
            char drain[64];
            // Emptying the pipe before taking the lines matters: a wake that arrives in between
            // leaves a byte for the next poll. The other way round its line could wait unseen.
            while (read(g_wake[0], drain, sizeof drain) > 0) {
            }
            PrintAbove(takeLines());
        }
        if (fds[0].revents)
            rl_callback_read_char();
    }
    // Restores the terminal's settings before a command runs or the caller prints.
    rl_callback_handler_remove();
    if (!g_line)
        return false;
    line = g_line;
    std::free(g_line);
    return true;
}

bool IsProgramFile(const std::string &path, std::string &error)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        error = path + ": " + std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        error = path + ": not a file";
    else if (access(path.c_str(), X_OK) != 0)
        error = path + ": not executable";
    else
        return true;
    return false;
}

/* Whether `entry` ("NAME=value") sets a variable that `env` sets. */
static bool Overridden(const char *entry,
                       const std::vector<std::pair<std::string, std::string>> &env)
{
    for (const auto &e : env) {
        if (std::strncmp(entry, e.first.c_str(), e.first.size()) == 0 &&
            entry[e.first.size()] == '=')
            return true;
    }
    return false;
}

/* The environment with `env` added, and the words of a command line, as
 * posix_spawn takes them; the strings stay in the object. */
struct SpawnWords {
    SpawnWords(const std::string &path, const std::vector<std::string> &args,
               const std::vector<std::pair<std::string, std::string>> &env)
    {
        for (char **e = environ; *e; e++) {
            if (!Overridden(*e, env))
                environment.push_back(*e);
        }
        for (const auto &entry : env)
            environment.push_back(entry.first + "=" + entry.second);
        for (std::string &e : environment)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        words.push_back(path);
        words.insert(words.end(), args.begin(), args.end());
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
    }
    std::vector<std::string> environment, words;
    std::vector<char *> envp, argv;
};

static int WaitFor(pid_t pid, int options, int &status)
{
    int got;
    while ((got = waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    return got;
}

int RunProgramFile(const std::string &path, const std::vector<std::string> &args,
                   const std::vector<std::pair<std::string, std::string>> &env, std::string &error)
{
    SpawnWords spawn(path, args, env);
    pid_t pid;
    int failed = posix_spawn(&pid, path.c_str(), nullptr, nullptr, spawn.argv.data(),
                             spawn.envp.data());
    if (failed) {
        error = "cannot run " + path + ": " + std::strerror(failed);
        return -1;
    }
    int status = 0;
    if (WaitFor(pid, 0, status) < 0) {
        error = "cannot wait for " + path + ": " + std::strerror(errno);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/* Whether `pid` has ended, leaving it to be reaped (its id, and so its
 * group's, stays taken): 1 ended, 0 running, -1 the wait failed. */
static int HasEnded(pid_t pid)
{
    siginfo_t info;
    info.si_pid = 0;
    int got;
    while ((got = waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    return got < 0 ? -1 : info.si_pid != 0;
}

ProgramEnd RunProgram(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      uint32_t timeoutMs, bool (*stopRequested)())
{
    ProgramEnd end;
    SpawnWords spawn(program, args, env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; fd++)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
    /* A group of its own: what it starts ends with it. */
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid;
    int failed = posix_spawnp(&pid, program.c_str(), &actions, &attributes, spawn.argv.data(),
                              spawn.envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        end.error = "cannot run " + program + ": " + std::strerror(failed);
        return end;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int ended;
    while ((ended = HasEnded(pid)) == 0) {
        if (timeoutMs && std::chrono::steady_clock::now() >= deadline) {
            end.how = ProgramEnd::TimedOut;
            break;
        }
        if (stopRequested()) {
            end.how = ProgramEnd::Stopped;
            break;
        }
        usleep(5000);
    }
    int status = 0;
    if (ended >= 0) {
        kill(-pid, SIGKILL); /* while its id, the group's, is still held */
        ended = WaitFor(pid, 0, status);
    }
    if (ended < 0) {
        int error = errno;
        /* Reaped unseen (SIGCHLD ignored): what it started may live on in its
         * group, whose id no other group can take while it has members. */
        kill(-pid, SIGKILL);
        end.how = ProgramEnd::Lost;
        end.error = "cannot wait for " + program + ": " + std::strerror(error);
        return end;
    }
    if (end.how == ProgramEnd::TimedOut || end.how == ProgramEnd::Stopped)
        return end;
    end.how = WIFEXITED(status) ? ProgramEnd::Exited : ProgramEnd::Signalled;
    end.code = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

bool IsCrashCode(uint32_t)
{
    return false;
}

void RememberLine(const std::string &line)
{
    add_history(line.c_str());
}

void EndLineInput()
{
    std::string history = HistoryFile();
    if (!history.empty()) {
        write_history(history.c_str());
        // The whole history is written first and the file then cut to its newest 500 entries.
        history_truncate_file(history.c_str(), 500);
    }
}

uint32_t LoadWlanFunctions(WlanFunctions &f, std::string &)
{
    f.open = WlanOpenHandle;
    f.enumerate = WlanEnumInterfaces;
    f.free = WlanFreeMemory;
    f.close = WlanCloseHandle;
    return 0;
}

bool LoadSimFunctions(SimFunctions &f)
{
    f.reset = zymsim_reset;
    f.load = zymsim_load_scenario_text;
    f.check = zymsim_check_scenario_text;
    f.lastError = zymsim_last_error;
    f.defaultScenario = zymsim_default_scenario;
    f.sendPeerFrame = zymsim_send_peer_frame;
    f.sendDescribedFrame = zymsim_send_described_frame;
    f.scenarioFromRecording = zymsim_scenario_from_recording;
    f.scenarioNotes = zymsim_scenario_notes;
    return true;
}

bool TestKitInterface(std::string &)
{
    return false;
}

}  // namespace platform

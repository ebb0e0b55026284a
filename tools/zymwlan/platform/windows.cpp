/* The tool's platform on Windows: the UTF-16 command line and console, the
 * console's control events and line input, and the WLAN and simulator
 * functions looked up at run time. */
#include <cstring>
#include <iostream>
#include <streambuf>

#include "platform/system.h"
#include "platform/tool_platform.h"
#include "zymwlanapi.h"

/* After windows.h (platform/system.h). */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <shellapi.h>

namespace platform {

bool SimulatorIsPlatform()
{
    return false;
}

// Two calls: the first measures, the second converts. The length is passed in, so no terminator is
// counted or stored. Length 0 returns early because the API treats it as an error, and a failed
// measurement yields "".
std::string Utf8FromWide(const WCHAR *text, size_t length)
{
    if (length == 0)
        return "";
    int size = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, (int)length, &out[0], size, nullptr, nullptr);
    return out;
}

static std::wstring WideFromUtf8(const std::string &text)
{
    // The mirror of Utf8FromWide, with the same early return for empty text. With no flags set,
    // malformed UTF-8 does not fail the call but is replaced.
    if (text.empty())
        return L"";
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring out(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], size);
    return out;
}

// The wide command line starts with the program name, so out[0] corresponds to argv[0]. If
// splitting it fails, argv is used with its bytes as the runtime gave them.
std::vector<std::string> Arguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (!wide) {
        out.assign(argv, argv + argc);
        return out;
    }
    for (int i = 0; i < count; i++)
        out.push_back(Utf8FromWide(wide[i], wcslen(wide[i])));
    // The pointer array and its strings are one allocation, so a single LocalFree releases both.
    LocalFree(wide);
    return out;
}

/* Collects UTF-8 and writes whole characters to the console as UTF-16. */
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override
    {
        // An eof argument stores nothing. not_eof() turns it into some other value, since
        // returning eof would tell the stream that the write failed.
        if (c != traits_type::eof()) {
            pending_.push_back((char)c);
            if (c == '\n')
                Flush();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        // Text without a newline stays in pending_ until a later newline or sync(), so a prompt
        // shows only after the stream is flushed.
        pending_.append(s, (size_t)n);
        if (std::memchr(s, '\n', (size_t)n))
            Flush();
        return n;
    }
    int sync() override
    {
        Flush();
        return 0;
    }

  private:
    /* Writes all but a trailing incomplete UTF-8 sequence. */
    void Flush()
    {
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, whose value tells the
        // length of the sequence. If pending_ ends in E2 82, lead stops at 1, E2 needs 3 bytes and
        // only 2 are there, so end moves back to before E2.
        size_t end = pending_.size();
        size_t lead = end;
        while (lead > 0 && end - lead < 4 && ((unsigned char)pending_[lead - 1] & 0xC0) == 0x80)
            lead--;
        if (lead > 0) {
            unsigned char c = (unsigned char)pending_[lead - 1];
            size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < need)
                end = lead - 1;
        }
        std::wstring wide = WideFromUtf8(pending_.substr(0, end));
        DWORD written = 0;
        if (!wide.empty())
            WriteConsoleW(console_, wide.data(), (DWORD)wide.size(), &written, nullptr);
        // The bytes held back stay at the front of pending_, where the next write completes them.
        pending_.erase(0, end);
    }

    HANDLE console_;
    std::string pending_;
};

static void UseConsole(DWORD which, std::ostream &stream)
{
    // GetConsoleMode succeeds only on a console handle, which is what tells a console from a
    // redirected stream.
    HANDLE handle = GetStdHandle(which);
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return; /* a file or pipe: UTF-8 bytes as they are */
    static ConsoleBuffer *buffers[2];
    ConsoleBuffer *&buffer = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
    // The buffer is left allocated because the stream goes on using it, up to its last flush at
    // exit.
    buffer = new ConsoleBuffer(handle);
    stream.rdbuf(buffer);
}

void SetUpConsole()
{
    // Text still held by the old buffers has to go out before they are replaced, or it could
    // appear after later output.
    std::cout.flush();
    std::cerr.flush();
    UseConsole(STD_OUTPUT_HANDLE, std::cout);
    UseConsole(STD_ERROR_HANDLE, std::cerr);
}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    // The mode is widened char by char, which is right for ASCII mode strings such as "rb".
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(WideFromUtf8(path).c_str(), wideMode.c_str());
}

std::FILE *CreateNewFile(const std::string &path)
{
    // _O_EXCL together with _O_CREAT makes the open fail if the path exists, so checking and
    // creating are one step and an existing file is not overwritten.
    int fd = _wopen(WideFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    // On success the FILE owns the descriptor and fclose closes both. On failure nobody owns it,
    // so it is closed here.
    std::FILE *file = _fdopen(fd, "wb");
    if (!file)
        _close(fd);
    return file;
}

bool PathExists(const std::string &path)
{
    /* The attributes of a link itself, not of its target. */
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void SetEnvironment(const std::string &name, const std::string &value)
{
    // Changes the process's own environment block, the one that RunProgramFile copies for a child.
    SetEnvironmentVariableW(WideFromUtf8(name).c_str(), WideFromUtf8(value).c_str());
}

/* How a request through a named event and a file mapping went. */
enum class Mapped {
    Answered,
    Absent,
    Taken,
    Failed,
    Silent
};

/* Writes `payload` at `offset` of a new mapping of `size` bytes named
 * `mapping`, signals the listener's `event` and waits up to `waitMs` for the
 * state word at 0 to become 1, then reads the answer word at 4. */
static Mapped MappedRequest(const std::wstring &event, const std::wstring &mapping, uint32_t size,
                            uint32_t offset, const void *payload, size_t payloadSize,
                            uint32_t waitMs, uint32_t &answer, uint32_t &failure)
{
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str());
    if (!ready)
        return Mapped::Absent;
    HANDLE shared = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                       mapping.c_str());
    bool taken = shared && GetLastError() == ERROR_ALREADY_EXISTS;
    uint8_t *view = shared && !taken ? (uint8_t *)MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, 0)
                                     : nullptr;
    failure = GetLastError();
    bool answered = false;
    if (view) {
        std::memcpy(view + offset, payload, payloadSize);
        SetEvent(ready);
        volatile LONG *state = (volatile LONG *)view;
        /* Short naps first: most answers come at once. */
        for (uint32_t waited = 0, nap = 1; waited < waitMs && !answered; waited += nap) {
            Sleep(nap);
            nap = nap < 20 ? nap * 2 : 20;
            answered = InterlockedCompareExchange(state, 0, 0) == 1;
        }
        std::memcpy(&answer, view + 4, 4);
        UnmapViewOfFile(view);
    }
    if (shared)
        CloseHandle(shared);
    CloseHandle(ready);
    if (taken)
        return Mapped::Taken;
    if (!view)
        return Mapped::Failed;
    return answered ? Mapped::Answered : Mapped::Silent;
}

bool RequestRecordingDump(uint32_t pid, const std::string &path, uint32_t waitMs, uint32_t &error,
                          std::string &why)
{
    std::string id = std::to_string(pid);
    std::wstring name = L"Local\\" + WideFromUtf8(ZYMWLAN_DUMP_NAME_PREFIX + id);
    std::wstring wide = WideFromUtf8(path);
    if (wide.size() >= ZYMWLAN_DUMP_PATH_CHARS)
        return why = "the path is too long for a dump request", false;
    uint32_t failure = 0;
    switch (MappedRequest(name, name + WideFromUtf8(ZYMWLAN_DUMP_PATH_SUFFIX),
                          ZYMWLAN_DUMP_REQUEST_BYTES, ZYMWLAN_DUMP_PATH_OFFSET, wide.c_str(),
                          (wide.size() + 1) * sizeof(wchar_t), waitMs, error, failure)) {
    case Mapped::Answered:
        return true;
    case Mapped::Absent:
        return why = "no flight recorder listens in process " + id +
                     " (ZYMWLAN_RECORD_RING not set there, or no such process)",
               false;
    case Mapped::Taken:
        return why = "another dump request to process " + id + " is under way", false;
    case Mapped::Failed:
        return why = "the dump request cannot be made: " + ErrorText(failure), false;
    case Mapped::Silent:
        break;
    }
    return why = "process " + id + " did not answer the dump request", false;
}

Delivery RequestClockControl(const std::string &target, const ClockRequest &bytes, uint32_t waitMs,
                             uint32_t &answer, std::string &why)
{
    std::wstring name = L"Local\\" + WideFromUtf8(ZYMSIM_CLOCK_CONTROL_PREFIX + target);
    uint32_t failure = 0;
    switch (MappedRequest(name, name + WideFromUtf8(ZYMSIM_CLOCK_CONTROL_SUFFIX),
                          ZYMSIM_CLOCK_CONTROL_MAPPING_BYTES, ZYMSIM_CLOCK_CONTROL_REQUEST_OFFSET,
                          bytes, sizeof bytes, waitMs, answer, failure)) {
    case Mapped::Answered:
        return Delivery::Answered;
    case Mapped::Absent:
        why = NoClockControl(target);
        return Delivery::Absent;
    case Mapped::Taken:
        why = "another clock request to " + target + " is under way";
        return Delivery::Failed;
    case Mapped::Failed:
        why = "the clock request cannot be made: " + ErrorText(failure);
        return Delivery::Failed;
    case Mapped::Silent:
        break;
    }
    why = target + " did not answer the clock request";
    return Delivery::Failed;
}

bool StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

bool StdoutIsTerminal()
{
    return _isatty(_fileno(stdout)) != 0;
}

void SetBinaryStdout()
{
    // In text mode the runtime would write each \n as \r\n and so corrupt binary output.
    _setmode(_fileno(stdout), _O_BINARY);
}

void SetBinaryStdin()
{
    // In text mode the runtime would turn \r\n into \n and take a Ctrl+Z byte as the end of the
    // input.
    _setmode(_fileno(stdin), _O_BINARY);
}

void IgnoreBrokenPipe() {}

bool TruncateFile(std::FILE *file, uint64_t size)
{
    // Pipes and consoles have no size to set, so anything but a disk file returns false untouched.
    // The resize acts on the descriptor; data still buffered in the FILE is not flushed here.
    int fd = _fileno(file);
    return GetFileType((HANDLE)_get_osfhandle(fd)) == FILE_TYPE_DISK &&
           _chsize_s(fd, (long long)size) == 0;
}

unsigned UsableProcessors()
{
    DWORD_PTR process = 0, system = 0;
    unsigned n = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1)
            n++;
    return n ? n : 1;
}

uint64_t RawTicks()
{
    // Counts in units of the performance counter's frequency, not in a fixed unit of time.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)now.QuadPart;
}

void LocalTime(std::time_t seconds, std::tm &out)
{
    localtime_s(&out, &seconds);
}

std::string ErrorText(uint32_t code)
{
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast of a pointer to a pointer. IGNORE_INSERTS leaves placeholders such as %1 alone, as
    // no arguments are passed.
    wchar_t *text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string out;
    if (length && text)
        out = Utf8FromWide(text, length);
    LocalFree(text);
    // System messages usually end in a line break, which would split the line that the caller
    // builds around the text.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out.empty() ? "unknown error" : out;
}

static StopHandler g_onStop = nullptr;
static HANDLE g_finished = nullptr;
static HANDLE g_reader = nullptr;    /* the thread that first called EndInputOnStop */
static volatile LONG g_endInput = 0; /* whether it still reads */

void EndInputOnStop(std::FILE *file)
{
    if (file && !g_reader)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_reader, 0,
                        FALSE, DUPLICATE_SAME_ACCESS);
    InterlockedExchange(&g_endInput, file && g_reader ? 1 : 0);
}

/* Cancels the reader's read under way; tried for a while, as the reader
 * may be between two reads when the request comes. */
static void EndInput()
{
    for (int tries = 0; tries < 20 && g_endInput; tries++) {
        if (CancelSynchronousIo(g_reader))
            return;
        Sleep(50);
    }
}

/* Runs on a thread of its own.  For a closing console the process ends when
 * the handler returns, so it waits (within the system's grace period) until
 * the tool has cleaned up. */
static BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        g_onStop(false);
        EndInput();
        return TRUE;
    case CTRL_BREAK_EVENT:
        g_onStop(true);
        EndInput();
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        g_onStop(true);
        EndInput();
        if (g_finished)
            WaitForSingleObject(g_finished, 4000);
        return TRUE;
    default:
        return FALSE;
    }
}

void CatchStopRequests(StopHandler onStop)
{
    // Set before the handler is installed, so OnConsoleEvent finds a callback from its first event
    // on. Later calls only replace the callback.
    g_onStop = onStop;
    static bool installed = false;
    if (!installed) {
        g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
        installed = true;
    }
}

void ReleaseStopRequests() {}

void StopHandled()
{
    if (g_finished)
        SetEvent(g_finished);
}

/* The console's own line input: cooked mode edits the line and keeps a
 * history (arrows, F7). */
void StartLineInput(const Completer &) {}

// An auto-reset event: several wakes before a wait merge into one, so the waiter has to take
// everything that is queued. A wake that comes while nobody waits is kept for the next WaitIdle.
static HANDLE g_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);

void WakeLineInput()
{
    SetEvent(g_wake);
}

/* Lines over an idle prompt: written where the prompt stood, which follows
 * them again. */
static void PrintOverPrompt(const std::vector<std::string> &lines, const char *prompt)
{
    if (lines.empty())
        return;
    // The carriage return goes back to the start of the prompt. Lines shorter than the prompt are
    // padded to cover it: over the prompt "zym> " the line "ok" is written as "ok" and three
    // spaces.
    std::string text = "\r";
    for (const std::string &line : lines) {
        std::string padded = line;
        if (padded.size() < std::strlen(prompt))
            padded.resize(std::strlen(prompt), ' ');
        text += padded + "\n";
    }
    std::cout << text << prompt;
    std::cout.flush();
}

/* Waits at an idle prompt, printing lines as they come, until a key is
 * pressed: from then on the console's cooked line input owns the line,
 * and lines wait until it is entered. */
static void WaitIdle(HANDLE input, const char *prompt, const LineSource &takeLines)
{
    // If both are signalled, the wait reports the lower index, so pending input is handled before
    // queued lines.
    HANDLE handles[2] = {input, g_wake};
    for (;;) {
        DWORD which = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (which == WAIT_OBJECT_0 + 1) {
            PrintOverPrompt(takeLines(), prompt);
            continue;
        }
        if (which != WAIT_OBJECT_0)
            return;
        INPUT_RECORD record;
        DWORD count = 0;
        // Peeking leaves the record in the input buffer, so the key that ends the wait is still
        // there for ReadConsoleW.
        if (!PeekConsoleInputW(input, &record, 1, &count) || count == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
        // The input handle stays signalled while a record is unread, so without removing this one
        // the loop would spin on it.
        ReadConsoleInputW(input, &record, 1, &count); /* focus, mouse, key release */
    }
}

bool ReadLine(const char *prompt, std::string &line, const LineSource &takeLines)
{
    // Lines that queued up while a command ran are printed first, before the prompt is shown.
    for (const std::string &text : takeLines())
        std::cout << text << "\n";
    std::cout << prompt;
    std::cout.flush();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    // A file or pipe has no console mode; it is read with getline, without waiting for a key or
    // printing lines that arrive meanwhile.
    if (!GetConsoleMode(input, &mode))
        return static_cast<bool>(std::getline(std::cin, line));
    WaitIdle(input, prompt, takeLines);
    std::wstring wide;
    wchar_t buffer[512];
    DWORD got = 0;
    // A line longer than the buffer arrives in pieces: 600 units come as 512 and then 88. The loop
    // ends at the newline, which stays in `line` on this path, while getline drops it. A failed or
    // empty read returns false and leaves `line` unchanged.
    do {
        if (!ReadConsoleW(input, buffer, 512, &got, nullptr) || got == 0)
            return false;
        wide.append(buffer, got);
    } while (wide.back() != L'\n');
    line = Utf8FromWide(wide.data(), wide.size());
    return true;
}

bool IsProgramFile(const std::string &path, std::string &error)
{
    DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        error = path + ": " + ErrorText(GetLastError());
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        error = path + ": not a file";
    else
        return true;
    return false;
}

/* The program's path is the application name and the whole command line,
 * quoted; the event is in the environment only. */
int RunProgramFile(const std::string &path, const std::vector<std::string> &,
                   const std::vector<std::pair<std::string, std::string>> &env, std::string &error)
{
    // The block is a run of NAME=value strings, each ended by a null, with one more null after the
    // last. The current environment is copied first and the entries from `env` follow.
    std::wstring block;
    wchar_t *current = GetEnvironmentStringsW();
    for (const wchar_t *e = current; e && *e; e += wcslen(e) + 1)
        block += std::wstring(e) + L'\0';
    FreeEnvironmentStringsW(current);
    for (const auto &entry : env)
        block += WideFromUtf8(entry.first + "=" + entry.second) + L'\0';
    block += L'\0';
    std::wstring program = WideFromUtf8(path);
    // The quotes keep a path with spaces together as one argument. The string is a local, writable
    // one because CreateProcessW may modify its command line.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, &block[0], nullptr, &startup, &process)) {
        error = "cannot run " + path + ": " + ErrorText(GetLastError());
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return (int)code;
}

/* One argument quoted (where it is empty or holds a blank or a quote) as the
 * C runtime's command-line parser reads it back:
 * backslashes double only before a quote. */
static std::wstring QuotedArgument(const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

/* How often a program's wait looks for a stop request. */
static const DWORD kStopPollMs = 20;

/* A job whose processes are killed when its last handle closes. */
static HANDLE KillOnCloseJob()
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job &&
        !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        job = nullptr;
    }
    return job;
}

ProgramEnd RunProgram(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      uint32_t timeoutMs, bool (*stopRequested)())
{
    ProgramEnd end;
    std::wstring block;
    wchar_t *current = GetEnvironmentStringsW();
    for (const wchar_t *e = current; e && *e; e += wcslen(e) + 1) {
        std::wstring entry(e);
        bool overridden = false;
        for (const auto &set : env)
            overridden |= _wcsnicmp(entry.c_str(), (WideFromUtf8(set.first) + L"=").c_str(),
                                    set.first.size() + 1) == 0;
        if (!overridden)
            block += entry + L'\0';
    }
    FreeEnvironmentStringsW(current);
    for (const auto &entry : env)
        block += WideFromUtf8(entry.first + "=" + entry.second) + L'\0';
    block += L'\0';
    std::wstring commandLine = QuotedArgument(WideFromUtf8(program));
    for (const std::string &arg : args)
        commandLine += L" " + QuotedArgument(WideFromUtf8(arg));
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, &block[0], nullptr,
                                  &startup, &process);
    DWORD failure = GetLastError();
    if (null != INVALID_HANDLE_VALUE)
        CloseHandle(null);
    if (!started) {
        end.error = "cannot run " + program + ": " + ErrorText(failure);
        return end;
    }
    /* A job of its own, killed when closed: what it starts ends with it.
     * Where the system refuses one, the program runs alone. */
    HANDLE job = KillOnCloseJob();
    if (job && !AssignProcessToJobObject(job, process.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    ResumeThread(process.hThread);
    ULONGLONG deadline = GetTickCount64() + timeoutMs;
    DWORD waited;
    while ((waited = WaitForSingleObject(process.hProcess, kStopPollMs)) == WAIT_TIMEOUT &&
           !(timeoutMs && GetTickCount64() >= deadline) && !stopRequested()) {
    }
    if (waited == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        end.how = stopRequested() ? ProgramEnd::Stopped : ProgramEnd::TimedOut;
    } else if (waited != WAIT_OBJECT_0) {
        end.how = ProgramEnd::Lost;
        end.error = "cannot wait for " + program + ": " + ErrorText(GetLastError());
        TerminateProcess(process.hProcess, 1);
    } else {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        end.how = ProgramEnd::Exited;
        end.code = code;
    }
    if (job)
        CloseHandle(job);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return end;
}

/* NTSTATUS errors: an access violation 0xC0000005, an abort's 0xC0000409. */
bool IsCrashCode(uint32_t code)
{
    return (code & 0xF0000000u) == 0xC0000000u;
}

void RememberLine(const std::string &) {}

void EndLineInput() {}

// F is deduced from the field passed in, so each pointer gets its declared type. A missing export
// leaves the field null.
template <typename F>
static bool Resolve(HMODULE module, const char *name, F &out)
{
    out = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    return out != nullptr;
}

/* Looked up at run time, so that the tool starts where wlanapi.dll lacks
 * them. */
uint32_t LoadWlanFunctions(WlanFunctions &f, std::string &what)
{
    // The module stays loaded, since the pointers stored in `f` lead into it.
    HMODULE module = LoadLibraryW(L"wlanapi.dll");
    what = "cannot load wlanapi.dll";
    if (!module)
        return GetLastError();
    what = "wlanapi.dll lacks the WLAN client functions";
    // Stops at the first missing export, so the error returned belongs to that lookup and later
    // fields are not filled in.
    if (!Resolve(module, "WlanOpenHandle", f.open) ||
        !Resolve(module, "WlanEnumInterfaces", f.enumerate) ||
        !Resolve(module, "WlanFreeMemory", f.free) || !Resolve(module, "WlanCloseHandle", f.close))
        return GetLastError();
    return 0;
}

/* The simulator is present only in the test kit's ZYMWLANAPI.dll or when
 * its wlanapi.dll stands in for the system's. */
static bool LoadSimFunctionsFrom(const wchar_t *dll, SimFunctions &f)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        return false;
    Resolve(module, "zymsim_reset", f.reset);
    Resolve(module, "zymsim_load_scenario_text", f.load);
    Resolve(module, "zymsim_check_scenario_text", f.check);
    Resolve(module, "zymsim_last_error", f.lastError);
    Resolve(module, "zymsim_default_scenario", f.defaultScenario);
    Resolve(module, "zymsim_send_peer_frame", f.sendPeerFrame);
    Resolve(module, "zymsim_send_described_frame", f.sendDescribedFrame);
    Resolve(module, "zymsim_scenario_from_recording", f.scenarioFromRecording);
    Resolve(module, "zymsim_scenario_notes", f.scenarioNotes);
    return f.reset && f.load && f.check && f.lastError && f.defaultScenario;
}

bool LoadSimFunctions(SimFunctions &f)
{
    // If the first DLL lacks a required function, the second attempt looks up every field again,
    // if that DLL is loaded.
    return LoadSimFunctionsFrom(L"ZYMWLANAPI.dll", f) || LoadSimFunctionsFrom(L"wlanapi.dll", f);
}

bool TestKitInterface(std::string &guid)
{
    // decltype only takes the function's type and does not link against it. Without the kit the
    // pointer stays null and `guid` is left alone.
    decltype(&zymsim_interface_guid) interfaceGuid = nullptr;
    HMODULE kit = GetModuleHandleW(L"ZYMWLANAPI.dll");
    if (kit)
        Resolve(kit, "zymsim_interface_guid", interfaceGuid);
    if (!interfaceGuid)
        return false;
    guid = interfaceGuid();
    return true;
}

}  // namespace platform

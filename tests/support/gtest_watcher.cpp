/* Windows: GoogleTest starts a thread of its own the first time a thread
 * uses one of its thread-local values (SCOPED_TRACE, a failure), a watcher
 * that waits for that thread to end.  Started by the last test, it can still
 * be starting when the process ends, which 32-bit Wine does not survive (a
 * crash after the last line of output).  The main thread's watcher is started
 * here, before the first test, and waited for: its start runs the TLS
 * callback below.  Linked into every test program (tests/CMakeLists.txt). */
#ifdef _WIN32

#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

std::atomic<long> g_threadsStarted{0};

void NTAPI CountThreadStart(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH)
        g_threadsStarted++;
}

/* Run by the C runtime's TLS directory for every thread that starts. */
extern "C" __attribute__((section(".CRT$XLF"), used))
const PIMAGE_TLS_CALLBACK zymtest_count_thread_start = CountThreadStart;

/* Threads of this process, started or not. */
long ThreadCount()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    long count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            count++;
    }
    CloseHandle(snapshot);
    return count;
}

class StartGtestWatcher : public ::testing::Environment {
  public:
    void SetUp() override
    {
        long threads = ThreadCount();
        long started = g_threadsStarted;
        {
            SCOPED_TRACE("starts the watcher of the main thread");
        }
        if (threads < 0 || ThreadCount() <= threads)
            return;
        /* Bounded: a machine that starts no thread in this time fails no test here. */
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (g_threadsStarted == started && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

::testing::Environment *const g_startWatcher = ::testing::AddGlobalTestEnvironment(
    new StartGtestWatcher);

}  // namespace

#endif

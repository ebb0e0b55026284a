/* The environment, the thread id, the clocks and debug output. */
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "kernel/objects.h"

DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize)
{
    const char *value = lpName ? getenv(zymsim::HostPath(lpName).c_str()) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    int length = MultiByteToWideChar(CP_ACP, 0, value, -1, nullptr, 0);
    std::vector<WCHAR> wide((size_t)length);
    MultiByteToWideChar(CP_ACP, 0, value, -1, wide.data(), length);
    /* As on Windows: the characters without the NUL, or the room needed with it. */
    if ((DWORD)length > nSize || !lpBuffer)
        return (DWORD)length;
    for (int i = 0; i < length; i++)
        lpBuffer[i] = wide[(size_t)i];
    return (DWORD)length - 1;
}

/* Read once per thread, as Windows keeps it in the thread's own block. */
DWORD WINAPI GetCurrentThreadId(void)
{
    static thread_local DWORD id = (DWORD)syscall(SYS_gettid);
    return id;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    /* 100-ns units since 1601-01-01. */
    const uint64_t kUnixEpoch = 116444736000000000ull;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t t = kUnixEpoch + (uint64_t)now.tv_sec * 10000000u + (uint64_t)now.tv_nsec / 100u;
    lpSystemTimeAsFileTime->dwLowDateTime = (DWORD)t;
    lpSystemTimeAsFileTime->dwHighDateTime = (DWORD)(t >> 32);
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    lpPerformanceCount->QuadPart = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency)
{
    lpFrequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE *phModule)
{
    if (phModule)
        *phModule = nullptr;
    return TRUE;
}

/* No debugger listens. */
void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {}

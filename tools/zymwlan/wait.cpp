/* Waiting for callbacks, with a timeout, Ctrl-C and progress ticks. */
#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

// The caller must hold the lock; done runs under it, and it is held again on return. Since done is
// tested first, a result that arrives together with the deadline or an interrupt still counts as
// Done. A timeout of zero or less means no limit.
WaitEnd WaitFor(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                double timeoutSeconds, const std::function<bool()> &done,
                const std::function<void(double)> &tick)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        if (done())
            return WaitEnd::Done;
        if (Interrupted())
            return WaitEnd::Interrupted;
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (timeoutSeconds > 0 && elapsed >= timeoutSeconds)
            return WaitEnd::TimedOut;
        if (tick) {
            // Unlocked so that a slow tick does not hold up callbacks that need the mutex.
            lock.unlock();
            tick(elapsed);
            lock.lock();
        }
        // The short limit lets the loop notice an interrupt, the deadline or a wake-up missed
        // during tick within about 100 ms.
        wake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

bool StderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

std::string ClockTime()
{
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Taken from the same instant as the seconds.
    long millis = (long)(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local = {};
#ifdef _WIN32
    // The two platforms take these arguments in opposite order.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min,
                  local.tm_sec, millis);
    return text;
}

}  // namespace cli

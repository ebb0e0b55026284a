/* Waiting for callbacks, with a timeout, Ctrl-C and progress ticks. */
#include "terminal/wait.h"

#include <chrono>

#include "terminal/signals.h"

namespace cli {

// The caller must hold `lock` on entry and holds it again on every return. Completion is tested
// first, so work that is done counts as Done even if an interrupt or the timeout came at the same
// moment.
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
            // The lock is released so that callbacks can make progress while output is written.
            lock.unlock();
            tick(elapsed);
            lock.lock();
        }
        // The 100 ms limit lets an interrupt or timeout be noticed without a notification, and
        // covers one that arrived during the tick.
        wake.wait_for(lock, std::chrono::milliseconds(100));
    }
}

}  // namespace cli

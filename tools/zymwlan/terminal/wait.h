/* Waiting for callbacks, with a timeout, Ctrl-C and progress ticks. */
#ifndef ZYMWLAN_WAIT_H
#define ZYMWLAN_WAIT_H

#include <condition_variable>
#include <functional>
#include <mutex>

namespace cli {

/* Waits until done() holds (checked with `lock` held), the timeout runs out
 * (0: no timeout) or Ctrl-C is pressed.  tick(elapsedSeconds) runs about ten
 * times a second, without the lock, for progress output. */
enum class WaitEnd {
    Done,
    TimedOut,
    Interrupted
};
WaitEnd WaitFor(std::unique_lock<std::mutex> &lock, std::condition_variable &wake,
                double timeoutSeconds, const std::function<bool()> &done,
                const std::function<void(double)> &tick = {});

}  // namespace cli

#endif

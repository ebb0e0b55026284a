#include "session/background.h"

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

#include "terminal/signals.h"
#include "terminal/wait.h"

namespace cli {

namespace {

/* The driver still reports the end of a cancelled discovery. */
const double kCancelGraceSeconds = 5;

struct Background {
    std::mutex mutex;
    std::condition_variable wake;
    bool running = false;
    unsigned generation = 0; /* of the discovery the timer waits for */
    ZymWlanHandle *handle = nullptr;
    std::thread timer;
};

Background g_background;

/* The timer of one discovery: cancels it when its time runs out while it
 * is still the one running. */
void RunTimer(unsigned generation, double seconds)
{
    std::unique_lock<std::mutex> lock(g_background.mutex);
    auto over = [generation] {
        return !g_background.running || g_background.generation != generation;
    };
    if (g_background.wake.wait_for(lock, std::chrono::duration<double>(seconds), over))
        return;
    ZymWlanHandle *handle = g_background.handle;
    lock.unlock();
    ZymWlanDiscoverDevicesCancel(handle);
}

}  // namespace

void StopBackgroundTimer()
{
    {
        std::lock_guard<std::mutex> lock(g_background.mutex);
        g_background.running = false;
        g_background.generation++;
        g_background.wake.notify_all();
    }
    if (g_background.timer.joinable())
        g_background.timer.join();
}

bool BackgroundStarted(ZymWlanHandle *handle, double timeoutSeconds)
{
    {
        std::lock_guard<std::mutex> lock(g_background.mutex);
        if (g_background.running)
            return false;
    }
    StopBackgroundTimer();
    std::lock_guard<std::mutex> lock(g_background.mutex);
    g_background.running = true;
    g_background.handle = handle;
    if (timeoutSeconds > 0)
        g_background.timer = std::thread(RunTimer, g_background.generation, timeoutSeconds);
    return true;
}

void BackgroundEnded()
{
    std::lock_guard<std::mutex> lock(g_background.mutex);
    g_background.running = false;
    g_background.wake.notify_all();
}

bool FinishBackground()
{
    std::unique_lock<std::mutex> lock(g_background.mutex);
    if (!g_background.running) {
        lock.unlock();
        StopBackgroundTimer();
        return false;
    }
    std::cerr << "zymwlan: waiting for the discovery started in the background to end "
                 "(Ctrl-C cancels it)\n";
    auto ended = [] { return !g_background.running; };
    InstallInterruptHandler();
    if (WaitFor(lock, g_background.wake, 0, ended) != WaitEnd::Done) {
        ZymWlanHandle *handle = g_background.handle;
        lock.unlock();
        ZymWlanDiscoverDevicesCancel(handle);
        lock.lock();
        g_background.wake.wait_for(lock, std::chrono::duration<double>(kCancelGraceSeconds), ended);
    }
    lock.unlock();
    StopBackgroundTimer();
    return true;
}

}  // namespace cli

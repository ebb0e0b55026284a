/* Waiting for the application, and the clock control's requests. */
#include "world/clock_control.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "driver/driver.h"
#include "notify/notify.h"
#include "world/world.h"
#include "zymsim.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zymsim {

namespace {

// Polls the simulator's state until a condition holds, and answers requests from a control channel
// that move the manual clock or wait. Answer is the handler given to the channel: it has
// WaitProblem check a wait before WaitFor runs it, and WaitFor looks at the state through Reached.
// Results go back as Windows error numbers, with 0 for success.
const uint32_t kInvalidFunction = 1;   /* ERROR_INVALID_FUNCTION */
const uint32_t kInvalidParameter = 87; /* ERROR_INVALID_PARAMETER */
const uint32_t kTimeout = 1460;        /* ERROR_TIMEOUT */
const uint32_t kInvalidState = 5023;   /* ERROR_INVALID_STATE */
const int kExitBadVariable = 4;

/* Whether the application has done what `what` names. */
bool Reached(uint32_t what, uint32_t value)
{
    switch (what) {
    case ZYMSIM_WAIT_CLIENT_OPEN:
        // A value of 0 counts as 1, so both wait for the first client, while 3 waits for three.
        return OpenClientCount() >= (value ? value : 1);
    case ZYMSIM_WAIT_REGISTERED:
        return RegisteredClientCount(WLAN_NOTIFICATION_SOURCE_IHV) >= (value ? value : 1);
    case ZYMSIM_WAIT_EVENT_BIT: {
        // Held for one look only; between WaitFor's polls the lock is free, so that the state
        // waited for can change.
        WorldLock world;
        return EventEnabled(world->driver, value);
    }
    case ZYMSIM_WAIT_DISCOVERY: {
        WorldLock world;
        return world->driver.discovery.running;
    }
    }
    return false;
}

uint32_t Answer(const ControlRequest &request)
{
    switch (request[0]) {
    case ZYMSIM_CLOCK_CONTROL_ADVANCE:
        return AdvanceClock(request[1]) ? 0 : kInvalidState;
    case ZYMSIM_CLOCK_CONTROL_WAIT:
        // WaitFor does not check its arguments: an unknown condition would poll until the deadline
        // and come back as a timeout.
        if (!WaitProblem(request[1], request[2]).empty())
            return kInvalidParameter;
        return WaitFor(request[1], request[2], request[3]) ? 0 : kTimeout;
    }
    return kInvalidFunction;
}

/* The channel's name after the prefix: ZYMSIM_CLOCK_CONTROL's, else the
 * process id. */
std::string ChannelId()
{
    const char *given = std::getenv("ZYMSIM_CLOCK_CONTROL");
    if (!given || !*given) {
#ifdef _WIN32
        return std::to_string(GetCurrentProcessId());
#else
        return std::to_string(getpid());
#endif
    }
    if (!zymsim_clock_control_name_valid(given)) {
        std::fprintf(stderr,
                     "zymsim: ZYMSIM_CLOCK_CONTROL=%s: a name is 1 to %u letters, digits, "
                     "'.', '_' or '-'\n",
                     given, ZYMSIM_CLOCK_CONTROL_NAME_MAX);
        std::fflush(stderr);
        std::_Exit(kExitBadVariable);
    }
    return given;
}

void Open()
{
    std::string id = ChannelId();
    uint32_t error = 0;
    // A failure is only reported and the process runs on; as Open returns normally, call_once does
    // not try again.
    if (!OpenControlChannel(ZYMSIM_CLOCK_CONTROL_PREFIX + id, Answer, error)) {
        std::fprintf(stderr, "zymsim: the clock control %s cannot be opened (Windows error %u%s)\n",
                     id.c_str(), (unsigned)error, error == 183 ? ": another process has it" : "");
        std::fflush(stderr);
    }
}

}  // namespace

std::string WaitProblem(uint32_t what, uint32_t value)
{
    if (what < ZYMSIM_WAIT_CLIENT_OPEN || what > ZYMSIM_WAIT_DISCOVERY)
        return "unknown condition " + std::to_string(what);
    if (what == ZYMSIM_WAIT_EVENT_BIT && value >= 128)
        return "no event " + std::to_string(value) + " (the event mask has bits 0 to 127)";
    return "";
}

bool WaitFor(uint32_t what, uint32_t value, uint32_t timeoutMs)
{
    /* The wall clock bounds the wait, whichever clock the simulator runs. */
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the deadline, so a timeout of 0 still looks once and can succeed.
        if (Reached(what, value))
            return true;
        if (std::chrono::steady_clock::now() >= deadline || ServiceStopped())
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void ServeClockControl()
{
    static std::once_flag opened;
    // Tested outside call_once, so that a call made off the manual clock does not use up the one
    // opening.
    if (ManualClock())
        std::call_once(opened, Open);
}

}  // namespace zymsim

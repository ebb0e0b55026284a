/* A program that ends in one of the ways an application may end while the
 * library and the simulated service are busy.  Each way is its own process
 * (tests/exit/CMakeLists.txt); the exit code says whether it ended cleanly.
 *
 *   test_exit no-deinit | during-discovery | exit-in-callback |
 *             queue-at-exit | --list
 *
 * Exit status: 0 ended as asked, 2 usage, 3 a call failed, 4 the callback
 * never came, 5 a frame queued by a static destructor reached the callback
 * after main returned. */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "zymsim.h"
#include "zymwlanapi.h"

namespace {

const char *const kModes[] = {"no-deinit", "during-discovery", "exit-in-callback", "queue-at-exit"};
const uint8_t kPeer[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

std::atomic<bool> g_mainReturned{false};

/* Made before main, so destroyed after everything main set up: a frame it
 * queues then must find the service stopped, not start it again. */
struct QueueAtTeardown {
    bool armed = false;
    ~QueueAtTeardown()
    {
        if (!armed)
            return;
        zymsim_send_peer_frame(kPeer, 0);
        zymsim_drain();
    }
} g_queueAtTeardown;

void ZYMWLAN_CALL IgnoreCompletion(void *, const ZymWlanDiscoverCompletion *) {}

void ZYMWLAN_CALL ExitInCompletion(void *, const ZymWlanDiscoverCompletion *)
{
    std::exit(0);
}

void ZYMWLAN_CALL IgnoreFrame(void *, const ZymWlanFrameRxInfo *) {}

void ZYMWLAN_CALL FrameAfterMain(void *, const ZymWlanFrameRxInfo *)
{
    if (g_mainReturned)
        std::_Exit(5);
}

ZymWlanHandle *Open()
{
    zymsim_reset(); /* opts in to the simulated adapter */
    ZymWlanHandle *handle = nullptr;
    if (ZymWlanInitialize(1, nullptr) != ZymWlanSuccess ||
        ZymWlanOpen(ZYMWLAN_TEXT("{6B29FC40-CA47-1067-B31D-00DD010662DA}"), &handle) !=
            ZymWlanSuccess)
        return nullptr;
    return handle;
}

bool Discover(ZymWlanHandle *handle, ZymWlanDiscoverCallback callback)
{
    ZymWlanDiscoverParams params = {};
    params.size = sizeof params;
    params.discoveryCallback = callback;
    return ZymWlanDiscoverDevices(handle, &params) == ZymWlanSuccess;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const char *mode : kModes)
            std::printf("%s\n", mode);
        return 0;
    }
    if (argc != 2)
        return 2;
    const char *mode = argv[1];
    ZymWlanHandle *handle = Open();
    if (!handle)
        return 3;
    if (std::strcmp(mode, "no-deinit") == 0)
        return RegisterForFrameRxNotifications(handle, IgnoreFrame, nullptr) == ZymWlanSuccess ? 0
                                                                                               : 3;
    if (std::strcmp(mode, "during-discovery") == 0)
        return Discover(handle, IgnoreCompletion) ? 0 : 3;
    if (std::strcmp(mode, "exit-in-callback") == 0) {
        if (!Discover(handle, ExitInCompletion))
            return 3;
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 4;
    }
    if (std::strcmp(mode, "queue-at-exit") == 0) {
        if (RegisterForFrameRxNotifications(handle, FrameAfterMain, nullptr) != ZymWlanSuccess ||
            zymsim_send_peer_frame(kPeer, 0) != 1)
            return 3;
        zymsim_drain();
        g_queueAtTeardown.armed = true;
        g_mainReturned = true;
        return 0;
    }
    return 2;
}

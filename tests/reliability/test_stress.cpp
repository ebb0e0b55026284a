/* Several application threads on one handle, within the threading rules,
 * while the simulated driver sends frames and completes discoveries as fast
 * as they are taken, and the callbacks call back into the library.  Bounded
 * in count and time; every discovery that started must complete exactly
 * once. */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "zymtest.h"

using namespace zymtest;

namespace {

const int kDiscoveries = 1000; /* starts at most */
const int kIterations = 2000;  /* per application thread */
const auto kTimeLimit = std::chrono::seconds(10);
const uint8_t kFramePeer[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01};

// State shared by the application threads, the driver, the watchdog and the callbacks, hence the
// atomics. The slot at index i counts the completions of the i-th successful start.
struct Stress {
    ZymWlanHandle *handle = nullptr;
    std::atomic<bool> stop{false};
    std::mutex startLock; /* a slot per start, taken by one thread at a time */
    std::atomic<int> starts{0};
    std::unique_ptr<std::atomic<int>[]> completions { new std::atomic<int>[ kDiscoveries ] };
    std::atomic<uint64_t> frames{0};
    std::atomic<uint64_t> framesSent{0};
    std::atomic<uint64_t> operations{0};
    std::atomic<uint64_t> failures{0};
};

// A discovery's context is its completion slot, so OnDiscovery reaches the rest of the state
// through this.
Stress *g_stress;

void ZYMWLAN_CALL OnFrame(void *context, const ZymWlanFrameRxInfo *info)
{
    Stress *s = (Stress *)context;
    // The incremented value is unique to this call, so exactly one call in 64 registers again
    // below.
    uint64_t n = ++s->frames;
    if (!info->valid || info->frameKind != 16)
        s->failures++;
    /* Back into the library on the notification thread, under its lock. */
    if (n % 64 == 0 && RegisterForFrameRxNotifications(s->handle, OnFrame, s) != ZymWlanSuccess)
        s->failures++;
}

// Runs once per started discovery, with that start's slot as context. It counts the completion,
// walks the device list if there is one, and then tries to start another discovery from inside the
// callback.
void ZYMWLAN_CALL OnDiscovery(void *context, const ZymWlanDiscoverCompletion *completion)
{
    std::atomic<int> *slot = (std::atomic<int> *)context;
    (*slot)++;
    Stress *s = g_stress;
    if (completion->status != ZymWlanSuccess && completion->status != ZymWlanCancelled)
        s->failures++;
    if (completion->deviceList) {
        ZymWlanDiscoveredDevice entry = {sizeof entry};
        for (uint32_t i = 0;
             ZymWlanDiscoveredDeviceListEnum(completion->deviceList, &entry, i) == ZymWlanSuccess;
             i++) {
        }
    }
    ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery, slot, 0};
    // A start from here must be refused. One that went through would complete into the same slot
    // and make its count 2.
    if (ZymWlanDiscoverDevices(s->handle, &params) != ZymWlanInvalidState)
        s->failures++;
}

void Discoverer(Stress *s)
{
    for (int i = 0; i < kIterations && !s->stop; i++) {
        // Choosing the slot, starting and counting the start form one step. Without the lock both
        // threads could read starts as 7 and hand out slot 7.
        std::unique_lock<std::mutex> lock(s->startLock);
        int slot = s->starts.load();
        if (slot < kDiscoveries) {
            ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery,
                                            &s->completions[slot], (uint32_t)i};
            // ZymWlanInvalidState means that a discovery is already running; starts stays as it
            // is, and the slot is used for a later attempt.
            ZymWlanStatus status = ZymWlanDiscoverDevices(s->handle, &params);
            if (status == ZymWlanSuccess)
                s->starts++;
            else if (status != ZymWlanInvalidState)
                s->failures++;
        }
        lock.unlock();
        // Every third round cancels outside the lock, so it may hit the other thread's discovery,
        // or none at all, which ZymWlanInvalidState reports.
        if (i % 3 == 0) {
            ZymWlanStatus status = ZymWlanDiscoverDevicesCancel(s->handle);
            if (status != ZymWlanSuccess && status != ZymWlanInvalidState)
                s->failures++;
        }
        s->operations++;
    }
}

void Lister(Stress *s)
{
    for (int i = 0; i < kIterations && !s->stop; i++) {
        ZymWlanDiscoveredDeviceList *list = nullptr;
        if (ZymWlanCreateDiscoveredDeviceList(s->handle, 0, &list) != ZymWlanSuccess) {
            s->failures++;
            continue;
        }
        ZymWlanDiscoveredDevice entry = {sizeof entry};
        // Walks the list until the first index past its end; the entries themselves do not matter
        // here.
        for (uint32_t k = 0; ZymWlanDiscoveredDeviceListEnum(list, &entry, k) == ZymWlanSuccess;
             k++) {
        }
        ZymWlanDestroyDiscoveredDeviceList(list);
        s->operations++;
    }
}

void Registrar(Stress *s)
{
    for (int i = 0; i < kIterations && !s->stop; i++) {
        // Rounds 0, 1 and 2 of each four register the callback and round 3 removes it. Frames that
        // arrive in between reach no callback, so fewer may be counted than were sent.
        ZymWlanFrameRxCallback callback = i % 4 == 3 ? nullptr : OnFrame;
        if (RegisterForFrameRxNotifications(s->handle, callback, s) != ZymWlanSuccess)
            s->failures++;
        ZymWlanHandleInfoRecord info = {sizeof info};
        if (ZymWlanHandleInfo(s->handle, &info) != ZymWlanSuccess)
            s->failures++;
        s->operations++;
    }
}

/* The driver: frames and completions as fast as the notification thread
 * takes them. */
void Driver(Stress *s)
{
    while (!s->stop) {
        if (zymsim_discovery_running())
            zymsim_complete_discovery(nullptr, 0);
        // Keeps fewer than 64 frames outstanding. The difference is taken as signed because the
        // delivered count may be the larger: 10 - 12 gives -2 and sending goes on, where an
        // unsigned result would be huge and block it.
        if ((int64_t)(s->framesSent - zymsim_notifications_delivered()) < 64 &&
            zymsim_send_peer_frame(kFramePeer, 0) == 1)
            s->framesSent++;
        else
            std::this_thread::yield();
    }
}

TEST(StressTest, ThreadsOnOneHandleWithTheDriverAtFullRate)
{
    zymsim_reset();
    // Leaves the Driver thread as the source of frames, so that framesSent accounts for them.
    zymsim_set_periodic_frames(0);
    ASSERT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    Stress s;
    g_stress = &s;
    // The array's atomics are not given a value when allocated, so each is set before a thread can
    // use it.
    for (int i = 0; i < kDiscoveries; i++)
        s.completions[i] = 0;
    String16 guid = AdapterGuid();
    ASSERT_EQ(ZymWlanOpen(guid.c_str(), &s.handle), ZymWlanSuccess);
    ASSERT_EQ(RegisterForFrameRxNotifications(s.handle, OnFrame, &s), ZymWlanSuccess);

    auto started = std::chrono::steady_clock::now();
    std::thread driver(Driver, &s);
    std::vector<std::thread> threads;
    threads.emplace_back(Discoverer, &s);
    threads.emplace_back(Discoverer, &s);
    threads.emplace_back(Lister, &s);
    threads.emplace_back(Lister, &s);
    threads.emplace_back(Registrar, &s);
    // Sets stop after ten seconds, and polls so that it also ends soon after the threads finish
    // early.
    std::thread watchdog([&] {
        while (!s.stop && std::chrono::steady_clock::now() - started < kTimeLimit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s.stop = true;
    });
    // The application threads end first, while the driver still completes their discoveries; only
    // then are the watchdog and the driver told to stop.
    for (std::thread &t : threads)
        t.join();
    s.stop = true;
    watchdog.join();
    driver.join();

    /* A discovery still pending completes now. */
    zymsim_drain();
    // With the driver gone nobody else completes the last discovery. The drain after this lets its
    // callback run before the slots are read.
    zymsim_complete_discovery(nullptr, 0);
    zymsim_drain();
    // Ends the frame callbacks, whose context is the local s.
    ASSERT_EQ(RegisterForFrameRxNotifications(s.handle, nullptr, nullptr), ZymWlanSuccess);

    int starts = s.starts;
    for (int i = 0; i < starts; i++)
        EXPECT_EQ(s.completions[i], 1) << "discovery " << i;
    // Slots past the last start must be untouched, which shows that no completion went to a wrong
    // slot.
    for (int i = starts; i < kDiscoveries; i++)
        EXPECT_EQ(s.completions[i], 0) << "discovery " << i;
    EXPECT_EQ(s.failures, 0u);
    // Without at least one start the loops above would check nothing.
    EXPECT_GT(starts, 0);
    std::printf("stress: %llu operations, %d discoveries completed once each, %llu frames "
                "delivered of %llu sent\n",
                (unsigned long long)s.operations, starts, (unsigned long long)s.frames,
                (unsigned long long)s.framesSent);

    EXPECT_EQ(ZymWlanClose(s.handle), ZymWlanSuccess);
    ZymWlanDeinitialize();
    zymsim_drain();
    EXPECT_HEAP_OUTSTANDING(0);
    EXPECT_EQ(zymsim_wlan_outstanding(), 0u);
}

/* A handle opened and closed over and over while another thread keeps
 * notifications coming: each one may find the context being attached, and
 * must see either no handler or a handler with its owner. */
TEST(StressTest, OpenAndCloseWhileNotificationsArrive)
{
    zymsim_reset();
    zymsim_set_periodic_frames(0);
    ASSERT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    std::atomic<bool> stop{false};
    // Built before the injector thread starts and only read by it, so it needs no lock.
    Bytes frame = EventNotification(72, Bytes(60, 0xAB), kFramePeer);
    std::thread injector([&] {
        while (!stop) {
            zymsim_inject_notification(0x40, 0, nullptr, frame.data(), (uint32_t)frame.size());
            std::this_thread::yield();
        }
    });
    String16 guid = AdapterGuid();
    auto started = std::chrono::steady_clock::now();
    int cycles = 0;
    // Ends after 500 cycles or ten seconds, whichever comes first.
    for (; cycles < 500 && std::chrono::steady_clock::now() - started < kTimeLimit; cycles++) {
        ZymWlanHandle *handle = nullptr;
        ASSERT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
        ASSERT_EQ(ZymWlanClose(handle), ZymWlanSuccess);
    }
    stop = true;
    // Joined before the library is shut down, so that no notification is injected during or after
    // that.
    injector.join();
    ZymWlanDeinitialize();
    zymsim_drain();
    std::printf("stress: %d opens and closes under notifications\n", cycles);
    EXPECT_HEAP_OUTSTANDING(0);
}

}  // namespace

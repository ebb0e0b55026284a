/* Application threads replace the frame callback and its context while the
 * notification thread delivers frames: each delivery must see a callback
 * with its own context.  Bounded by counts, and by a deadline that only a
 * very slow machine reaches. */
#include <atomic>
#include <chrono>
#include <thread>

#include "frame_capture.h"

using namespace zymtest;

namespace {

// Up to 450 registrations, 150 from each of three threads, compete with 3000 frames; reaching the
// deadline ends either loop early.
constexpr int kCallbacks = 4;
constexpr int kThreads = 3;
constexpr int kRegistrationsPerThread = 150;
constexpr int kFrames = 3000;
constexpr auto kDeadline = std::chrono::seconds(20);

struct Tag {
    int owner;
};
Tag g_tags[kCallbacks];
std::atomic<int> g_mismatches{0};
std::atomic<int> g_deliveries{0};

// Each instance accepts one context, the tag with its own index, so a callback paired with another
// registration's context counts as a mismatch. The counters are atomic because this runs on the
// notification thread.
template <int N>
void ZYMWLAN_CALL Tagged(void *context, const ZymWlanFrameRxInfo *info)
{
    const Tag *tag = static_cast<const Tag *>(context);
    if (tag != &g_tags[N] || tag->owner != N || info->valid != 1)
        g_mismatches++;
    g_deliveries++;
}

const ZymWlanFrameRxCallback kCallbackTable[kCallbacks] = {Tagged<0>, Tagged<1>, Tagged<2>,
                                                           Tagged<3>};

}  // namespace

TEST_F(EventTest, CallbackAndContextChangeTogether)
{
    // The owners are written before the first registration and do not change afterwards, so
    // callbacks can read them without a lock.
    for (int i = 0; i < kCallbacks; i++)
        g_tags[i].owner = i;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, kCallbackTable[0], &g_tags[0]),
              ZymWlanSuccess);

    std::atomic<int> failures{0};
    const auto stopAt = std::chrono::steady_clock::now() + kDeadline;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([this, t, stopAt, &failures] {
            for (int i = 0;
                 i < kRegistrationsPerThread && std::chrono::steady_clock::now() < stopAt; i++) {
                // The threads start one slot apart: at i = 0 they take 0, 1 and 2. Every seventh
                // registration, first at i = 6, removes the callback but still passes a tag.
                int n = (t + i) % kCallbacks;
                ZymWlanFrameRxCallback callback = (i % 7 == 6) ? nullptr : kCallbackTable[n];
                if (RegisterForFrameRxNotifications(handle, callback, &g_tags[n]) != ZymWlanSuccess)
                    failures++;
            }
        });
    }
    Bytes notification = EventNotification(72, Bytes(64, 0x5A));
    for (int i = 0; i < kFrames && std::chrono::steady_clock::now() < stopAt; i++)
        zymsim_inject_notification(0x40, 0, nullptr, notification.data(),
                                   (uint32_t)notification.size());
    // The workers hold a reference to failures, so they are joined before it goes out of scope;
    // the drain comes before the counters are read.
    for (std::thread &t : threads)
        t.join();
    zymsim_drain();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(g_mismatches.load(), 0);
    EXPECT_GT(g_deliveries.load(), 0);
}

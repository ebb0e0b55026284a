/*
 * Exercises FrameQueue, a queue of fixed capacity that hands received frames from one thread to
 * another. A producer calls Push, which copies the frame or refuses it when the queue is full; a
 * consumer calls Wait, reads the oldest frame through Front and releases it with Pop. The first
 * tests run both sides on one thread to check order, copying, drop counts and oversized frames,
 * and the last two use a second thread as producer.
 */
#include <gtest/gtest.h>

#include <thread>

#include "capture/frame_queue.h"

namespace {

using capture::CapturedFrame;
using capture::FrameQueue;

const uint8_t kPeer[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01};

/* A frame whose bytes all hold `fill`. */
struct TestFrame {
    // info points into this object's own bytes, so a TestFrame must outlive the use of its info
    // and should not be copied. A temporary passed to Push lives until that call is done, which is
    // enough.
    TestFrame(uint8_t fill, size_t size) : bytes(size, fill)
    {
        info = {kPeer, 1, 16, bytes.data(), (uint32_t)bytes.size()};
    }
    std::vector<uint8_t> bytes;
    ZymWlanFrameRxInfo info;
};

TEST(FrameQueue, KeepsOrderAndCopiesEveryFieldAcrossWrapAround)
{
    // Five rounds of two frames put ten frames through three slots, so the start moves round the
    // ring and both frames meet different slots.
    FrameQueue queue(3);
    for (uint8_t round = 0; round < 5; round++) {
        TestFrame a(round, 10), b(round + 100, 30);
        ASSERT_TRUE(queue.Push(a.info));
        ASSERT_TRUE(queue.Push(b.info));
        a.bytes.assign(a.bytes.size(), 0xEE); /* the queue holds its own copy */
        for (const TestFrame *want : {&a, &b}) {
            CapturedFrame *f = queue.Front();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->hasFrame);
            EXPECT_EQ(f->frameKind, 16u);
            EXPECT_EQ(0, memcmp(f->address, kPeer, 6));
            EXPECT_EQ(f->size(), want->bytes.size());
            EXPECT_EQ(f->data()[0], want == &a ? round : round + 100);
            queue.Pop();
        }
        EXPECT_EQ(queue.Front(), nullptr);
    }
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(FrameQueue, FullQueueDropsAndCountsExactlyThenTakesFramesAgain)
{
    FrameQueue queue(4);
    for (uint8_t i = 0; i < 4; i++)
        EXPECT_TRUE(queue.Push(TestFrame(i, 24).info));
    // Each refused Push counts as one drop and leaves the four waiting frames as they were.
    for (uint8_t i = 0; i < 7; i++)
        EXPECT_FALSE(queue.Push(TestFrame(10 + i, 24).info));
    EXPECT_EQ(queue.dropped(), 7u);
    // Removes frame 0 and so frees exactly one slot, which 99 takes.
    queue.Pop();
    EXPECT_TRUE(queue.Push(TestFrame(99, 24).info));
    std::vector<uint8_t> order;
    while (CapturedFrame *c = queue.Front()) {
        order.push_back(c->data()[0]);
        queue.Pop();
    }
    /* The dropped ones never took a slot. */
    EXPECT_EQ(order, (std::vector<uint8_t>{1, 2, 3, 99}));
}

TEST(FrameQueue, ReportWithoutFrameAndFrameLongerThanASlot)
{
    FrameQueue queue(2);
    // A null pointer with size 0 is a report without a frame; it still takes a slot.
    ZymWlanFrameRxInfo empty = {kPeer, 1, 16, nullptr, 0};
    TestFrame big(7, capture::kFrameSlotBytes + 5000);
    ASSERT_TRUE(queue.Push(empty));
    ASSERT_TRUE(queue.Push(big.info));
    EXPECT_FALSE(queue.Front()->hasFrame);
    EXPECT_EQ(queue.Front()->size(), 0u);
    queue.Pop();
    /* Cut to the slot, never allocated for: the callback stays allocation-free. */
    const CapturedFrame *f = queue.Front();
    // The two sizes differ for a cut frame: originalSize() keeps the full length, size() gives the
    // bytes held.
    EXPECT_EQ(f->originalSize(), big.bytes.size());
    EXPECT_EQ(
        std::vector<uint8_t>(f->data(), f->data() + f->size()),
        std::vector<uint8_t>(big.bytes.begin(), big.bytes.begin() + capture::kFrameSlotBytes));
    queue.Pop();
    TestFrame small(8, 30); /* the slot that held the long frame */
    // With two slots, this push reuses the first and the next one the second, so no length or data
    // of the long frame may show through.
    ASSERT_TRUE(queue.Push(small.info));
    queue.Pop();
    ASSERT_TRUE(queue.Push(small.info));
    f = queue.Front();
    EXPECT_EQ(std::vector<uint8_t>(f->data(), f->data() + f->size()), small.bytes);
}

TEST(FrameQueue, ConsumerThreadGetsEveryFrameOfAFastProducer)
{
    const int kFrames = 200000;
    FrameQueue queue(64);
    std::thread producer([&queue] {
        std::vector<uint8_t> bytes(40);
        for (int i = 0; i < kFrames; i++) {
            // The frame's index is its content, so the consumer can detect a lost, repeated or
            // reordered frame.
            memcpy(bytes.data(), &i, sizeof i);
            ZymWlanFrameRxInfo info = {kPeer, 1, 16, bytes.data(), (uint32_t)bytes.size()};
            // A full queue only delays the producer, which offers the same frame again. Refusals
            // are expected, so dropped() is not checked here.
            while (!queue.Push(info))
                std::this_thread::yield();
        }
    });
    int next = 0;
    while (next < kFrames) {
        if (!queue.Wait(std::chrono::seconds(10)))
            break;
        // Takes all that is waiting, since one wake-up may stand for several frames.
        while (CapturedFrame *f = queue.Front()) {
            int seen;
            memcpy(&seen, f->data(), sizeof seen);
            ASSERT_EQ(seen, next);
            queue.Pop();
            next++;
        }
    }
    producer.join();
    EXPECT_EQ(next, kFrames);
}

TEST(FrameQueue, WaitReturnsWhenAFrameComesAndTimesOutWithoutOne)
{
    FrameQueue queue(8);
    // Nothing has been pushed, so this can only end by its timeout.
    EXPECT_FALSE(queue.Wait(std::chrono::milliseconds(20)));
    std::thread later([&queue] {
        // The delay lets the main thread normally be inside Wait before the frame arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        TestFrame f(3, 24);
        queue.Push(f.info);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.Wait(std::chrono::seconds(30)));
    // The limit lies well below the 30 second timeout, so a Wait that noticed the frame only on
    // timing out would fail.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    later.join();
}

}  // namespace

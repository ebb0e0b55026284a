/* Received frames on their way from the frame callback to the tool's own
 * thread.  One producer (the callback: the library calls it with its lock
 * held, so never two at once) and one consumer.  The slots are made up front;
 * a frame that finds every slot taken is dropped and counted, so the callback
 * never waits and never allocates. */
#ifndef ZYMWLAN_FRAME_QUEUE_H
#define ZYMWLAN_FRAME_QUEUE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zymwlanapi.h"

namespace capture {

/* Room kept in each slot: the largest management frame (MMPDU of 2304
 * bytes plus header and FCS); a longer frame is cut to it. */
const size_t kFrameSlotBytes = 2346;

class CapturedFrame {
  public:
    /* platform::RawTicks() when the callback queued the frame; the consumer
     * turns it into unixNanos (TickClock), since reading the clock would cost
     * the callback more than the copy. */
    uint64_t ticks = 0;
    /* UTC, nanoseconds since 1970. */
    int64_t unixNanos = 0;
    uint8_t address[6] = {};
    uint32_t frameKind = 0;
    bool hasFrame = false; /* false: the event held no frame */

    const uint8_t *data() const
    {
        return room_.get();
    }
    size_t size() const
    {
        return size_;
    } /* bytes kept */
    size_t originalSize() const
    {
        return originalSize_;
    } /* the frame's length */

  private:
    friend class FrameQueue;
    std::unique_ptr<uint8_t[]> room_{new uint8_t[kFrameSlotBytes]};
    size_t size_ = 0;
    size_t originalSize_ = 0;
};

class FrameQueue {
  public:
    static constexpr size_t kDefaultCapacity = 4096;

    explicit FrameQueue(size_t capacity = kDefaultCapacity);
    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;

    /* Producer: copies the frame; false, and counted, when the queue is full. */
    bool Push(const ZymWlanFrameRxInfo &info);

    /* Consumer: the oldest frame, or nullptr when there is none.  It stays
     * valid until Pop(). */
    CapturedFrame *Front();
    void Pop();
    /* Waits until a frame is there or `timeout` has passed; true when one is. */
    bool Wait(std::chrono::milliseconds timeout);

    size_t capacity() const
    {
        return slots_.size();
    }
    uint64_t dropped() const
    {
        return dropped_.load(std::memory_order_relaxed);
    }

  private:
    bool Empty() const;
    __attribute__((noinline)) bool Drop();
    __attribute__((noinline)) void WakeConsumer();

    std::vector<CapturedFrame> slots_;
    /* Frames taken and frames put, counted from 0; and the slots they are at. */
    alignas(64) std::atomic<uint64_t> head_{0}; /* written by the consumer */
    size_t readSlot_ = 0;
    alignas(64) std::atomic<uint64_t> tail_{0}; /* written by the producer */
    size_t writeSlot_ = 0;
    uint64_t headSeen_ = 0; /* the producer's last look at head_ */
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> sleeping_{false}; /* the consumer waits on wake_ */
    std::mutex mutex_;
    std::condition_variable wake_;
};

/* The system clock now, for CapturedFrame::unixNanos. */
int64_t UnixNanosNow();

/* A frame callback for RegisterForFrameRxNotifications with a FrameQueue as
 * its context: copies the frame into the queue and returns. */
void ZYMWLAN_CALL QueueFrame(void *frameQueue, const ZymWlanFrameRxInfo *info);

}  // namespace capture

#endif

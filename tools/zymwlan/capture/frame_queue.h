/* Received frames on their way from the frame callback to the tool's own
 * thread.  One producer (the callback: the library calls it with its lock
 * held, so never two at once) and one consumer.  The slots are made up front;
 * a frame that finds every slot taken is dropped and counted, so the callback
 * never waits and never allocates for a frame of ordinary size. */
#ifndef ZYMWLAN_FRAME_QUEUE_H
#define ZYMWLAN_FRAME_QUEUE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "zymwlanapi.h"

namespace capture {

struct CapturedFrame {
    int64_t unixNanos = 0;  /* UTC time of receipt, nanoseconds since 1970 */
    uint8_t address[6] = {};
    uint32_t frameKind = 0;
    bool hasFrame = false;  /* false: the event held no frame */
    std::vector<uint8_t> bytes;
};

class FrameQueue {
  public:
    static constexpr size_t kDefaultCapacity = 4096;
    /* Room kept in each slot: the largest management frame (MMPDU of 2304
     * bytes plus header and FCS); a longer frame allocates. */
    static constexpr size_t kSlotBytes = 2346;

    explicit FrameQueue(size_t capacity = kDefaultCapacity);
    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;

    /* Producer: copies the frame; false, and counted, when the queue is full. */
    bool Push(const ZymWlanFrameRxInfo &info, int64_t unixNanos);

    /* Consumer: the oldest frame, or nullptr when there is none.  It stays
     * valid until Pop(). */
    CapturedFrame *Front();
    void Pop();
    /* Waits until a frame is there or `timeout` has passed; true when one is. */
    bool Wait(std::chrono::milliseconds timeout);

    size_t capacity() const { return slots_.size(); }
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    bool Empty() const;

    std::vector<CapturedFrame> slots_;
    alignas(64) std::atomic<uint64_t> head_{0};  /* next to read; written by the consumer */
    alignas(64) std::atomic<uint64_t> tail_{0};  /* next to write; written by the producer */
    std::atomic<uint64_t> dropped_{0};
    std::atomic<bool> sleeping_{false};          /* the consumer waits on wake_ */
    std::mutex mutex_;
    std::condition_variable wake_;
};

/* The system clock now, as FrameQueue::Push wants it. */
int64_t UnixNanosNow();

/* A frame callback for RegisterForFrameRxNotifications with a FrameQueue as
 * its context: stamps and copies the frame, and returns. */
void ZYMWLAN_CALL QueueFrame(void *frameQueue, const ZymWlanFrameRxInfo *info);

}  // namespace capture

#endif

#include "capture/frame_queue.h"

#include <algorithm>

namespace capture {

FrameQueue::FrameQueue(size_t capacity) : slots_(capacity ? capacity : 1)
{
    for (CapturedFrame &slot : slots_)
        slot.bytes.reserve(kSlotBytes);
}

bool FrameQueue::Push(const ZymWlanFrameRxInfo &info, int64_t unixNanos)
{
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == slots_.size()) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    CapturedFrame &slot = slots_[tail % slots_.size()];
    slot.unixNanos = unixNanos;
    std::copy(info.address, info.address + 6, slot.address);
    slot.frameKind = info.frameKind;
    slot.hasFrame = info.frame != nullptr;
    if (info.frame)
        slot.bytes.assign(info.frame, info.frame + info.frameLength);
    else
        slot.bytes.clear();
    /* Sequentially consistent, against Wait(): either the consumer sees the
     * new tail, or this load sees it asleep and wakes it. */
    tail_.store(tail + 1, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst)) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_one();
    }
    return true;
}

bool FrameQueue::Empty() const
{
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_seq_cst);
}

CapturedFrame *FrameQueue::Front()
{
    if (Empty())
        return nullptr;
    return &slots_[head_.load(std::memory_order_relaxed) % slots_.size()];
}

void FrameQueue::Pop()
{
    if (!Empty())
        head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool FrameQueue::Wait(std::chrono::milliseconds timeout)
{
    sleeping_.store(true, std::memory_order_seq_cst);
    bool ready = !Empty();
    if (!ready) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready = wake_.wait_for(lock, timeout, [this] { return !Empty(); });
    }
    sleeping_.store(false, std::memory_order_relaxed);
    return ready;
}

int64_t UnixNanosNow()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

void ZYMWLAN_CALL QueueFrame(void *frameQueue, const ZymWlanFrameRxInfo *info)
{
    static_cast<FrameQueue *>(frameQueue)->Push(*info, UnixNanosNow());
}

}  // namespace capture

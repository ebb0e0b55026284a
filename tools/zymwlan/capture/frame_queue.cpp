#include "capture/frame_queue.h"

#include <cstring>

#include "platform/tool_platform.h"

namespace capture {

FrameQueue::FrameQueue(size_t capacity) : slots_(capacity ? capacity : 1) {}

bool FrameQueue::Push(const ZymWlanFrameRxInfo &info)
{
    uint64_t tail = tail_.load(std::memory_order_relaxed);
    /* The consumer's position is read again only when the last one read
     * says the queue is full: its line then stays with the consumer. */
    if (tail - headSeen_ == slots_.size()) {
        headSeen_ = head_.load(std::memory_order_acquire);
        if (tail - headSeen_ == slots_.size())
            return Drop();
    }
    CapturedFrame &slot = slots_[writeSlot_];
    slot.ticks = platform::RawTicks();
    writeSlot_ = writeSlot_ + 1 == slots_.size() ? 0 : writeSlot_ + 1;
    std::memcpy(slot.address, info.address, sizeof slot.address);
    slot.frameKind = info.frameKind;
    slot.hasFrame = info.frame != nullptr;
    slot.originalSize_ = info.frame ? info.frameLength : 0;
    slot.size_ = slot.originalSize_ < kFrameSlotBytes ? slot.originalSize_ : kFrameSlotBytes;
    if (slot.size_)
        std::memcpy(slot.room_.get(), info.frame, slot.size_);
    /* Sequentially consistent, against Wait(): either the consumer sees the
     * new tail, or this load sees it asleep and wakes it. */
    tail_.store(tail + 1, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst))
        WakeConsumer();
    return true;
}

/* The rare paths, out of line so that the common one stays short. */
bool FrameQueue::Drop()
{
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void FrameQueue::WakeConsumer()
{
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_one();
}

bool FrameQueue::Empty() const
{
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_seq_cst);
}

CapturedFrame *FrameQueue::Front()
{
    if (Empty())
        return nullptr;
    return &slots_[readSlot_];
}

void FrameQueue::Pop()
{
    if (Empty())
        return;
    readSlot_ = readSlot_ + 1 == slots_.size() ? 0 : readSlot_ + 1;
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
    static_cast<FrameQueue *>(frameQueue)->Push(*info);
}

}  // namespace capture

#include "base/ledger.h"

#include "base/fault_point.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zymsim {

/* Uninitialised memory is filled with this, so that code relying on zeros it
 * did not ask for shows itself. */
static const int kFillPattern = 0xBE;

void *Ledger::Allocate(size_t size, bool zero)
{
    if (AllocationFails(allocator_)) {
        std::lock_guard<std::mutex> lock(mutex_);
        fired_ = true;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failCountdown_ != 0 && --failCountdown_ == 0) {
            fired_ = true;
            return nullptr;
        }
    }
    void *block = std::malloc(size ? size : 1);
    if (!block)
        return nullptr;
    std::memset(block, zero ? 0 : kFillPattern, size);
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_[block] = generation_;
    outstanding_++;
    total_++;
    return block;
}

void Ledger::Free(void *block)
{
    if (!block)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            std::fprintf(stderr, "zymsim: %s: free of %p, which was not allocated here\n", name_,
                         block);
            std::abort();
        }
        if (it->second == generation_)
            outstanding_--;
        // Erased before std::free, since another thread's Allocate may be given the same address
        // at once and record it.
        blocks_.erase(it);
    }
    std::free(block);
}

void Ledger::FailNth(uint32_t nth)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failCountdown_ = nth;
}

bool Ledger::FailureFired()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
}

void Ledger::ClearFired()
{
    std::lock_guard<std::mutex> lock(mutex_);
    fired_ = false;
}

void Ledger::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    generation_++;
    outstanding_ = 0;
    total_ = 0;
    failCountdown_ = 0;
    fired_ = false;
}

uint32_t Ledger::Outstanding()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outstanding_;
}

uint64_t Ledger::Total()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
}

/* Never destroyed: blocks may be freed by threads that outlive static
 * destruction. */
Ledger &HeapLedger()
{
    static Ledger *ledger = new Ledger("HeapAlloc", "HeapFree");
    return *ledger;
}

Ledger &WlanLedger()
{
    static Ledger *ledger = new Ledger("WlanAllocateMemory", "WlanFreeMemory");
    return *ledger;
}

#ifdef ZYMSIM_TESTKIT
void *KitHeapAllocZeroed(size_t size)
{
    return HeapLedger().Allocate(size, true);
}

void KitHeapFree(void *block)
{
    HeapLedger().Free(block);
}
#endif

}  // namespace zymsim

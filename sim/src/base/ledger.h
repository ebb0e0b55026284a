/*
 * Accounting of one allocator: the blocks handed out, the total number of
 * allocations, and an armed failure of the nth allocation (and the sweep's
 * fault point, base/fault_point.h).  Counts start
 * afresh at every reset; a block from before a reset may still be freed but
 * no longer counts as outstanding.
 */
#ifndef ZYMSIM_LEDGER_H
#define ZYMSIM_LEDGER_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace zymsim {

class Ledger {
  public:
    Ledger(const char *allocator, const char *name) : allocator_(allocator), name_(name) {}

    /* A block of `size` bytes, zero-filled or filled with a marker pattern;
     * null when the armed failure fires. */
    void *Allocate(size_t size, bool zero);
    /* Aborts on a block that this allocator did not hand out. */
    void Free(void *block);

    void FailNth(uint32_t nth);
    bool FailureFired();
    void ClearFired();
    void Reset();
    uint32_t Outstanding();
    uint64_t Total();

  private:
    const char *allocator_; /* the allocating function, for the fault log */
    const char *name_;      /* the freeing function */
    std::mutex mutex_;
    std::unordered_map<void *, uint64_t> blocks_; /* block -> generation */
    uint64_t generation_ = 0;
    uint32_t outstanding_ = 0;
    uint64_t total_ = 0;
    uint32_t failCountdown_ = 0;
    bool fired_ = false;
};

Ledger &HeapLedger();
Ledger &WlanLedger();

#ifdef ZYMSIM_TESTKIT
/* The test kit's library takes its heap blocks here (src/core/memory.h). */
void *KitHeapAllocZeroed(size_t size);
void KitHeapFree(void *block);
#endif

}  // namespace zymsim

#endif

/* Allocation-failure sweeps: the 1st, 2nd, ... heap allocation and,
 * separately, the 1st, 2nd, ... WLAN allocation of a call fail, one per
 * attempt, until the call runs without the failure firing. */
#ifndef ZYMTEST_SWEEP_H
#define ZYMTEST_SWEEP_H

#include <functional>
#include <string>
#include <vector>

#include "zymtest.h"

namespace zymtest {

enum : unsigned {
    kSweepHeap = 1u,
    kSweepWlan = 2u
};

struct SweepCase {
    std::string name;
    /* Each attempt starts a fresh world (reset, library initialised, a
     * handle open when openHandle) and must leave nothing at all behind.
     * Without: every attempt runs in the caller's world, on `handle`, and
     * must leave the outstanding counts as it found them. */
    bool freshWorld = true;
    bool openHandle = true;
    ZymWlanHandle *handle = nullptr;
    unsigned allocators = kSweepHeap | kSweepWlan;
    /* Runs before the failure is armed. */
    std::function<void(ZymWlanHandle *)> arrange = [](ZymWlanHandle *) {};
    /* The call under test; the failure fires inside it. */
    std::function<ZymWlanStatus(ZymWlanHandle *)> act;
    /* Runs after every attempt, with the failure disarmed and `failed` set
     * when it fired: the out pointers and state that a failure must leave. */
    std::function<void(ZymWlanHandle *, ZymWlanStatus, bool failed)> verify =
        [](ZymWlanHandle *, ZymWlanStatus, bool) {};
    /* Releases what a successful call made. */
    std::function<void(ZymWlanHandle *)> cleanup = [](ZymWlanHandle *) {};
    /* Statuses an attempt with a failed allocation may return. */
    std::vector<ZymWlanStatus> allowed;
};

struct SweepPoints {
    int heap = -1; /* -1 where not swept, or where the heap is not simulated */
    int wlan = -1;
};

/* A case whose attempts run in the caller's world, on `handle`. */
SweepCase InWorldCase(const std::string &name, ZymWlanHandle *handle,
                      unsigned allocators = kSweepHeap | kSweepWlan);

/* Every attempt whose failure fired must return an allowed status, and one
 * that fails must leave no block outstanding; after the cleanup nothing
 * that the attempt made may be. */
SweepPoints Sweep(const SweepCase &c);

}  // namespace zymtest

#endif

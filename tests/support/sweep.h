/* Allocation-failure sweeps over whole exports: the 1st, 2nd, ... heap
 * allocation and, separately, the 1st, 2nd, ... WLAN allocation of the call
 * fail, each in a fresh world, until the call runs without the failure
 * firing. */
#ifndef ZYMWLAN_RELIABILITY_SWEEP_H
#define ZYMWLAN_RELIABILITY_SWEEP_H

#include <functional>
#include <string>
#include <vector>

#include "zymtest.h"

namespace zymtest {

struct SweepCase {
    std::string name;
    /* Whether each attempt starts with a handle open on the adapter. */
    bool openHandle = true;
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
    int heap = 0;  /* -1 where the heap is not simulated */
    int wlan = 0;
};

/* Every attempt must return an allowed status, and one that fails must
 * leave no block outstanding; after the cleanup nothing at all may be. */
SweepPoints Sweep(const SweepCase &c);

}  // namespace zymtest

#endif

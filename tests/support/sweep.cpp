/*
 * Runs a call repeatedly, failing one allocation further on each attempt, until an attempt ends
 * without the failure firing. Sweep does this for the heap and the WLAN allocator separately
 * through Points, and Attempt does one round: set up, arrange, arm, act, disarm, verify, clean up.
 * Outstanding counts taken between these steps show what a failed call or the whole round left
 * behind.
 */
#include "sweep.h"

#include <algorithm>
#include <cstdio>

namespace zymtest {

// `nth` counts from 1; Attempt passes 0 to disarm.
static void Arm(bool wlan, uint32_t nth)
{
    if (wlan)
        zymsim_fail_wlan_alloc(nth);
    else
        zymsim_fail_heap_alloc(nth);
}

struct Counts {
    uint32_t heap, wlan;
};

static Counts Outstanding()
{
    return {zymsim_heap_outstanding(), zymsim_wlan_outstanding()};
}

static ZymWlanHandle *StartWorld(const SweepCase &c)
{
    // The caller's handle is passed through, and EndWorld leaves it open.
    if (!c.freshWorld)
        return c.handle;
    zymsim_reset();
    zymsim_set_periodic_frames(0);
    EXPECT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    ZymWlanHandle *handle = nullptr;
    if (c.openHandle) {
        String16 guid = AdapterGuid();
        EXPECT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
    }
    return handle;
}

static void EndWorld(const SweepCase &c, ZymWlanHandle *handle)
{
    if (!c.freshWorld)
        return;
    if (handle) {
        EXPECT_EQ(ZymWlanClose(handle), ZymWlanSuccess);
    }
    ZymWlanDeinitialize();
    zymsim_drain();
}

/* One attempt; true when the armed failure fired. */
static bool Attempt(const SweepCase &c, bool wlan, uint32_t nth)
{
    const char *kind = wlan ? "WLAN" : "heap";
    ZymWlanHandle *handle = StartWorld(c);
    Counts start = Outstanding();
    c.arrange(handle);
    // Taken after `arrange`, so its blocks do not count as left by the call; `start` was taken
    // before it.
    Counts before = Outstanding();

    Arm(wlan, nth);
    ZymWlanStatus status = c.act(handle);
    bool fired = zymsim_alloc_fault_fired() != 0;
    // If the call made fewer than `nth` allocations the failure is still armed, and would hit one
    // in `verify` or `cleanup`.
    Arm(wlan, 0);
    zymsim_drain();

    c.verify(handle, status, fired);
    if (fired) {
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), status), c.allowed.end())
            << c.name << ": " << kind << " allocation " << nth << " failing gave status " << status;
    }
    // A call may succeed in spite of a failed allocation and then owns blocks until `cleanup`, so
    // only failed calls are compared here.
    if (fired && status != ZymWlanSuccess) {
        Counts after = Outstanding();
        EXPECT_EQ(after.heap, before.heap) << c.name << ": " << kind << " allocation " << nth;
        EXPECT_EQ(after.wlan, before.wlan) << c.name << ": " << kind << " allocation " << nth;
    }
    c.cleanup(handle);
    zymsim_drain();
    EndWorld(c, handle);
    Counts end = Outstanding();
    Counts expected = c.freshWorld ? Counts{0, 0} : start;
    EXPECT_EQ(end.heap, expected.heap) << c.name << ": " << kind << " allocation " << nth;
    EXPECT_EQ(end.wlan, expected.wlan) << c.name << ": " << kind << " allocation " << nth;
    return fired;
}

static int Points(const SweepCase &c, bool wlan)
{
    // A call with three allocations fires at 1, 2 and 3 and not at 4, so the result is 3. The
    // limit ends a sweep whose failure keeps firing.
    for (uint32_t nth = 1; nth < 200; nth++) {
        if (!Attempt(c, wlan, nth))
            return (int)nth - 1;
        // HasFailure looks at the whole running test, so an earlier failure also ends the sweep
        // after its first fired attempt.
        if (::testing::Test::HasFailure())
            return -1;
    }
    ADD_FAILURE() << c.name << ": the sweep did not end";
    return -1;
}

SweepCase InWorldCase(const std::string &name, ZymWlanHandle *handle, unsigned allocators)
{
    SweepCase c;
    c.name = name;
    c.freshWorld = false;
    c.handle = handle;
    c.allocators = allocators;
    return c;
}

SweepPoints Sweep(const SweepCase &c)
{
    SweepPoints points;
    if ((c.allocators & kSweepHeap) && zymsim_heap_is_simulated())
        points.heap = Points(c, false);
    if (c.allocators & kSweepWlan)
        points.wlan = Points(c, true);
    std::printf("sweep %-40s heap %3d  WLAN %3d\n", c.name.c_str(), points.heap, points.wlan);
    return points;
}

}  // namespace zymtest

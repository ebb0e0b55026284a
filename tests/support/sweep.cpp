#include "sweep.h"

#include <algorithm>
#include <cstdio>

namespace zymtest {

static void Arm(bool wlan, uint32_t nth)
{
    if (wlan)
        zymsim_fail_wlan_alloc(nth);
    else
        zymsim_fail_heap_alloc(nth);
}

/* One attempt in a fresh world; true when the armed failure fired. */
static bool Attempt(const SweepCase &c, bool wlan, uint32_t nth)
{
    zymsim_reset();
    zymsim_set_periodic_frames(0);
    EXPECT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    ZymWlanHandle *handle = nullptr;
    if (c.openHandle) {
        String16 guid = AdapterGuid();
        EXPECT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
    }
    c.arrange(handle);
    uint32_t heapBefore = zymsim_heap_outstanding();
    uint32_t wlanBefore = zymsim_wlan_outstanding();

    Arm(wlan, nth);
    ZymWlanStatus status = c.act(handle);
    bool fired = zymsim_alloc_fault_fired() != 0;
    Arm(wlan, 0);
    zymsim_drain();

    const char *kind = wlan ? "WLAN" : "heap";
    c.verify(handle, status, fired);
    if (fired) {
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), status), c.allowed.end())
            << c.name << ": " << kind << " allocation " << nth << " failing gave status "
            << status;
    }
    if (fired && status != ZymWlanSuccess) {
        EXPECT_EQ(zymsim_heap_outstanding(), heapBefore)
            << c.name << ": " << kind << " allocation " << nth;
        EXPECT_EQ(zymsim_wlan_outstanding(), wlanBefore)
            << c.name << ": " << kind << " allocation " << nth;
    }
    c.cleanup(handle);
    if (handle) {
        EXPECT_EQ(ZymWlanClose(handle), ZymWlanSuccess);
    }
    ZymWlanDeinitialize();
    zymsim_drain();
    EXPECT_EQ(zymsim_heap_outstanding(), 0u) << c.name << ": " << kind << " allocation " << nth;
    EXPECT_EQ(zymsim_wlan_outstanding(), 0u) << c.name << ": " << kind << " allocation " << nth;
    return fired;
}

static int Points(const SweepCase &c, bool wlan)
{
    for (uint32_t nth = 1; nth < 200; nth++) {
        if (!Attempt(c, wlan, nth))
            return (int)nth - 1;
        if (::testing::Test::HasFailure())
            return -1;
    }
    ADD_FAILURE() << c.name << ": the sweep did not end";
    return -1;
}

SweepPoints Sweep(const SweepCase &c)
{
    SweepPoints points;
    points.heap = zymsim_heap_is_simulated() ? Points(c, false) : -1;
    points.wlan = Points(c, true);
    std::printf("sweep %-40s heap %3d  WLAN %3d\n", c.name.c_str(), points.heap, points.wlan);
    return points;
}

}  // namespace zymtest

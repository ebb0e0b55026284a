/* The allocation functions of zymsim.h: failures to arm, and what the
 * platform has handed out. */
#include "base/ledger.h"
#include "control/last_error.h"
#ifndef _WIN32
#include "kernel/kernel.h"
#endif
#include "notify/notify.h"
#include "world/opt_in.h"
#include "world/world.h"

using namespace zymsim;

/* Off Windows the simulator is the process heap; in the test kit the
 * library's blocks come from its ledger (src/core/memory.h); the project's
 * own Windows builds leave the heap to Windows. */
#if !defined(_WIN32) || defined(ZYMSIM_TESTKIT)
static const bool kHeapSimulated = true;
#else
static const bool kHeapSimulated = false;
#endif

int zymsim_heap_is_simulated(void)
{
    NoteControlCall();
    return kHeapSimulated;
}

/* One armed failure at a time is reported: arming either clears both flags. */
static void ClearAllocationFired()
{
    HeapLedger().ClearFired();
    WlanLedger().ClearFired();
}

int zymsim_fail_heap_alloc(uint32_t nth)
{
    NoteControlCall();
    if (nth && !kHeapSimulated) {
        SetLastErrorText("zymsim_fail_heap_alloc: the library's heap blocks are Windows' own "
                         "here, not the simulator's (zymsim_heap_is_simulated() is 0)");
        return -1;
    }
    if (nth)
        ClearAllocationFired();
    HeapLedger().FailNth(nth);
    return 0;
}

void zymsim_fail_wlan_alloc(uint32_t nth)
{
    NoteControlCall();
    if (nth)
        ClearAllocationFired();
    WlanLedger().FailNth(nth);
}

// Reading does not clear the flags; they stay set until a new failure is armed or the ledgers are
// reset.
int zymsim_alloc_fault_fired(void)
{
    NoteControlCall();
    return HeapLedger().FailureFired() || WlanLedger().FailureFired();
}

uint32_t zymsim_heap_outstanding(void)
{
    NoteControlCall();
    return HeapLedger().Outstanding();
}

// Counts successful allocations since the last reset, freed ones included. An injected failure
// returns before the ledger counts it.
uint64_t zymsim_heap_allocations(void)
{
    NoteControlCall();
    return HeapLedger().Total();
}

uint32_t zymsim_wlan_outstanding(void)
{
    NoteControlCall();
    return WlanLedger().Outstanding();
}

uint64_t zymsim_wlan_allocations(void)
{
    NoteControlCall();
    return WlanLedger().Total();
}

uint32_t zymsim_devinfo_outstanding(void)
{
    NoteControlCall();
    WorldLock world;
    uint32_t count = 0;
    for (const auto &entry : world->deviceInfoLists) {
        // Lists of an earlier generation may still be in the map, but belong to the time before a
        // reset and are left out.
        if (entry.second->generation == world->generation)
            count++;
    }
    return count;
}

uint32_t zymsim_wlan_clients_open(void)
{
    NoteControlCall();
    return OpenClientCount();
}

uint32_t zymsim_wlan_client_version(void)
{
    return LastClientVersion();
}

uint32_t zymsim_critical_sections(void)
{
    NoteControlCall();
#ifdef _WIN32
    return 0;
#else
    return CriticalSectionsLive();
#endif
}

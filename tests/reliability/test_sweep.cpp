/* Every export under allocation failure: each heap and each WLAN allocation
 * of each path fails in turn.  The figures are the allocation points of the
 * path (heap points are -1 where the heap is the real one). */
#include <atomic>

#include "retry_sweeps.h"
#include "sweep.h"

using namespace zymtest;

namespace {

// Runs library calls while allocations fail and checks the status, the outputs and the number of
// allocation points. Each test fills a SweepCase: `arrange` prepares a run, `act` makes the calls
// under test, `verify` looks at the status and outputs, and `cleanup` gives back what a successful
// run obtained. Sweep returns the counts, which are then compared with fixed figures, so a path
// that gains or loses an allocation shows up here. The lambdas capture nothing, so the steps share
// results through function statics or g_completions, and `arrange` or `act` must set these afresh
// for each run.
class SweepTest : public SimTest {};

// Copying the argument into p_ evaluates it once: `points` is a whole Sweep call, and a second
// mention in the macro would run the sweep again. The do/while makes the macro a single statement.
#define EXPECT_POINTS(points, heapPoints, wlanPoints) \
    do {                                              \
        SweepPoints p_ = (points);                    \
        if (zymsim_heap_is_simulated()) {             \
            EXPECT_EQ(p_.heap, heapPoints);           \
        }                                             \
        EXPECT_EQ(p_.wlan, wlanPoints);               \
    } while (0)

// Made-up non-null values, so that a failing call that writes null to its output is told apart
// from one that writes nothing. They must not be passed to the library as real objects.
ZymWlanHandle *const kUntouchedHandle = (ZymWlanHandle *)0x5A5A;
ZymWlanDiscoveredDeviceList *const kUntouchedList = (ZymWlanDiscoveredDeviceList *)0x5A5A;

TEST_F(SweepTest, InitializeAndDeinitialize)
{
    SweepCase c;
    c.name = "ZymWlanInitialize, ZymWlanDeinitialize";
    c.openHandle = false;
    c.act = [](ZymWlanHandle *) {
        uint32_t version = 0;
        ZymWlanStatus status = ZymWlanInitialize(1, &version);
        // The first failure is returned as it is; deinitialize follows only a successful
        // initialize, so the two stay paired in each run.
        return status != ZymWlanSuccess ? status : ZymWlanDeinitialize();
    };
    // With no allocation on the path there is nothing to fail, which is why this case names no
    // allowed failure status.
    EXPECT_POINTS(Sweep(c), 0, 0);
}

TEST_F(SweepTest, Open)
{
    static ZymWlanHandle *opened;
    SweepCase c;
    c.name = "ZymWlanOpen";
    c.openHandle = false;
    c.act = [](ZymWlanHandle *) {
        opened = kUntouchedHandle;
        String16 guid = AdapterGuid();
        return ZymWlanOpen(guid.c_str(), &opened);
    };
    // A failed open must leave the caller's variable as it was, not merely set it to null.
    c.verify = [](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(opened, kUntouchedHandle);
        }
    };
    c.cleanup = [](ZymWlanHandle *) {
        // Only a handle that the library wrote is closed; after a failed run `opened` still holds
        // the made-up value.
        if (opened != kUntouchedHandle)
            ZymWlanClose(opened);
    };
    c.allowed = {ZymWlanOutOfMemory};
    EXPECT_POINTS(Sweep(c), 2, 0);
}

TEST_F(SweepTest, Close)
{
    SweepCase c;
    c.name = "ZymWlanClose";
    static ZymWlanHandle *second;
    // `act` uses up the handle, so a new one is opened here for every run, outside the calls under
    // test.
    c.arrange = [](ZymWlanHandle *handle) {
        ZymWlanClose(handle);
        String16 guid = AdapterGuid();
        ASSERT_EQ(ZymWlanOpen(guid.c_str(), &second), ZymWlanSuccess);
    };
    c.openHandle = false;
    c.act = [](ZymWlanHandle *) { return ZymWlanClose(second); };
    EXPECT_POINTS(Sweep(c), 0, 0);
}

TEST_F(SweepTest, HandleInfo)
{
    static ZymWlanHandleInfoRecord info;
    SweepCase c;
    c.name = "ZymWlanHandleInfo";
    c.act = [](ZymWlanHandle *handle) {
        info = ZymWlanHandleInfoRecord();
        info.size = sizeof info;
        // The pattern shows whether the record was written: it must survive a failed call, while a
        // successful call replaces it.
        info.flags = 0xA5A5A5A5u;
        return ZymWlanHandleInfo(handle, &info);
    };
    c.verify = [](ZymWlanHandle *, ZymWlanStatus status, bool failed) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(info.flags, 0xA5A5A5A5u);
        } else if (failed) {
            EXPECT_EQ(info.flags, 0u) << "the p2p_dev read failed";
        }
    };
    c.allowed = {ZymWlanOutOfMemory, ZymWlanSuccess};
    EXPECT_POINTS(Sweep(c), 0, 2);
}

TEST_F(SweepTest, CreateDiscoveredDeviceList)
{
    static ZymWlanDiscoveredDeviceList *list;
    SweepCase c;
    c.name = "ZymWlanCreateDiscoveredDeviceList";
    c.act = [](ZymWlanHandle *handle) {
        list = kUntouchedList;
        return ZymWlanCreateDiscoveredDeviceList(handle, 0, &list);
    };
    c.verify = [](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(list, kUntouchedList);
        }
    };
    // The list is destroyed only if the call delivered one, and the destroy must itself succeed
    // even after a run with a failure.
    c.cleanup = [](ZymWlanHandle *) {
        if (list != kUntouchedList) {
            EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(list), ZymWlanSuccess);
        }
    };
    c.allowed = {ZymWlanOutOfMemory};
    EXPECT_POINTS(Sweep(c), 2, 3);
}

TEST_F(SweepTest, EnumerateAndDestroyDiscoveredDeviceList)
{
    static ZymWlanDiscoveredDeviceList *list;
    SweepCase c;
    c.name = "ZymWlanDiscoveredDeviceListEnum, Destroy";
    // `act` destroys the list, so each run needs its own; creating it here keeps its allocations
    // out of the expected counts of 0 and 0.
    c.arrange = [](ZymWlanHandle *handle) {
        ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    };
    c.act = [](ZymWlanHandle *) {
        ZymWlanDiscoveredDevice entry = {sizeof entry};
        uint32_t i = 0;
        // The index that ends the loop is the first one past the last entry.
        while (ZymWlanDiscoveredDeviceListEnum(list, &entry, i) == ZymWlanSuccess)
            i++;
        // Reading entry 0 again shows that the refused index before it did not spoil the list.
        EXPECT_EQ(ZymWlanDiscoveredDeviceListEnum(list, &entry, 0), ZymWlanSuccess);
        return ZymWlanDestroyDiscoveredDeviceList(list);
    };
    EXPECT_POINTS(Sweep(c), 0, 0);
}

/* Completions seen by the discovery callback of the sweeps. */
struct Completions {
    // Atomic because the callback may run on another thread than the test's.
    std::atomic<int> calls{0};
    std::atomic<bool> withList{false};
    std::atomic<ZymWlanStatus> status{0};
};
Completions g_completions;

void ZYMWLAN_CALL OnDiscovery(void *context, const ZymWlanDiscoverCompletion *completion)
{
    Completions *c = (Completions *)context;
    c->withList = completion->deviceList != nullptr;
    c->status = completion->status;
    // Counted last, so a reader that sees the new count also sees the list flag and status of that
    // completion.
    c->calls++;
}

ZymWlanStatus StartDiscovery(ZymWlanHandle *handle)
{
    // Only the count needs a reset, since the callback overwrites the other two fields. The
    // context is a global object, so it is still there when the callback comes after this function
    // has returned.
    g_completions.calls = 0;
    ZymWlanDiscoverParams params = {sizeof params, nullptr, OnDiscovery, &g_completions, 0};
    return ZymWlanDiscoverDevices(handle, &params);
}

/* Ends a discovery that the driver still runs and waits for its callback. */
void FinishDiscovery(ZymWlanHandle *)
{
    // The completion has to be issued before the drain, or the drain would have no callback to
    // wait for.
    zymsim_complete_discovery(nullptr, 0);
    zymsim_drain();
}

TEST_F(SweepTest, DiscoverDevices)
{
    SweepCase c;
    c.name = "ZymWlanDiscoverDevices";
    c.act = StartDiscovery;
    c.verify = [](ZymWlanHandle *handle, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            // Cancel serves as a probe of the handle's state: ZymWlanInvalidState means that no
            // discovery is running, so a failed start has left nothing half begun.
            EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanInvalidState)
                << "a failed start leaves the handle idle";
        }
    };
    c.cleanup = [](ZymWlanHandle *handle) {
        FinishDiscovery(handle);
        EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanInvalidState);
    };
    c.allowed = {ZymWlanOutOfMemory};
    EXPECT_POINTS(Sweep(c), 0, 4);
}

TEST_F(SweepTest, DiscoverDevicesCancel)
{
    SweepCase c;
    c.name = "ZymWlanDiscoverDevicesCancel";
    c.arrange = [](ZymWlanHandle *handle) { ASSERT_EQ(StartDiscovery(handle), ZymWlanSuccess); };
    c.act = [](ZymWlanHandle *handle) { return ZymWlanDiscoverDevicesCancel(handle); };
    c.cleanup = [](ZymWlanHandle *handle) {
        FinishDiscovery(handle);
        // Whether the cancel or FinishDiscovery ended the discovery, the callback must have come
        // exactly once; a second completion would make this 2.
        EXPECT_EQ(g_completions.calls, 1);
    };
    /* A cancel whose own request cannot be made is not reported. */
    c.allowed = {ZymWlanOutOfMemory, ZymWlanSuccess};
    /* The driver completes an accepted cancel 5 ms later; on a slow run the
     * completion's list allocation (its own case below) falls inside the
     * call. */
    SweepPoints points = Sweep(c);
    EXPECT_LE(points.heap, 1);
    EXPECT_EQ(points.wlan, 2);
}

TEST_F(SweepTest, DiscoveryCompletion)
{
    SweepCase c;
    c.name = "discovery completion";
    c.arrange = [](ZymWlanHandle *handle) { ASSERT_EQ(StartDiscovery(handle), ZymWlanSuccess); };
    c.act = [](ZymWlanHandle *handle) {
        // The drain inside FinishDiscovery makes the callback's status available before the next
        // line reads it.
        FinishDiscovery(handle);
        return (ZymWlanStatus)g_completions.status;
    };
    c.verify = [](ZymWlanHandle *, ZymWlanStatus, bool failed) {
        EXPECT_EQ(g_completions.calls, 1);
        // The single heap point is the list object. If it fails, the callback still comes with
        // ZymWlanSuccess, only without a list.
        EXPECT_EQ(g_completions.withList, !failed) << "no list object, still a callback";
    };
    c.allowed = {ZymWlanSuccess};
    EXPECT_POINTS(Sweep(c), 1, 0);
}

void ZYMWLAN_CALL OnFrame(void *, const ZymWlanFrameRxInfo *) {}

TEST_F(SweepTest, RegisterForFrameRxNotifications)
{
    SweepCase c;
    c.name = "RegisterForFrameRxNotifications";
    c.act = [](ZymWlanHandle *handle) {
        ZymWlanStatus status = RegisterForFrameRxNotifications(handle, OnFrame, nullptr);
        // The second call, with a null callback, removes the registration within the same run, so
        // the count of 2 covers both calls.
        if (status == ZymWlanSuccess)
            status = RegisterForFrameRxNotifications(handle, nullptr, nullptr);
        return status;
    };
    // Here a failed allocation surfaces as ZymWlanServiceError, not as ZymWlanOutOfMemory as in
    // the other cases.
    c.allowed = {ZymWlanServiceError};
    EXPECT_POINTS(Sweep(c), 0, 2);
}

}  // namespace

namespace {

const uint8_t kConnectedPeer[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

TEST_F(SweepTest, GetRssi)
{
    static int32_t rssi;
    SweepCase c;
    c.name = "ZymWlanGetRssi";
    c.act = [](ZymWlanHandle *handle) {
        // A value no real signal strength would have, so a write on a failed call is noticed.
        rssi = 12345;
        return ZymWlanGetRssi(handle, kConnectedPeer, &rssi);
    };
    c.verify = [](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(rssi, 12345);
        }
    };
    c.allowed = {ZymWlanOutOfMemory, ZymWlanUnavailable};
    EXPECT_POINTS(Sweep(c), 1, 2);
}

TEST_F(SweepTest, GetRssiOverALongAdapterList)
{
    SweepCase c;
    c.name = "ZymWlanGetRssi, adapter list read twice";
    // The padding lengthens the adapter list so that it is read twice: the heap points rise from 1
    // in the plain case to 2, while the WLAN points stay at 2.
    c.arrange = [](ZymWlanHandle *) { zymsim_set_adapter_list_padding(20000, 0); };
    c.act = [](ZymWlanHandle *handle) {
        int32_t rssi = 0;
        return ZymWlanGetRssi(handle, kConnectedPeer, &rssi);
    };
    c.allowed = {ZymWlanOutOfMemory, ZymWlanUnavailable};
    EXPECT_POINTS(Sweep(c), 2, 2);
}

/* The scenario's "ampdumac" of 0 selects the TID backend. */
TEST_F(SweepTest, RetryExportsWithTheTidBackend)
{
    // The backend is chosen once per process, so the figures of the AC backend, {1, 2, 1, 2},
    // cannot be checked in the same process as these.
    SweepRetryExports({2, 2, 2, 2});
}

}  // namespace

/*
 * Tests initialise, open, close and deinitialise through the public calls, while the simulator
 * counts heap blocks, WLAN clients and API calls. LifecycleTest::Open remembers each handle it
 * gets so that TearDown can close it; a test that closes such a handle itself must also take it
 * off the list, or it would be closed twice. Closing after deinitialise leaves a stale context
 * behind, and the later tests follow how another open or a repeated close removes it.
 */
#include "zymtest.h"
#include "sweep.h"

#include "platform.h"

using namespace zymtest;

extern "C" int zymwlan_header_c_status(void);

class LifecycleTest : public SimTest {
  protected:
    void TearDown() override
    {
        // A test may end deinitialised, and a close in that state would leave the context and
        // handle record allocated, so the library is initialised again before the handles are
        // closed.
        ZymWlanInitialize(1, nullptr);
        for (ZymWlanHandle *h : open)
            ZymWlanClose(h);
        ZymWlanDeinitialize();
        SimTest::TearDown();
    }
    // A refused open returns null and is not remembered, so tests that expect a failure can ignore
    // the result.
    ZymWlanHandle *Open(const String16 &guid, ZymWlanStatus expected = ZymWlanSuccess)
    {
        ZymWlanHandle *h = nullptr;
        EXPECT_EQ(ZymWlanOpen(guid.c_str(), &h), expected);
        if (h)
            open.push_back(h);
        return h;
    }
    std::vector<ZymWlanHandle *> open;
};

TEST(Header, UsableFromC)
{
    // The C function adds the record size, 264, to ZymWlanTidMismatch, 17. It returns -1 if its
    // text macro or status name check fails.
    EXPECT_EQ(zymwlan_header_c_status(), 264 + 17);
}

TEST_F(LifecycleTest, InitializeChecksTheVersion)
{
    // The 77 is a marker: a refused version must leave the output alone, and an accepted one
    // replaces it with 1.
    uint32_t version = 77;
    EXPECT_EQ(ZymWlanInitialize(2, &version), ZymWlanNotSupported);
    EXPECT_EQ(version, 77u);
    EXPECT_EQ(ZymWlanInitialize(1, &version), ZymWlanSuccess);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(ZymWlanInitialize(1, nullptr), ZymWlanSuccess);
    EXPECT_EQ(ZymWlanDeinitialize(), ZymWlanSuccess);
}

TEST_F(LifecycleTest, OpenRejectsBadArgumentsWithoutAllocating)
{
    ZymWlanInitialize(1, nullptr);
    // A marker that is never dereferenced; finding it unchanged at the end shows that a refused
    // open does not write the output.
    ZymWlanHandle *h = reinterpret_cast<ZymWlanHandle *>(0x1);
    String16 guid = AdapterGuid();
    EXPECT_EQ(ZymWlanOpen(nullptr, &h), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanOpen(guid.c_str(), nullptr), ZymWlanNullArgument);
    // The last two strings have 11 and 13 digits in their final group, one too few and one too
    // many.
    for (const char *bad : {"", "not a guid", "{6B29FC40-CA47-1067-B31D-00DD010662D}",
                            "{6B29FC40-CA47-1067-B31D-00DD010662DAA}"}) {
        EXPECT_EQ(ZymWlanOpen(Utf16(bad).c_str(), &h), ZymWlanInvalidParameter) << bad;
    }
    EXPECT_EQ(h, reinterpret_cast<ZymWlanHandle *>(0x1));
    EXPECT_EQ(zymsim_heap_allocations(), 0u);
}

TEST_F(LifecycleTest, AnyGuidOpensEvenWithoutAnInterface)
{
    ZymWlanInitialize(1, nullptr);
    EXPECT_NE(Open(Utf16("{00000000-0000-0000-0000-000000000000}")), nullptr);
}

/* The client is opened as a version 2 client (the simulator refuses a
 * reserved value or a missing negotiated-version output). */
TEST_F(LifecycleTest, OpenUsesAVersion2Client)
{
    ZymWlanInitialize(1, nullptr);
    uint32_t clients = zymsim_wlan_clients_open();
    ASSERT_NE(Open(AdapterGuid()), nullptr);
    EXPECT_EQ(zymsim_wlan_clients_open(), clients + 1);
    EXPECT_EQ(zymsim_wlan_client_version(), 2u);
}

TEST_F(LifecycleTest, OneHandlePerInterface)
{
    ZymWlanInitialize(1, nullptr);
    String16 guid = AdapterGuid();
    ZymWlanHandle *first = Open(guid);
    ASSERT_NE(first, nullptr);
    Open(guid, ZymWlanUnavailable);
    // Using the first handle shows that the refused open did not tear down the context it found.
    ZymWlanHandleInfoRecord info = {sizeof info};
    EXPECT_EQ(ZymWlanHandleInfo(first, &info), ZymWlanSuccess);
    EXPECT_EQ(zymsim_api_calls("WlanCloseHandle"), 0u) << "the context is still in use";

    EXPECT_EQ(ZymWlanClose(first), ZymWlanSuccess);
    open.clear();
    EXPECT_EQ(zymsim_api_calls("WlanCloseHandle"), 1u) << "the last close closes the client";
    EXPECT_NE(Open(guid), nullptr);
}

TEST_F(LifecycleTest, AnAttachedInterfaceIsUnavailableEvenAfterDeinitialise)
{
    ZymWlanInitialize(1, nullptr);
    String16 guid = AdapterGuid();
    ASSERT_NE(Open(guid), nullptr);
    ZymWlanDeinitialize();
    /* "Already attached" is checked before "not initialised". */
    Open(guid, ZymWlanUnavailable);
    Open(Utf16("{11111111-2222-3333-4444-555555555555}"), ZymWlanNotInitialized);
}

TEST_F(LifecycleTest, ContextsOfDifferentInterfacesAreIndependent)
{
    ZymWlanInitialize(1, nullptr);
    // The two GUIDs differ only in their last digit, so a comparison that stopped early would take
    // them for one interface.
    String16 a = Utf16("{11111111-2222-3333-4444-555555555555}");
    String16 b = Utf16("{11111111-2222-3333-4444-555555555556}");
    ZymWlanHandle *ha = Open(a);
    ZymWlanHandle *hb = Open(b);
    ASSERT_TRUE(ha && hb);
    EXPECT_NE(ha, hb);
    Open(a, ZymWlanUnavailable);
    Open(b, ZymWlanUnavailable);
    ZymWlanClose(ha);
    open = {hb};
    Open(b, ZymWlanUnavailable);
    EXPECT_NE(Open(a), nullptr);
}

TEST_F(LifecycleTest, OpenOutsideInitialisationLeavesNoContext)
{
    // One open comes before any initialise and the other after a deinitialise; both must give back
    // whatever they allocated.
    String16 guid = AdapterGuid();
    Open(guid, ZymWlanNotInitialized);
    EXPECT_HEAP_OUTSTANDING(0);
    ZymWlanInitialize(1, nullptr);
    ZymWlanDeinitialize();
    Open(guid, ZymWlanNotInitialized);
    EXPECT_HEAP_OUTSTANDING(0);
    EXPECT_EQ(ZymWlanClose(nullptr), ZymWlanSuccess);
}

TEST_F(LifecycleTest, ServiceFailuresDuringOpen)
{
    ZymWlanInitialize(1, nullptr);
    String16 guid = AdapterGuid();
    // Each fault is spent by the open that follows it: the second open gets past WlanOpenHandle,
    // and the last one succeeds. Only the failed registration had a client to close, hence the
    // single WlanCloseHandle.
    zymsim_fail_api("WlanOpenHandle", 1450);
    Open(guid, ZymWlanServiceError);
    zymsim_fail_api("WlanRegisterNotification", 5);
    Open(guid, ZymWlanServiceError);
    EXPECT_EQ(zymsim_api_calls("WlanCloseHandle"), 1u) << "the client of the failed open";
    EXPECT_HEAP_OUTSTANDING(0);
    EXPECT_NE(Open(guid), nullptr);
}

TEST_F(LifecycleTest, CloseAfterDeinitialiseLeavesAStaleContextThatTheNextOpenRemoves)
{
    ZymWlanInitialize(1, nullptr);
    String16 guid = AdapterGuid();
    ZymWlanHandle *h = Open(guid);
    ASSERT_NE(h, nullptr);
    open.clear();
    ZymWlanDeinitialize();
    EXPECT_EQ(ZymWlanClose(h), ZymWlanSuccess);
    /* Context and handle record stay: the registration is still live. */
    EXPECT_HEAP_OUTSTANDING(2);

    ZymWlanInitialize(1, nullptr);
    // The open that meets the stale context removes it but still reports the interface as
    // unavailable; it takes one more open to attach again.
    Open(guid, ZymWlanUnavailable);
    /* The stale context is removed; its handle record stays. */
    EXPECT_HEAP_OUTSTANDING(1);
    EXPECT_NE(Open(guid), nullptr);
    /* Nothing can reach the stale handle's record any more. */
    HeapFree(GetProcessHeap(), 0, h);
}

TEST_F(LifecycleTest, RepeatedCloseOfAStaleHandleRemovesItsContext)
{
    ZymWlanInitialize(1, nullptr);
    ZymWlanHandle *h = Open(AdapterGuid());
    open.clear();
    ZymWlanDeinitialize();
    ZymWlanClose(h);
    ZymWlanInitialize(1, nullptr);
    // The fault fails one unregistration. The next close meets it and keeps both blocks, and the
    // close after that gets through. Unlike removal by an open, this frees the handle record along
    // with the context.
    zymsim_fail_api("WlanUnregister", 5);
    ZymWlanClose(h);
    /* A failed unregistration keeps the context stale. */
    EXPECT_HEAP_OUTSTANDING(2);
    ZymWlanClose(h);
    EXPECT_HEAP_OUTSTANDING(0);
}

TEST_F(LifecycleTest, OpenSurvivesEveryAllocationFailure)
{
    ZymWlanInitialize(1, nullptr);
    String16 guid = AdapterGuid();
    ZymWlanHandle *h = nullptr;
    SweepCase sweep = InWorldCase("open", nullptr, kSweepHeap);
    sweep.act = [&](ZymWlanHandle *) {
        // Reset for each run, so that verify sees only what this open wrote and cleanup does not
        // close a handle of an earlier run again.
        h = nullptr;
        return ZymWlanOpen(guid.c_str(), &h);
    };
    sweep.verify = [&](ZymWlanHandle *, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(h, nullptr);
        }
    };
    sweep.cleanup = [&](ZymWlanHandle *) {
        if (h)
            ZymWlanClose(h);
    };
    sweep.allowed = {ZymWlanOutOfMemory};
    SweepPoints points = Sweep(sweep);
    if (zymsim_heap_is_simulated()) {
        // The two allocations of an open are the context and the handle record, the same two
        // blocks that a stale close leaves outstanding.
        EXPECT_EQ(points.heap, 2);
    }
}

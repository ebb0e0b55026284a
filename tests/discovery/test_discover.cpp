/*
 * Checks the life of a discovery on one handle, from argument checks through start and cancel to
 * completion. A start reads the device index, reads and writes the event mask, and then sends the
 * start command; a failure at any of these steps must leave the handle idle. Once started, the
 * handle refuses another start until the completion callback has returned, while a cancel may be
 * repeated. The tests compare the exchanges traced by the simulated driver with exact bytes, and
 * many clear the trace first so that only the call under test is counted.
 */
#include "discovery_fixture.h"
#include "sweep.h"

using namespace zymtest;

namespace {

void ZYMWLAN_CALL IgnoreCompletion(void *, const ZymWlanDiscoverCompletion *) {}

const uint8_t kPeer[6] = {0x02, 0x10, 0x20, 0x30, 0x40, 0x50};

// The 28 bytes of headers that precede a start payload. The command code is at offset 16 and the
// device index, here 1, at offset 20.
Bytes StartCommand(const Bytes &payload)
{
    Bytes request = HexBytes("3e da fe ff 00 00 00 00 de ce ad ab 18 00 00 00"
                             "05 01 05 0e 01 00 00 00 00 00 00 00");
    request.insert(request.end(), payload.begin(), payload.end());
    return request;
}

}  // namespace

TEST_F(DiscoveryTest, ParametersAreCheckedInOrder)
{
    ZymWlanDiscoverParams params = {};
    params.discoveryCallback = &IgnoreCompletion;
    // A wrong size together with a null handle shows the order of the checks: null parameters
    // first, then the size, and only then the handle and the callback. One byte too few is refused
    // just like four too many.
    params.size = sizeof params + 4;
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDiscoverDevices(handle, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, &params), ZymWlanInvalidParameter);
    params.size = sizeof params - 1;
    EXPECT_EQ(ZymWlanDiscoverDevices(handle, &params), ZymWlanInvalidParameter);
    params.size = sizeof params;
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, &params), ZymWlanNullArgument);
    params.discoveryCallback = nullptr;
    EXPECT_EQ(ZymWlanDiscoverDevices(handle, &params), ZymWlanNullArgument);
    // Callback and size are both wrong here, and the size decides the status.
    params.size = 0;
    EXPECT_EQ(ZymWlanDiscoverDevices(handle, &params), ZymWlanInvalidParameter);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(DiscoveryTest, StartSendsThePayloadAfterEnablingEventNinetyFour)
{
    // Event 94 is bit 6 of byte 11, since 94 = 11 * 8 + 6. Byte 11 starts as 0xBF, with just that
    // bit clear, and must become 0xFF. The bits set in bytes 0, 9 and 15 show that the others are
    // kept.
    uint8_t before[16] = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0xBF, 0, 0, 0, 0x80};
    zymsim_set_event_mask(before);
    ASSERT_EQ(Discover(nullptr, 0xA1B2C3D4u), ZymWlanSuccess);

    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 4u); /* p2p_dev, event_msgs get and set, start */
    EXPECT_EQ(VariableExchanges("p2p_dev").size(), 1u);
    std::vector<Exchange> mask = VariableExchanges("event_msgs");
    ASSERT_EQ(mask.size(), 2u);
    Bytes after(before, before + 16);
    after[11] = 0xFF;
    // The request has 12 bytes of header, then the name with its terminating zero, 11 bytes, then
    // the 16 bytes of the mask.
    EXPECT_TRUE(SameBytes(after, &mask[1].request[12 + 11], 16));
    EXPECT_EQ(mask[1].request.size(), 12u + 27u);

    // The last four bytes are the second argument of Discover in little-endian order. With no peer
    // named, the rest of the 80-byte payload is zero.
    Bytes open = HexBytes("80 01 24 00 03 00 00 00 03 00 00 00 d4 c3 b2 a1");
    open.resize(80, 0);
    std::vector<Exchange> start = CommandExchanges(0x0E050105u);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(SameBytes(StartCommand(open), start[0].request));
    EXPECT_EQ(zymsim_discovery_running(), 1);
}

TEST_F(DiscoveryTest, EveryCommandCarriesTheWholeDeviceBssIndex)
{
    /* "p2p_dev" answers a 32-bit index; each of its bytes counts. */
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"p2pDeviceIndex": 16909060}})"));
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    ASSERT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    ZymWlanDiscoveredDeviceList *list = nullptr;
    ASSERT_EQ(ZymWlanCreateDiscoveredDeviceList(handle, 0, &list), ZymWlanSuccess);
    ZymWlanDestroyDiscoveredDeviceList(list);
    for (uint32_t command : {0x0E050105u, 0x0E050112u, 0x0E050106u}) {
        std::vector<Exchange> sent = CommandExchanges(command);
        ASSERT_FALSE(sent.empty()) << std::hex << command;
        for (const Exchange &e : sent)
            EXPECT_EQ(Le32(&e.request[20]), 0x01020304u) << std::hex << command;
    }
    Complete();
}

TEST_F(DiscoveryTest, TargetedStartNamesThePeer)
{
    ASSERT_EQ(Discover(kPeer, 7), ZymWlanSuccess);
    // Naming a peer fills bytes that are zero in an open start. The word at offset 16 is 0x24, or
    // 36, and the address starts at offset 36 of the payload.
    Bytes payload = HexBytes("80 01 24 00 03 00 00 00 03 00 00 00 07 00 00 00"
                             "24 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00"
                             "00 00 00 00 02 10 20 30 40 50 01");
    payload.resize(80, 0);
    std::vector<Exchange> start = CommandExchanges(0x0E050105u);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(SameBytes(StartCommand(payload), start[0].request));
}

TEST_F(DiscoveryTest, OneDiscoveryAtATime)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    // Cleared so that the empty trace below proves the second start was refused before anything
    // went to the driver.
    zymsim_trace_clear();
    EXPECT_EQ(Discover(), ZymWlanInvalidState);
    EXPECT_EQ(Trace().size(), 0u);
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].status, ZymWlanSuccess);
    EXPECT_EQ(Discover(), ZymWlanSuccess);
    Complete();
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(DiscoveryTest, FailedStartLeavesTheHandleIdle)
{
    struct Case {
        const char *what;
        std::function<void()> arm;
        ZymWlanStatus status;
        // Tells how far the start got. The index is read before the mask, so a failure there
        // writes nothing, and a write that the driver refuses is still traced and counts as one.
        size_t maskWrites;
    } cases[] = {
        {"p2p_dev unsupported",
         [] {
             ZymSimFault f = Fault(50);
             zymsim_fail_variable("p2p_dev", ZYMSIM_DIR_GET, &f);
         },
         ZymWlanNotSupported, 0},
        {"mask read out of memory",
         [] {
             ZymSimFault f = Fault(14);
             zymsim_fail_variable("event_msgs", ZYMSIM_DIR_GET, &f);
         },
         ZymWlanOutOfMemory, 0},
        {"mask write more data",
         [] {
             ZymSimFault f = Fault(234);
             zymsim_fail_variable("event_msgs", ZYMSIM_DIR_SET, &f);
         },
         ZymWlanFailure, 1},
        {"start refused",
         [] {
             ZymSimFault f = Fault(31);
             zymsim_fail_command(0x0E050105u, &f);
         },
         ZymWlanFailure, 1},
    };
    for (const Case &c : cases) {
        // Gives each case the same empty mask, since a case that reaches the write can leave the
        // event bit set for the next.
        uint8_t clear[16] = {};
        zymsim_set_event_mask(clear);
        zymsim_trace_clear();
        c.arm();
        EXPECT_EQ(Discover(), c.status) << c.what;
        std::vector<Exchange> writes;
        // Reads and writes of the mask share a name, and the length of 39 bytes picks out the
        // writes.
        for (const Exchange &e : VariableExchanges("event_msgs"))
            if (e.request.size() == 12u + 27u)
                writes.push_back(e);
        EXPECT_EQ(writes.size(), c.maskWrites) << c.what;
        // Cancel reports an invalid state only when no discovery is running, so it serves as the
        // test for an idle handle.
        EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanInvalidState) << c.what;
    }
    /* The failed start (mask written) left the bit set; a completion event
     * now finds no discovery. */
    SendNested(0x40030013u, CompletionData(Bytes(), 0));
    EXPECT_TRUE(completions.empty());

    SweepCase sweep = InWorldCase("discover", handle, kSweepWlan);
    sweep.act = [&](ZymWlanHandle *) { return Discover(); };
    sweep.verify = [&](ZymWlanHandle *h, ZymWlanStatus status, bool) {
        if (status != ZymWlanSuccess) {
            EXPECT_EQ(ZymWlanDiscoverDevicesCancel(h), ZymWlanInvalidState);
        }
    };
    sweep.allowed = {ZymWlanOutOfMemory};
    Sweep(sweep);
    // One completion in all: the starts that failed during the sweep must not add any.
    Complete();
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(DiscoveryTest, CancelStates)
{
    // A null handle gives an invalid parameter here, where starting a discovery gives a null
    // argument.
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(nullptr), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanInvalidState);
    EXPECT_EQ(Trace().size(), 0u);

    ASSERT_EQ(Discover(), ZymWlanSuccess);
    zymsim_trace_clear();
    ASSERT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    std::vector<Exchange> cancel = CommandExchanges(0x0E050112u);
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_TRUE(SameBytes(HexBytes("3e da fe ff 00 00 00 00 de ce ad ab 18 00 00 00"
                                   "12 01 05 0e 01 00 00 00 00 00 00 00"),
                          cancel[0].request));
    /* A second cancel is sent again; a start is still refused. */
    ASSERT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    EXPECT_EQ(CommandExchanges(0x0E050112u).size(), 2u);
    EXPECT_EQ(Discover(), ZymWlanInvalidState);
    /* The driver completes a cancelled discovery by itself. */
    ASSERT_TRUE(WaitForCompletions(1));
    EXPECT_EQ(completions[0].status, ZymWlanCancelled);
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanInvalidState);
}

TEST_F(DiscoveryTest, RefusedCancelCompletesAsSuccess)
{
    // The long duration keeps the discovery from ending by itself during the test, so its
    // completion comes from Complete.
    ASSERT_TRUE(PatchScenario(
        R"({"adapter": {"discoveryDurationMs": 600000, "refuseDiscoveryCancel": true}})"));
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    ASSERT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    /* Nor is a cancel whose request cannot be allocated. */
    zymsim_fail_wlan_alloc(2);
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanSuccess);
    // Without this check the success above could just mean that no allocation failed. The fault is
    // then disarmed so that it cannot reach later calls.
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    zymsim_fail_wlan_alloc(0);
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].status, ZymWlanSuccess);
}

TEST_F(DiscoveryTest, CancelWithoutIndexKeepsTheState)
{
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    // Cancel needs the device index before it can build its command. When that read fails, its
    // error is returned and nothing is sent. The discovery runs on and completes with success, not
    // as cancelled.
    ZymSimFault f = Fault(50);
    zymsim_fail_variable("p2p_dev", ZYMSIM_DIR_GET, &f);
    zymsim_trace_clear();
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(handle), ZymWlanNotSupported);
    EXPECT_EQ(CommandExchanges(0x0E050112u).size(), 0u);
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].status, ZymWlanSuccess);
}

TEST_F(DiscoveryTest, CallbackMayCallDiscoveryAgain)
{
    // Both start with the opposite of what is expected, so a callback that never ran would fail
    // the checks.
    ZymWlanStatus again = ZymWlanSuccess;
    ZymWlanStatus cancel = ZymWlanFailure;
    inCallback = [&](const ZymWlanDiscoverCompletion *) {
        again = Discover();
        cancel = ZymWlanDiscoverDevicesCancel(handle);
    };
    ASSERT_EQ(Discover(), ZymWlanSuccess);
    zymsim_trace_clear();
    Complete();
    ASSERT_EQ(completions.size(), 1u);
    // While the callback runs, the handle still counts as discovering: a start is refused and a
    // cancel is sent. It becomes idle only after the callback returns, as the start further down
    // shows.
    EXPECT_EQ(again, ZymWlanInvalidState);
    EXPECT_EQ(cancel, ZymWlanSuccess);
    EXPECT_EQ(CommandExchanges(0x0E050112u).size(), 1u);
    // Removed so that the second completion does not start and cancel once more from inside the
    // callback.
    inCallback = nullptr;
    EXPECT_EQ(Discover(), ZymWlanSuccess);
    Complete();
    EXPECT_EQ(completions.size(), 2u);
}

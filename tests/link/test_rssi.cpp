/* ZymWlanGetRssi: from the peer's device address through its device node,
 * the local adapter and "p2p_if" to the RSSI command. */
#include "rssi_fixture.h"
#include "sweep.h"

#include <climits>
#include <cstring>

using namespace zymtest;
using namespace rssitest;

namespace {

class RssiTest : public HandleTest {
  protected:
    void SetUp() override
    {
        HandleTest::SetUp();
        ASSERT_TRUE(LoadLinkScenario(OnePeer()));
        // Tests index the trace from 0, so exchanges made while setting up must not stay in it.
        zymsim_trace_clear();
    }
    // The result goes into the member rssi, so a test can check it after a failure as well.
    ZymWlanStatus GetRssi(const Bytes &peer = kPeerDevice)
    {
        return ZymWlanGetRssi(handle, peer.data(), &rssi);
    }
    // A marker value: tests compare against it to show that a failed call did not write to the
    // caller's variable.
    int32_t rssi = 0x7A7A7A7A;
};

const uint32_t kRssiCommand = 0xFFE4149Fu;

// Low byte first on any host: 272 is 0x110 and gives 10 01 00 00.
Bytes Le32Bytes(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The name with its terminator takes 14 bytes, the index 4 and the address 6: 24 bytes, padded
// with zeros to 256. The four words in front add 16, which gives the 272 stated in the third word.
Bytes InterfaceRequest(const Bytes &localAddress)
{
    Bytes body = Concat({Bytes{'b', 's', 's', 'c', 'f', 'g', ':', 'p', '2', 'p', '_', 'i', 'f', 0},
                         Le32Bytes(0), localAddress});
    body.resize(256, 0);
    return Concat({Le32Bytes(0xFFFEDA3Fu), Le32Bytes(0xFFE41526u), Le32Bytes(272),
                   Le32Bytes(0xABADCEDEu), body});
}

// Here the length counts only from the command word on: four words, the 6-byte address and two
// bytes of padding make 24. The whole request is 40 bytes.
Bytes RssiRequest(uint32_t bssIndex, const Bytes &peerInterface)
{
    return Concat({Le32Bytes(0xFFFEDA3Fu),
                   Le32Bytes(0),
                   Le32Bytes(0xABADCEDEu),
                   Le32Bytes(24),
                   Le32Bytes(kRssiCommand),
                   Le32Bytes(bssIndex),
                   Le32Bytes(0),
                   Le32Bytes(0),
                   peerInterface,
                   {0, 0}});
}

}  // namespace

// The arguments are checked before any lookup, so neither the devices nor the adapters are listed.
TEST_F(RssiTest, NullArgumentsEnumerateAndSendNothing)
{
    EXPECT_EQ(ZymWlanGetRssi(nullptr, kPeerDevice.data(), &rssi), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanGetRssi(handle, nullptr, &rssi), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanGetRssi(handle, kPeerDevice.data(), nullptr), ZymWlanNullArgument);
    EXPECT_EQ(zymsim_api_calls("SetupDiGetClassDevsW"), 0u);
    EXPECT_EQ(zymsim_api_calls("GetAdaptersAddresses"), 0u);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(RssiTest, ReadsThroughTheLinkThatServesThePeer)
{
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    EXPECT_EQ(rssi, -52);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    // The local adapter's address goes into the first request. The second carries the index from
    // its reply and the peer's interface address, not the device address the caller passed in.
    EXPECT_TRUE(SameBytes(InterfaceRequest(kLocalAddress), trace[0].request));
    EXPECT_TRUE(SameBytes(RssiRequest(kBssIndex, kPeerInterface), trace[1].request));
    EXPECT_EQ(zymsim_api_calls("SetupDiGetClassDevsW"), 1u);
    EXPECT_EQ(zymsim_api_calls("GetAdaptersAddresses"), 1u);

    /* Nothing is cached: a second call runs every stage again. */
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    EXPECT_EQ(zymsim_api_calls("SetupDiGetClassDevsW"), 2u);
    EXPECT_EQ(Trace().size(), 4u);
}

TEST_F(RssiTest, ValueReachesTheCallerUnchangedWhateverItsSign)
{
    // Zero and positive values are passed on like any other, so only the status tells a caller
    // whether the call worked.
    for (int32_t value : {-52, 0, 1, -1, INT32_MIN, INT32_MAX}) {
        ASSERT_TRUE(LoadLinkScenario(OnePeer(value)));
        rssi = 0x7A7A7A7A;
        ASSERT_EQ(GetRssi(), ZymWlanSuccess) << value;
        EXPECT_EQ(rssi, value);
    }
}

TEST_F(RssiTest, PeerOrLocalAdapterNotFoundIsUnavailable)
{
    struct Case {
        const char *what;
        LinkScenario scenario;
    };
    std::vector<Case> cases;
    LinkScenario s = OnePeer();
    s.peers[0].connected = false;
    cases.push_back({"no device node", s});
    s = OnePeer();
    // The peer's own node has to go, or it would still match and hide what is wrong with the extra
    // node. The cases that follow replace that extra node in place until the scenario is started
    // afresh.
    s.peers[0].connected = false;
    s.extraNodes.push_back({false, kPeerDevice, kPeerInterface, GuidBytes(kServingGuid)});
    cases.push_back({"device node not present", s});
    // The first six bytes match, so a comparison that ignored the property's length would accept
    // this node.
    s.extraNodes.back() = {true, Concat({kPeerDevice, {0}}), kPeerInterface,
                           GuidBytes(kServingGuid)};
    cases.push_back({"device address property of 7 bytes", s});
    s.extraNodes.back() = {true, Bytes(kPeerDevice.begin(), kPeerDevice.begin() + 5),
                           kPeerInterface, GuidBytes(kServingGuid)};
    /* The peer's address ends in 0, which a 6-byte buffer would hold anyway. */
    cases.push_back({"device address property of 5 bytes", s});
    Bytes otherPeer = kPeerDevice;
    // Flipping one bit of the last byte leaves the first five equal, so all six must be compared.
    otherPeer[5] ^= 1;
    s.extraNodes.back() = {true, otherPeer, kPeerInterface, GuidBytes(kServingGuid)};
    cases.push_back({"device address differing in its last byte", s});
    s.extraNodes.back() = {true, kPeerDevice, kPeerInterface, {}};
    cases.push_back({"no interface GUID", s});
    s.extraNodes.back() = {true, kPeerDevice, {}, GuidBytes(kServingGuid)};
    cases.push_back({"no interface address", s});
    /* Each property must fill its buffer exactly: shorter ones are refused. */
    s.extraNodes.back() = {true, kPeerDevice,
                           Bytes(kPeerInterface.begin(), kPeerInterface.begin() + 5),
                           GuidBytes(kServingGuid)};
    cases.push_back({"interface address property of 5 bytes", s});
    s = OnePeer();
    s.adapters.back().name = "{00000000-0000-0000-0000-000000000001}";
    cases.push_back({"no adapter with the GUID", s});
    s.adapters.back().name = "{5A1C0D3E-7B2F-4E61-9C8D-0123456789AA}";
    cases.push_back({"adapter GUID differing in its last digit", s});
    s = OnePeer();
    // The good adapter is still in the list behind this one. The first adapter with the GUID
    // decides, and a bad address there does not make the search go on.
    s.adapters.insert(s.adapters.begin(),
                      NetworkAdapter{kServingGuid, HexBytes("02 00 00 00 01"), 7});
    cases.push_back({"first matching adapter has a 5-byte address", s});
    s = OnePeer();
    s.adapters.back().address = HexBytes("02 00 00 00 00 01 02 03");
    cases.push_back({"8-byte address", s});

    for (const Case &c : cases) {
        ASSERT_TRUE(LoadLinkScenario(c.scenario)) << c.what;
        zymsim_trace_clear();
        rssi = 0x7A7A7A7A;
        EXPECT_EQ(GetRssi(), ZymWlanUnavailable) << c.what;
        // Each lookup failure gives the same status, leaves the result alone and ends the call
        // before the driver is asked anything.
        EXPECT_EQ(rssi, 0x7A7A7A7A) << c.what;
        EXPECT_EQ(Trace().size(), 0u) << c.what;
    }
}

TEST_F(RssiTest, UnknownPeerAddressIsUnavailable)
{
    EXPECT_EQ(GetRssi(HexBytes("02 99 99 99 99 99")), ZymWlanUnavailable);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(RssiTest, FailingPlatformCallsAreUnavailable)
{
    // The counter must grow by one for each function. Otherwise the status could come from some
    // other failure while the fault was never reached.
    uint32_t fired = 0;
    for (const char *function :
         {"SetupDiGetClassDevsW", "SetupDiEnumDeviceInfo", "GetAdaptersAddresses"}) {
        zymsim_fail_api(function, 31);
        EXPECT_EQ(GetRssi(), ZymWlanUnavailable) << function;
        EXPECT_EQ(zymsim_faults_fired(), ++fired) << function;
    }
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(RssiTest, DeviceListFailureWithoutAnErrorCodeIsNoMatch)
{
    for (const char *function : {"SetupDiGetClassDevsW", "SetupDiEnumDeviceInfo"}) {
        // The call fails but reports error 0. That must still end the lookup, before the adapters
        // are listed.
        zymsim_fail_api(function, 0);
        EXPECT_EQ(GetRssi(), ZymWlanUnavailable) << function;
    }
    EXPECT_EQ(zymsim_api_calls("GetAdaptersAddresses"), 0u);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(RssiTest, FirstOfTwoNodesWithTheSameDeviceAddressDecides)
{
    LinkScenario s = OnePeer();
    const Bytes otherInterface = HexBytes("06 11 22 33 44 66");
    s.extraNodes.push_back({true, kPeerDevice, otherInterface, GuidBytes(kServingGuid)});
    // This peer gives the other interface a value of its own, so -70 instead of -52 shows which of
    // the two nodes was used.
    s.peers.push_back({HexBytes("02 11 22 33 44 66"), otherInterface, kServingGuid, -70, true});
    ASSERT_TRUE(LoadLinkScenario(s));
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    EXPECT_EQ(rssi, -70);
    std::vector<Exchange> sent = CommandExchanges(kRssiCommand);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(SameBytes(RssiRequest(kBssIndex, otherInterface), sent[0].request));

    /* A first node without its serving interface GUID: the second is not tried. */
    s.extraNodes.back().interfaceGuid.clear();
    ASSERT_TRUE(LoadLinkScenario(s));
    EXPECT_EQ(GetRssi(), ZymWlanUnavailable);
}

TEST_F(RssiTest, AdapterListThatOutgrowsTheFirstBufferIsReadOnTheSecondCall)
{
    /* The first call offers 15360 bytes; the adapters take a few more. */
    zymsim_set_adapter_list_padding(15360, 0);
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    // The second call succeeds with a larger buffer, so one that is too small at first is not an
    // error.
    EXPECT_EQ(zymsim_api_calls("GetAdaptersAddresses"), 2u);
}

TEST_F(RssiTest, AdapterListThatKeepsGrowingIsUnavailableAfterThreeCalls)
{
    // The list is larger than the first offer and grows again between calls, so each new buffer is
    // already too small. The limit of three calls keeps this from looping for ever.
    zymsim_set_adapter_list_padding(20000, 64);
    EXPECT_EQ(GetRssi(), ZymWlanUnavailable);
    EXPECT_EQ(zymsim_api_calls("GetAdaptersAddresses"), 3u);
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(RssiTest, HeapFailuresAreUnavailable)
{
    SweepCase sweep = InWorldCase("RSSI", handle, kSweepHeap);
    sweep.act = [&](ZymWlanHandle *) { return GetRssi(); };
    sweep.allowed = {ZymWlanUnavailable};
    SweepPoints points = Sweep(sweep);
    // The number of failure points means something only where the heap is simulated; elsewhere the
    // sweep may find none.
    if (zymsim_heap_is_simulated()) {
        EXPECT_GE(points.heap, 1);
    }
}

TEST_F(RssiTest, InterfaceReplySelectsTheBssConfiguration)
{
    LinkScenario s = OnePeer();
    // Four different bytes show up any cut or swapped index; the RSSI request must carry 04 03 02
    // 01.
    s.adapters.back().bssIndex = 0x01020304;
    ASSERT_TRUE(LoadLinkScenario(s));
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    std::vector<Exchange> trace = Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_TRUE(SameBytes(InterfaceRequest(kLocalAddress), trace[0].request)) << "index 0 is sent";
    EXPECT_TRUE(SameBytes(RssiRequest(0x01020304, kPeerInterface), trace[1].request));
}

TEST_F(RssiTest, FailedInterfaceReadIsTranslated)
{
    // From here on failures come from the driver and keep their translated status, unlike the
    // lookups, which all give unavailable. Without an index the RSSI command is not sent.
    ZymSimFault fault = Fault(50);
    zymsim_fail_variable("p2p_if", ZYMSIM_DIR_GET, &fault);
    EXPECT_EQ(GetRssi(), ZymWlanNotSupported);
    EXPECT_EQ(CommandExchanges(kRssiCommand).size(), 0u);
    EXPECT_EQ(rssi, 0x7A7A7A7A);
}

TEST_F(RssiTest, FailedRssiCommandIsTranslatedAndLeavesTheValue)
{
    struct Case {
        ZymSimFault fault;
        ZymWlanStatus status;
    };
    const Case cases[] = {
        {Fault(50), ZymWlanNotSupported}, {Fault(122), ZymWlanFailure},
        {Fault(234), ZymWlanFailure},     {Fault(14), ZymWlanOutOfMemory},
        {Fault(5), ZymWlanFailure},       {Fault(0, ZYMSIM_FAIL_EMPTY_REPLY), ZymWlanOutOfMemory},
    };
    // rssi is not reset between the cases, so a write by any of them would show in the ones after
    // it too.
    for (const Case &c : cases) {
        zymsim_fail_command(kRssiCommand, &c.fault);
        EXPECT_EQ(GetRssi(), c.status) << c.fault.error;
        EXPECT_EQ(rssi, 0x7A7A7A7A) << c.fault.error;
    }
}

TEST_F(RssiTest, ShortReplyFillsOnlyTheLowBytes)
{
    // -52 is FFFFFFCC, sent as CC FF FF FF. Two bytes of it give 0000FFCC, or 65484, and the call
    // still succeeds. The upper bytes are zero and not 7A, so the caller's old value does not show
    // through.
    zymsim_set_rssi_reply_length(2);
    ASSERT_EQ(GetRssi(), ZymWlanSuccess);
    EXPECT_EQ((uint32_t)rssi, 0x0000FFCCu) << "-52 cut to its two low bytes";
}

/* zymwlan.hpp over the simulated adapter: the library's initialisation,
 * errors, list lifetimes and ranges, a peer's facts, and the callbacks. */
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "zymtest.h"
#include "zymwlan.hpp"

using namespace zymtest;

namespace {

const zymwlan::address kSplitInTwoFrames = {0x02, 0x00, 0x5e, 0x00, 0x00, 0x12};
const zymwlan::address kSplitInOneFrame = {0x02, 0x00, 0x5e, 0x00, 0x00, 0x13};
const zymwlan::address kBuiltinPeer = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

/* Peers that split their names across two vendor IEs: of two frame kinds,
 * and of one. */
const char kSplitNames[] = R"({"peers": [
  {"deviceAddress": "02:00:5e:00:00:12",
   "ies": [{"elementId": 221, "frameMask": 1,
            "data": "506f9a09 0d1c00 02005e000012 0188 000a0050f2040005 00 10110007 53706c"},
           {"elementId": 221, "frameMask": 2, "data": "506f9a09 69742d45"}]},
  {"deviceAddress": "02:00:5e:00:00:13",
   "ies": [{"elementId": 221, "frameMask": 1,
            "data": "506f9a09 0d2a00 02005e000013 0188 00070050f2040003 00 10110015 4c6976696e672d"},
           {"elementId": 221, "frameMask": 1, "data": "506f9a09 526f6f6d2d50726f6a6563746f72"}]}]})";

class CppTest : public SimTest {
  protected:
    /* Runs a discovery to its end now, so that the driver knows its peers. */
    void DiscoverNow(const zymwlan::adapter &adapter)
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        adapter.discover([&](const zymwlan::discovery_completion &) {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            cv.notify_all();
        });
        ASSERT_EQ(zymsim_complete_discovery(nullptr, 0), 1);
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
    }
};

std::string Guid()
{
    return zymsim_interface_guid();
}

}  // namespace

TEST_F(CppTest, LibraryIsInitialisedWhileAnyUserHoldsIt)
{
    String16 guid = AdapterGuid();
    ZymWlanHandle *handle = nullptr;
    {
        zymwlan::library first;
        {
            zymwlan::library second = first;
            zymwlan::library moved = std::move(second);
            EXPECT_TRUE(moved);
            EXPECT_FALSE(second);
        }
        ASSERT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanSuccess);
        ZymWlanClose(handle);
    }
    EXPECT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanNotInitialized);

    /* An adapter holds the library: deinitialised only after its close. */
    {
        zymwlan::adapter adapter(Guid());
        zymwlan::adapter copy = adapter;
        EXPECT_EQ(copy.native_handle(), adapter.native_handle());
        EXPECT_EQ(zymsim_wlan_clients_open(), 1u);
    }
    EXPECT_EQ(zymsim_wlan_clients_open(), 0u);
    EXPECT_EQ(ZymWlanOpen(guid.c_str(), &handle), ZymWlanNotInitialized);
}

TEST_F(CppTest, StatusesAreErrorCodesNamedAsInTheHeader)
{
    struct Case {
        zymwlan::status value;
        const char *name;
    } cases[] = {
        {zymwlan::status::failure, "ZymWlanFailure"},
        {zymwlan::status::unavailable, "ZymWlanUnavailable"},
        {zymwlan::status::tid_mismatch, "ZymWlanTidMismatch"},
        {static_cast<zymwlan::status>(2), "ZymWlanUnknownStatus"},
        {static_cast<zymwlan::status>(18), "ZymWlanUnknownStatus"},
    };
    for (const Case &c : cases) {
        std::error_code ec = c.value;
        EXPECT_EQ(ec.message(), c.name);
        EXPECT_STREQ(ec.category().name(), "zymwlan");
        EXPECT_EQ(ec, c.value);
    }
    std::error_code ok = zymwlan::status::success;
    EXPECT_FALSE(ok);
    std::error_code decode = zymwlan::decode_status::out_of_memory;
    EXPECT_EQ(decode.message(), "ZymDecodeOutOfMemory");
    EXPECT_NE(decode, std::error_code(zymwlan::status::out_of_memory));
}

TEST_F(CppTest, FailuresKeepTheLastErrorValueTheyLeft)
{
    zymwlan::adapter adapter(Guid());
    std::error_code ec;
    ZymSimFault fault = Fault(31);
    zymsim_fail_command(0x0E050106u, &fault); /* the device list */
    zymwlan::device_list list = adapter.devices(ec);
    EXPECT_EQ(ec, zymwlan::status::failure);
    EXPECT_EQ(zymwlan::last_error(), 31u);
    EXPECT_FALSE(list);

    fault = Fault(1167);
    zymsim_fail_command(0x0E050106u, &fault);
    try {
        adapter.devices();
        ADD_FAILURE() << "no exception";
    } catch (const zymwlan::error &e) {
        EXPECT_EQ(e.code(), zymwlan::status::failure);
        EXPECT_EQ(e.last_error(), 1167u);
        EXPECT_NE(std::string(e.what()).find("ZymWlanCreateDiscoveredDeviceList"),
                  std::string::npos);
    }

    /* Open refuses what is no GUID, and a text too long for one. */
    zymwlan::adapter bad("{not-a-guid}", ec);
    EXPECT_EQ(ec, zymwlan::status::invalid_parameter);
    EXPECT_FALSE(bad);
    zymwlan::adapter longer(std::string(64, '0'), ec);
    EXPECT_EQ(ec, zymwlan::status::invalid_parameter);
    zymwlan::adapter longest(std::string(63, '0'), ec);
    EXPECT_EQ(ec, zymwlan::status::invalid_parameter); /* the library's own check */
    /* The second open of one interface in a process. */
    zymwlan::adapter second(Guid(), ec);
    EXPECT_EQ(ec, zymwlan::status::unavailable);
}

TEST_F(CppTest, AnIeListKeepsItsDeviceListAlive)
{
    zymwlan::adapter adapter(Guid());
    DiscoverNow(adapter);
    zymwlan::ie_list ies;
    std::vector<ScenarioPeer> peers = ScenarioPeers();
    {
        zymwlan::device_list devices = adapter.devices();
        ies = adapter.ies(kBuiltinPeer, zymwlan::ie_filters(), devices);
    } /* the device list object is gone; its list lives on in `ies` */
    std::vector<zymwlan::ie> entries(ies.begin(), ies.end());
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].element_id, 1u);
    EXPECT_EQ(entries[0].frame_mask, 1u);
    EXPECT_TRUE(SameBytes(peers[0].block1, entries[0].data.data(), entries[0].data.size()));
    EXPECT_TRUE(SameBytes(peers[0].block2, entries[1].data.data(), entries[1].data.size()));
    /* The list keeps the handle open too. */
    adapter = zymwlan::adapter();
    EXPECT_EQ(zymsim_wlan_clients_open(), 1u);
    std::vector<zymwlan::ie> again(ies.begin(), ies.end());
    EXPECT_EQ(again.size(), entries.size());
    ies = zymwlan::ie_list();
    EXPECT_EQ(zymsim_wlan_clients_open(), 0u);
}

TEST_F(CppTest, RangesStopAtTheRecordsTheCompletionStates)
{
    /* Two records stated; a third lies past the stated length. */
    Bytes first = DeviceRecord(HexBytes("020000000001"), 7, HexBytes("aa"), HexBytes("bbcc"));
    Bytes second = DeviceRecord(HexBytes("020000000002"), 8, Bytes(), HexBytes("dd"));
    Bytes past = DeviceRecord(HexBytes("020000000003"), 9, HexBytes("ee"), Bytes());
    Bytes records = first;
    records.insert(records.end(), second.begin(), second.end());
    Bytes data(24, 0);
    SetLe32(data, 8, 2);
    SetLe32(data, 16, 24);
    SetLe32(data, 20, (uint32_t)records.size());
    data.insert(data.end(), records.begin(), records.end());
    data.insert(data.end(), past.begin(), past.end());

    zymwlan::adapter adapter(Guid());
    std::vector<std::pair<zymwlan::address, Bytes>> seen;
    zymwlan::status status = zymwlan::status::failure;
    adapter.discover([&](const zymwlan::discovery_completion &done) {
        status = done.status;
        for (const zymwlan::device &d : done.devices)
            seen.emplace_back(d.device_address, Bytes(d.block2.begin(), d.block2.end()));
    });
    ASSERT_EQ(zymsim_complete_discovery(data.data(), (uint32_t)data.size()), 1);
    zymsim_drain();
    EXPECT_EQ(status, zymwlan::status::success);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(zymwlan::to_string(seen[0].first), "02:00:00:00:00:01");
    EXPECT_TRUE(SameBytes(HexBytes("bbcc"), seen[0].second));
    EXPECT_EQ(zymwlan::to_string(seen[1].first), "02:00:00:00:00:02");
    EXPECT_TRUE(SameBytes(HexBytes("dd"), seen[1].second));
}

TEST_F(CppTest, FactsOfNamesSplitAcrossTwoIes)
{
    ASSERT_EQ(zymsim_load_scenario(kSplitNames), 0);
    zymwlan::adapter adapter(Guid());
    DiscoverNow(adapter);
    struct Case {
        zymwlan::address peer;
        const char *name;
        uint16_t category;
        const char *type;
    } cases[] = {
        {kSplitInTwoFrames, "Split-E", 10, "Telephone: smartphone dual mode"},
        {kSplitInOneFrame, "Living-Room-Projector", 7, "Displays: projector"},
    };
    zymwlan::device_list devices = adapter.devices();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zymwlan::peer_facts facts = adapter.ies(c.peer).facts();
        ASSERT_TRUE(facts.name.has_value());
        EXPECT_EQ(facts.name.value, c.name);
        EXPECT_FALSE(facts.name.escaped);
        ASSERT_TRUE(facts.primary_type.has_value());
        EXPECT_EQ(facts.primary_type.value.category, c.category);
        EXPECT_EQ(facts.primary_type.value.name, c.type);
        ASSERT_TRUE(facts.config_methods.has_value());
        EXPECT_EQ(facts.config_methods.value.value(), 0x0188u);
        EXPECT_EQ(facts.config_methods.value.to_string(), "display, push button, keypad");
        /* The same through the device: its blocks (empty here) and its IEs. */
        bool found = false;
        for (const zymwlan::device &d : devices) {
            if (d.device_address == c.peer) {
                found = true;
                EXPECT_EQ(adapter.facts(d).name.value, c.name);
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(CppTest, BitSetsNameTheirBits)
{
    zymwlan::config_methods methods(0x8000u | 0x0080u | 0x0008u);
    EXPECT_TRUE(methods.test(7));
    EXPECT_FALSE(methods.test(16)); /* past the 16 bits */
    EXPECT_TRUE(methods.test(15));
    std::vector<std::string_view> names = methods.names();
    ASSERT_EQ(names.size(), 2u) << methods.to_string(); /* bit 15 has no name */
    EXPECT_EQ(names[0], "display");
    EXPECT_EQ(names[1], "push button");
    zymwlan::device_capability capability(0x1FFu);
    EXPECT_FALSE(capability.test(8));
    EXPECT_TRUE(capability.test(7));
}

TEST_F(CppTest, FrameCallbacksGetTheFrameAndMayReplaceThemselves)
{
    zymwlan::adapter adapter(Guid());
    std::vector<Bytes> first, second;
    zymwlan::address source{};
    adapter.on_frame([&](const zymwlan::frame_info &frame) {
        EXPECT_TRUE(zymwlan::in_library_callback());
        source = frame.source;
        first.emplace_back(frame.frame.begin(), frame.frame.end());
        /* Replaced from inside: the running one stays alive until it returns. */
        adapter.on_frame([&](const zymwlan::frame_info &next) {
            second.emplace_back(next.frame.begin(), next.frame.end());
        });
    });
    EXPECT_FALSE(zymwlan::in_library_callback());
    ASSERT_EQ(zymsim_send_peer_frame(kBuiltinPeer.data(), 0), 1);
    zymsim_drain();
    ASSERT_EQ(zymsim_send_peer_frame(kBuiltinPeer.data(), 0), 1);
    zymsim_drain();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(source, kBuiltinPeer);
    /* The management header's transmitter address is the peer's. */
    ASSERT_GE(first[0].size(), 24u);
    EXPECT_TRUE(SameBytes(Bytes(kBuiltinPeer.begin(), kBuiltinPeer.end()), &first[0][10], 6));

    adapter.on_frame(nullptr);
    ASSERT_EQ(zymsim_send_peer_frame(kBuiltinPeer.data(), 0), 1);
    zymsim_drain();
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(CppTest, ABorrowedHandleOutlivesItsAdapterAndItsPendingDiscovery)
{
    ASSERT_TRUE(PatchScenario(R"({"adapter": {"refuseDiscoveryCancel": true}})"));
    ASSERT_EQ(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ZymWlanSuccess);
    ZymWlanHandle *handle = nullptr;
    ASSERT_EQ(ZymWlanOpen(AdapterGuid().c_str(), &handle), ZymWlanSuccess);
    std::atomic<int> completions{0};
    {
        std::error_code ec;
        zymwlan::adapter adapter = zymwlan::adapter::borrow(handle, ec);
        ASSERT_FALSE(ec);
        adapter.discover([&completions](const zymwlan::discovery_completion &) { completions++; });
    } /* the handle stays open; the refused cancel leaves the discovery running */
    EXPECT_EQ(zymsim_wlan_clients_open(), 1u);
    EXPECT_EQ(zymsim_discovery_running(), 1);
    ASSERT_EQ(zymsim_complete_discovery(nullptr, 0), 1);
    zymsim_drain();
    EXPECT_EQ(completions, 1) << "the completion found its callable";
    std::error_code ec;
    zymwlan::adapter::borrow(nullptr, ec);
    EXPECT_EQ(ec, zymwlan::status::null_argument);
    ZymWlanClose(handle);
    ZymWlanDeinitialize();
}

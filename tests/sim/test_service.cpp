/* The WLAN service's notifications: driver events, delivery on the
 * service's own thread, and registrations that end while a callback runs. */
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "sim_fixture.h"

using namespace simtest;

namespace {

/* What one client's callback saw. */
struct Seen {
    // Record holds this on the delivering thread. The test bodies read the fields without it, so
    // they do that only after zymsim_drain.
    std::mutex mutex;
    std::vector<Bytes> data;
    std::vector<DWORD> sources;
    std::vector<GUID> guids;
    // Overwritten by each callback, so it names the thread of the last one only.
    std::thread::id thread;
};

void WINAPI Record(PWLAN_NOTIFICATION_DATA n, PVOID context)
{
    Seen *seen = static_cast<Seen *>(context);
    std::lock_guard<std::mutex> lock(seen->mutex);
    // The payload is copied, so nothing in Seen points into the notification after the callback
    // returns. A null pData is stored as an empty entry, which keeps the three vectors the same
    // length: index i is the same notification in each.
    const uint8_t *p = static_cast<const uint8_t *>(n->pData);
    seen->data.push_back(p ? Bytes(p, p + n->dwDataSize) : Bytes());
    seen->sources.push_back(n->NotificationSource);
    seen->guids.push_back(n->InterfaceGuid);
    seen->thread = std::this_thread::get_id();
}

class NotificationTest : public WlanTest {
  protected:
    // &seen is the context that Record casts back, so it must outlive the registration. As a
    // fixture member it lasts until after TearDown.
    void Register(DWORD source = WLAN_NOTIFICATION_SOURCE_IHV)
    {
        ASSERT_EQ(WlanRegisterNotification(client, source, TRUE, Record, &seen, nullptr, nullptr),
                  0u);
    }
    Seen seen;
};

}  // namespace

TEST_F(NotificationTest, EventIsSentOnlyWhileItsBitIsSet)
{
    Register();
    const uint8_t address[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    // The mask bit is still clear, so the event is refused with 0. The drain gives a wrongly sent
    // one time to arrive before the count is read.
    EXPECT_EQ(zymsim_send_event(72, 0, address, data, sizeof data), 0);
    zymsim_drain();
    EXPECT_EQ(seen.data.size(), 0u);

    /* Event 72: bit 0 of byte 9, set the way the library sets it. */
    Bytes mask(16, 0);
    mask[9] = 0x01;
    Bytes set = VariableSet("event_msgs", mask);
    ASSERT_EQ(Exchange(set), 0u);
    // Event 71 is bit 7 of byte 8, right beside the bit that was set, so a mask read one bit off
    // would let it through.
    EXPECT_EQ(zymsim_send_event(71, 0, address, data, sizeof data), 0);
    EXPECT_EQ(zymsim_send_event(72, 0x0A0B0C0Du, address, data, sizeof data), 1);
    zymsim_drain();

    ASSERT_EQ(seen.data.size(), 1u);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.sources[0], WLAN_NOTIFICATION_SOURCE_IHV);
    EXPECT_EQ(std::memcmp(&seen.guids[0], &guid, sizeof guid), 0);
    const Bytes &n = seen.data[0];
    // An 8-byte prefix, a 48-byte header and the data: 8 + 48 + 5 = 61 bytes, with the data
    // starting at 56.
    ASSERT_EQ(n.size(), 8u + 48u + sizeof data);
    const uint8_t *header = n.data() + 8;
    // The header's words are big-endian: event 72 is 0x48 in the last byte. The second argument of
    // the send is at 8, the data length at 20 and the address at 24.
    EXPECT_TRUE(zymtest::SameBytes(zymtest::HexBytes("00 00 00 48"), header + 4, 4));
    EXPECT_TRUE(zymtest::SameBytes(zymtest::HexBytes("0a 0b 0c 0d"), header + 8, 4));
    EXPECT_TRUE(zymtest::SameBytes(zymtest::HexBytes("00 00 00 05"), header + 20, 4));
    EXPECT_TRUE(zymtest::SameBytes(Bytes(address, address + 6), header + 24, 6));
    EXPECT_TRUE(zymtest::SameBytes(Bytes(data, data + 5), n.data() + 56, 5));
    EXPECT_EQ(zymsim_notifications_delivered(), 1u);
}

TEST_F(NotificationTest, DeliveryFollowsTheRegisteredSources)
{
    Register();
    const uint8_t payload[3] = {7, 8, 9};
    // Both notifications carry the same payload, so it is the count of one that shows the first
    // source was filtered out.
    zymsim_inject_notification(0x08, 1, nullptr, payload, sizeof payload);
    zymsim_inject_notification(WLAN_NOTIFICATION_SOURCE_IHV, 2, nullptr, payload, sizeof payload);
    zymsim_drain();
    ASSERT_EQ(seen.data.size(), 1u);
    EXPECT_TRUE(zymtest::SameBytes(Bytes(payload, payload + 3), seen.data[0]));

    DWORD previous = 0;
    // Source 0 with a null callback ends the registration, and `previous` receives the sources it
    // replaced. The count must then stay at 1.
    ASSERT_EQ(WlanRegisterNotification(client, 0, TRUE, nullptr, nullptr, nullptr, &previous), 0u);
    EXPECT_EQ(previous, WLAN_NOTIFICATION_SOURCE_IHV);
    zymsim_inject_notification(WLAN_NOTIFICATION_SOURCE_IHV, 2, nullptr, payload, sizeof payload);
    zymsim_drain();
    EXPECT_EQ(seen.data.size(), 1u);
}

namespace {

// Atomic because the callbacks set them on the service's thread while the test's thread reads
// them.
std::atomic<bool> g_entered;
std::atomic<bool> g_returned;

void WINAPI Slow(PWLAN_NOTIFICATION_DATA, PVOID)
{
    g_entered = true;
    // Keeps the callback running long enough that an unregister which did not wait would come back
    // while g_returned is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_returned = true;
}

void WINAPI UnregisterSelf(PWLAN_NOTIFICATION_DATA, PVOID context)
{
    HANDLE client = *static_cast<HANDLE *>(context);
    // Runs inside the callback it unregisters: waiting here for the callback in flight would be
    // waiting for itself. The flag becomes true only if the call returned 0.
    g_returned = WlanRegisterNotification(client, 0, TRUE, nullptr, nullptr, nullptr, nullptr) == 0;
}

}  // namespace

TEST_F(WlanTest, UnregisteringWaitsForTheCallbackInFlight)
{
    // The first round unregisters and then closes; the second closes with the registration still
    // in place.
    for (bool close : {false, true}) {
        HANDLE other;
        DWORD negotiated;
        ASSERT_EQ(WlanOpenHandle(2, nullptr, &negotiated, &other), 0u);
        ASSERT_EQ(WlanRegisterNotification(other, WLAN_NOTIFICATION_SOURCE_IHV, TRUE, Slow, nullptr,
                                           nullptr, nullptr),
                  0u);
        // Cleared before the injection, or the second round would see the flags left true by the
        // first.
        g_entered = false;
        g_returned = false;
        zymsim_inject_notification(WLAN_NOTIFICATION_SOURCE_IHV, 0, nullptr, nullptr, 0);
        // Without this wait the registration could end before delivery began, and there would be
        // no callback in flight to wait for.
        while (!g_entered)
            std::this_thread::yield();
        if (close) {
            EXPECT_EQ(WlanCloseHandle(other, nullptr), 0u);
        } else {
            EXPECT_EQ(WlanRegisterNotification(other, 0, TRUE, nullptr, nullptr, nullptr, nullptr),
                      0u);
            EXPECT_EQ(WlanCloseHandle(other, nullptr), 0u);
        }
        EXPECT_TRUE(g_returned) << (close ? "close" : "unregister")
                                << " returned before the callback";
    }
}

TEST_F(WlanTest, ACallbackMayUnregisterItself)
{
    g_returned = false;
    ASSERT_EQ(WlanRegisterNotification(client, WLAN_NOTIFICATION_SOURCE_IHV, TRUE, UnregisterSelf,
                                       &client, nullptr, nullptr),
              0u);
    zymsim_inject_notification(WLAN_NOTIFICATION_SOURCE_IHV, 0, nullptr, nullptr, 0);
    // The callback runs on another thread, so its result can be read only after the drain.
    zymsim_drain();
    EXPECT_TRUE(g_returned);
}

TEST_F(WlanTest, RegistrationChecksItsClient)
{
    // A value that WlanOpenHandle did not hand out here; 6 is ERROR_INVALID_HANDLE.
    HANDLE stranger = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777));
    EXPECT_EQ(WlanRegisterNotification(stranger, WLAN_NOTIFICATION_SOURCE_IHV, TRUE, Record,
                                       nullptr, nullptr, nullptr),
              6u);
    EXPECT_EQ(WlanCloseHandle(stranger, nullptr), 6u);
    // The fault has a name of its own, though the call it hits is WlanRegisterNotification with
    // source 0. It fires once: the first call gives 5, the repeat 0.
    zymsim_fail_api("WlanUnregister", 5);
    EXPECT_EQ(WlanRegisterNotification(client, 0, TRUE, nullptr, nullptr, nullptr, nullptr), 5u);
    EXPECT_EQ(WlanRegisterNotification(client, 0, TRUE, nullptr, nullptr, nullptr, nullptr), 0u);
}

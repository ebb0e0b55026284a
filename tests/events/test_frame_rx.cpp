/*
 * Checks registration for received frames and the delivery of those frames to the callback.
 * Registering reads the driver's event mask, sets the frame bit, writes the mask back and only
 * then replaces the callback, so a failure at the mask leaves the old callback in place. Passing a
 * null callback stops delivery without touching the driver. Some tests inject a frame event
 * directly and count what the capture object received; others let the simulated peers send, and
 * drain the simulator before they look.
 */
#include <chrono>
#include <thread>

#include "frame_capture.h"
#include "sweep.h"

using namespace zymtest;

namespace {

const uint8_t kPeer[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

// Event 72 is bit 0 of byte 9 in the mask, since 72 = 9 * 8. That is the bit the registration
// tests look for.
void SendFrame()
{
    InjectNotification(EventNotification(72, Bytes(60, 0xAB), kPeer));
}

// Builds a 16-byte mask from pairs of byte position and value, not from event numbers. Bytes that
// are not named stay zero.
Bytes MaskWith(std::initializer_list<std::pair<int, uint8_t>> bits)
{
    Bytes mask(16, 0);
    for (auto &b : bits)
        mask[b.first] = b.second;
    return mask;
}

Bytes MaskWriteRequest(const Bytes &mask)
{
    Bytes request = HexBytes("3e da fe ff de ce ad ab 27 15 e4 ff");
    const char name[] = "event_msgs";
    // The size of the array includes the terminating zero, which is part of the request. The whole
    // is 12 + 11 + 16 = 39 bytes.
    request.insert(request.end(), name, name + sizeof name);
    request.insert(request.end(), mask.begin(), mask.end());
    return request;
}

}  // namespace

TEST_F(EventTest, RegistrationChecksTheHandleFirst)
{
    EXPECT_EQ(RegisterForFrameRxNotifications(nullptr, &FrameCapture::Callback, &capture),
              ZymWlanNullArgument);
    EXPECT_EQ(RegisterForFrameRxNotifications(nullptr, nullptr, nullptr), ZymWlanNullArgument);
    // The null handle is found before the driver is asked for anything.
    EXPECT_EQ(Trace().size(), 0u);
}

TEST_F(EventTest, RegistrationSetsOnlyTheFrameBitOfTheMask)
{
    // The first case starts from an empty mask. The second has every bit of byte 9 but the frame
    // bit, 0xFE, and must get 0xFF with bytes 0 and 15 unchanged. In the third the bit is already
    // set, and the mask is still read and written back.
    struct Case {
        Bytes before;
        Bytes after;
    } cases[] = {
        {MaskWith({}), MaskWith({{9, 0x01}})},
        {MaskWith({{0, 0xFF}, {9, 0xFE}, {15, 0x80}}),
         MaskWith({{0, 0xFF}, {9, 0xFF}, {15, 0x80}})},
        {MaskWith({{9, 0x01}, {11, 0x40}}), MaskWith({{9, 0x01}, {11, 0x40}})},
    };
    for (const Case &c : cases) {
        zymsim_set_event_mask(c.before.data());
        zymsim_trace_clear();
        ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCapture::Callback, &capture),
                  ZymWlanSuccess);
        std::vector<Exchange> exchanges = VariableExchanges("event_msgs");
        ASSERT_EQ(exchanges.size(), 2u);
        EXPECT_EQ(exchanges[0].request.size(), 16u + 256u);
        EXPECT_TRUE(SameBytes(MaskWriteRequest(c.after), exchanges[1].request));
        uint8_t mask[16];
        zymsim_get_event_mask(mask);
        EXPECT_TRUE(SameBytes(c.after, mask, sizeof mask));
    }
    // After three registrations one event gives one frame, so registering again replaces the
    // callback and does not add to it.
    SendFrame();
    EXPECT_EQ(capture.frames.size(), 1u);
}

TEST_F(EventTest, NullCallbackClearsWithoutAskingTheDriver)
{
    RegisterCapture();
    uint8_t maskBefore[16];
    zymsim_get_event_mask(maskBefore);
    EXPECT_EQ(RegisterForFrameRxNotifications(handle, nullptr, &capture), ZymWlanSuccess);
    EXPECT_EQ(Trace().size(), 0u);
    uint8_t maskAfter[16];
    zymsim_get_event_mask(maskAfter);
    // The frame bit stays set in the driver, so frame events may still arrive. It is the missing
    // callback that keeps the next one from being delivered.
    EXPECT_EQ(maskAfter[9] & 0x01, 0x01);
    SendFrame();
    EXPECT_EQ(capture.frames.size(), 0u);
}

TEST_F(EventTest, EveryMaskFailureIsAServiceErrorAndKeepsTheOldCallback)
{
    RegisterCapture();
    FrameCapture other;
    // Five faults hit the read of the mask and three the write. Whatever the driver's error, the
    // caller gets the same service error, unlike a discovery start, which tells some of them
    // apart.
    struct Case {
        uint32_t direction;
        ZymSimFault fault;
    } cases[] = {
        {ZYMSIM_DIR_GET, Fault(50)},
        {ZYMSIM_DIR_GET, Fault(8)},
        {ZYMSIM_DIR_GET, Fault(122)},
        {ZYMSIM_DIR_GET, Fault(31)},
        {ZYMSIM_DIR_GET, Fault(0, ZYMSIM_FAIL_EMPTY_REPLY)},
        {ZYMSIM_DIR_SET, Fault(50)},
        {ZYMSIM_DIR_SET, Fault(234)},
        {ZYMSIM_DIR_SET, Fault(14)},
    };
    for (const Case &c : cases) {
        zymsim_fail_variable("event_msgs", c.direction, &c.fault);
        EXPECT_EQ(RegisterForFrameRxNotifications(handle, &FrameCapture::Callback, &other),
                  ZymWlanServiceError)
            << "error " << c.fault.error << " direction " << c.direction;
    }
    // Each fault must have been used by its own registration. One that never fired would leave its
    // case unproven.
    EXPECT_EQ(zymsim_faults_fired(), (uint32_t)(sizeof cases / sizeof cases[0]));
    // The failed registrations named the other capture, yet the frame goes to the first one.
    SendFrame();
    EXPECT_EQ(capture.frames.size(), 1u);
    EXPECT_EQ(other.frames.size(), 0u);

    SweepCase sweep = InWorldCase("register frame callback", handle, kSweepWlan);
    sweep.act = [&](ZymWlanHandle *h) {
        return RegisterForFrameRxNotifications(h, &FrameCapture::Callback, &other);
    };
    sweep.allowed = {ZymWlanServiceError};
    Sweep(sweep);
    SendFrame();
    // The sweep ends with a registration that succeeded, so the other capture now gets the frame.
    EXPECT_EQ(other.frames.size(), 1u);
}

TEST_F(EventTest, SecondRegistrationReplacesTheFirst)
{
    RegisterCapture();
    FrameCapture other;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCapture::Callback, &other),
              ZymWlanSuccess);
    // A handle that already has a callback does not skip the mask: it is read and written again.
    EXPECT_EQ(VariableExchanges("event_msgs").size(), 2u);
    SendFrame();
    EXPECT_EQ(capture.frames.size(), 0u);
    EXPECT_EQ(other.frames.size(), 1u);
}

namespace {

struct SelfStopping {
    ZymWlanHandle *handle = nullptr;
    int calls = 0;
    ZymWlanStatus status = ZymWlanFailure;

    // Unregisters from inside the callback, so the library must allow that call while it is still
    // delivering a frame. The status is kept for the test to check after the event.
    static void ZYMWLAN_CALL Callback(void *context, const ZymWlanFrameRxInfo *)
    {
        SelfStopping *self = static_cast<SelfStopping *>(context);
        self->calls++;
        self->status = RegisterForFrameRxNotifications(self->handle, nullptr, nullptr);
    }
};

}  // namespace

TEST_F(EventTest, CallbackMayUnregisterItself)
{
    SelfStopping stopper;
    stopper.handle = handle;
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, &SelfStopping::Callback, &stopper),
              ZymWlanSuccess);
    SendFrame();
    // The second event finds no callback, which is why the count stays at 1.
    SendFrame();
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_EQ(stopper.status, ZymWlanSuccess);
}

TEST_F(EventTest, PeerFramesArriveAsManagementFrames)
{
    RegisterCapture();
    ScenarioPeer sender;
    // Takes the first peer that has frames to send, since not every peer of a scenario needs to
    // have any.
    for (const ScenarioPeer &p : ScenarioPeers())
        if (p.frameCount && sender.address.empty())
            sender = p;
    ASSERT_FALSE(sender.address.empty()) << "no peer of the scenario sends frames";
    ASSERT_EQ(zymsim_send_peer_frame(sender.address.data(), 0), 1);
    zymsim_drain();
    ASSERT_EQ(capture.frames.size(), 1u);
    const CapturedFrame &f = capture.frames[0];
    EXPECT_TRUE(SameBytes(sender.address, f.address));
    // A full 24-byte header makes it valid to read the address at offsets 10 to 15.
    ASSERT_GE(f.frame.size(), 24u);
    EXPECT_EQ(f.frame[0] & 0x0C, 0x00) << "management frame type";
    EXPECT_TRUE(SameBytes(sender.address, &f.frame[10], 6)) << "transmitter address";

    /* Out of range, or with the frame event off, nothing is sent. */
    ASSERT_EQ(zymsim_set_peer_in_range(sender.address.data(), 0), 0);
    EXPECT_EQ(zymsim_send_peer_frame(sender.address.data(), 0), 0);
    // Back in range, so that the refusal that follows comes from the mask alone.
    ASSERT_EQ(zymsim_set_peer_in_range(sender.address.data(), 1), 0);
    uint8_t off[16] = {};
    zymsim_set_event_mask(off);
    EXPECT_EQ(zymsim_send_peer_frame(sender.address.data(), 0), 0);
    // Drained before counting, so that a frame sent by mistake would have arrived by now.
    zymsim_drain();
    EXPECT_EQ(capture.frames.size(), 1u);
}

TEST_F(EventTest, PeriodicFramesArriveByThemselves)
{
    RegisterCapture();
    ASSERT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:77:77:77:77:02",
        "frames": [{"kind": "action", "intervalMs": 5, "body": "7f506f9a09"}]})"),
              0)
        << zymsim_last_error();
    zymsim_set_periodic_frames(1);
    // At one frame every 5 ms about 40 are due in this time. The test asks for only two, which
    // leaves room for a slow machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Sending is stopped and the queue drained before the frames are read, because the callback
    // adds to the same vector without a lock.
    zymsim_set_periodic_frames(0);
    zymsim_drain();
    std::vector<CapturedFrame> sent;
    // Other peers of the scenario may send during the same time, so only frames from the added
    // peer are kept.
    for (const CapturedFrame &f : capture.frames)
        if (f.address == HexBytes("02:77:77:77:77:02"))
            sent.push_back(f);
    ASSERT_GE(sent.size(), 2u);
    const CapturedFrame &f = sent.back();
    ASSERT_EQ(f.frame.size(), 24u + 5u);
    EXPECT_EQ(f.frame[0], 0xD0) << "action frame";
    EXPECT_TRUE(SameBytes(HexBytes("7f506f9a09"), &f.frame[24], 5));
}

/*
 * Injects hand-built notifications and looks at what a capturing frame callback received, to pin
 * down which notifications are delivered and which of their bytes form the frame. Apart from one
 * test that also injects before registering, the capture is registered first. Code that calls
 * zymsim_inject_notification directly has to call zymsim_drain before it reads capture.frames.
 */
#include "frame_capture.h"

using namespace zymtest;

namespace {

Bytes FrameData(size_t length)
{
    // Byte i holds the low byte of i, so the first byte of a frame tells where it was cut from;
    // the pattern repeats after 256 bytes.
    Bytes data(length);
    for (size_t i = 0; i < length; i++)
        data[i] = (uint8_t)i;
    return data;
}

}  // namespace

TEST_F(EventTest, MessageMustLieInsideTheNotification)
{
    RegisterCapture();
    Bytes headerOnly = EventNotification(72, Bytes());
    ASSERT_EQ(headerOnly.size(), 56u);
    // The bare header of 56 bytes is the smallest message taken, so 55 bytes are refused. With 50
    // data bytes a stated length of 50 fits and 51 does not. 0xFFFFFFFF added to 56 in 32 bits
    // wraps to 55, which would look short enough.
    struct Case {
        const char *what;
        Bytes notification;
        bool delivered;
    } cases[] = {
        {"header only", headerOnly, true},
        {"one byte short", Bytes(headerOnly.begin(), headerOnly.end() - 1), false},
        {"length exactly the data", EventNotification(72, FrameData(50), 50u), true},
        {"length one past the data", EventNotification(72, FrameData(50), 51u), false},
        {"length far past the data", EventNotification(72, FrameData(50), 0xFFFFFFFFu), false},
        {"empty", Bytes(), false},
    };
    for (const Case &c : cases) {
        capture.frames.clear();
        InjectNotification(c.notification);
        EXPECT_EQ(capture.frames.size(), c.delivered ? 1u : 0u) << c.what;
    }
}

TEST_F(EventTest, OtherInterfacesAndSourcesAreIgnored)
{
    RegisterCapture();
    Bytes notification = EventNotification(72, FrameData(44));
    Bytes guid = AdapterGuidBytes();
    ASSERT_EQ(guid.size(), 16u);
    // One bit is flipped in each of the 16 bytes in turn, so a comparison that skips part of the
    // GUID would deliver a frame.
    for (size_t i = 0; i < guid.size(); i++) {
        Bytes other = guid;
        other[i] ^= 0x01;
        InjectNotification(notification, 0x40, other.data());
    }
    // 0x41 and 0xFFFF contain the bit 0x40, so a source tested as a mask instead of for equality
    // would let them in.
    for (uint32_t source : {0x01u, 0x08u, 0x41u, 0xFFFFu})
        InjectNotification(notification, source);
    EXPECT_EQ(capture.frames.size(), 0u);

    /* Every notification code of the right source is taken alike. */
    for (uint32_t code : {0u, 1u, 0x1234u}) {
        zymsim_inject_notification(0x40, code, guid.data(), notification.data(),
                                   (uint32_t)notification.size());
    }
    zymsim_drain();
    EXPECT_EQ(capture.frames.size(), 3u);
}

TEST_F(EventTest, FrameStartsFortyBytesIntoTheEventData)
{
    RegisterCapture();
    const uint8_t address[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    // Lengths 0 and 40 leave nothing after the first 40 bytes and give no frame; 41 leaves one
    // byte, whose value is 40, and 300 leaves 260.
    for (size_t length : {0u, 40u, 41u, 300u})
        InjectNotification(EventNotification(72, FrameData(length), address));
    ASSERT_EQ(capture.frames.size(), 4u);
    for (const CapturedFrame &f : capture.frames) {
        EXPECT_TRUE(SameBytes(Bytes(address, address + 6), f.address));
        EXPECT_EQ(f.valid, 1u);
        EXPECT_EQ(f.frameKind, 16u);
    }
    for (size_t i : {0, 1}) {
        EXPECT_FALSE(capture.frames[i].hasFrame) << i;
        EXPECT_EQ(capture.frames[i].frameLength, 0u) << i;
    }
    ASSERT_TRUE(capture.frames[2].hasFrame);
    EXPECT_EQ(capture.frames[2].frameAfterAddress, 24 + 40);
    EXPECT_EQ(capture.frames[2].frameLength, 1u);
    EXPECT_TRUE(SameBytes(Bytes{40}, capture.frames[2].frame));
    Bytes full = FrameData(300);
    EXPECT_TRUE(SameBytes(Bytes(full.begin() + 40, full.end()), capture.frames[3].frame));
}

TEST_F(EventTest, OnlyEventSeventyTwoReachesTheFrameCallback)
{
    RegisterCapture();
    // 72 is 0x48: the last two codes hold that byte in other positions, which catches a check of a
    // single byte or of the wrong byte order.
    for (uint32_t code : {61u, 62u, 7u, 9u, 71u, 73u, 72u << 8, 0x48000000u})
        InjectNotification(EventNotification(code, FrameData(80)));
    EXPECT_EQ(capture.frames.size(), 0u);
}

TEST_F(EventTest, FrameWithoutCallbackIsDropped)
{
    InjectNotification(EventNotification(72, FrameData(60)));
    RegisterCapture();
    ASSERT_EQ(RegisterForFrameRxNotifications(handle, nullptr, nullptr), ZymWlanSuccess);
    InjectNotification(EventNotification(72, FrameData(60)));
    EXPECT_EQ(capture.frames.size(), 0u);
}

TEST_F(EventTest, FrameBurstTakesNoHeapMemory)
{
    if (!zymsim_heap_is_simulated())
        GTEST_SKIP() << "the heap is not simulated";
    RegisterCapture();
    // Room for the 51 frames is set aside and one frame delivered before the count is taken, which
    // keeps vector growth and first-use allocations out of it.
    capture.frames.reserve(64);
    Bytes notification = EventNotification(72, FrameData(120));
    InjectNotification(notification);
    uint64_t before = zymsim_heap_allocations();
    for (int i = 0; i < 50; i++)
        zymsim_inject_notification(0x40, 0, nullptr, notification.data(),
                                   (uint32_t)notification.size());
    zymsim_drain();
    EXPECT_EQ(zymsim_heap_allocations(), before);
    EXPECT_EQ(capture.frames.size(), 51u);
}

// Management frames: header, fixed fields by subtype, P2P action frames.
#include <gtest/gtest.h>

#include "builder.h"
#include "zymdecode.h"

using namespace zymtest;
using zymdecode::DecodeFrame;
using zymdecode::Field;
using zymdecode::FieldStatus;

namespace {

std::string Value(const Field &tree, const char *key) {
    const Field *f = tree.Find(key);
    return f ? f->value : "<absent>";
}

TEST(Frame, HeaderFields) {
    Bytes frame = ProbeResponse(Element(0, Bytes().Str("DIRECT-ab")));
    Field f = DecodeFrame(frame.data(), frame.size());
    EXPECT_EQ(f.status, FieldStatus::Ok);
    EXPECT_EQ(Value(f, "frame_control"), "0x5000");
    EXPECT_EQ(Value(f, "type"), "management");
    EXPECT_EQ(Value(f, "subtype"), "probe response");
    EXPECT_EQ(Value(f, "duration"), "314 us");
    EXPECT_EQ(Value(f, "addr1"), "ff:ff:ff:ff:ff:ff");
    EXPECT_EQ(Value(f, "addr2"), "02:11:22:33:44:a1");
    EXPECT_EQ(Value(f, "sequence_number"), "291");
    EXPECT_EQ(Value(f, "fragment_number"), "0");
    EXPECT_EQ(Value(f, "beacon_interval"), "100 TU");
    EXPECT_EQ(Value(f, "capability"), "0x0431 (ess, privacy, short preamble, short slot time)");
    EXPECT_EQ(Value(f, "ssid"), "DIRECT-ab");
    const Field *ssid = f.Find("ssid");
    EXPECT_EQ(ssid->offset, 38u);
    EXPECT_EQ(ssid->length, 9u);
}

TEST(Frame, P2pDeviceInfoAndSummary) {
    Bytes p2p = P2pAttr(2, {0x25, 0x00}) + P2pAttr(13, DeviceInfo("Phone-A"));
    Bytes frame = P2pPublic(7, 5, P2pIe(p2p));
    Field f = DecodeFrame(frame.data(), frame.size());
    EXPECT_EQ(Value(f, "p2p_frame_type"), "provision discovery request");
    EXPECT_EQ(Value(f, "dialog_token"), "5");
    EXPECT_EQ(Value(f, "device_capability"),
              "0x25 (service discovery, concurrent operation, invitation procedure)");
    EXPECT_EQ(Value(f, "config_methods"), "0x0188 (display, push button, keypad)");
    EXPECT_EQ(Value(f, "primary_device_type"), "10-0050F204-5 (Telephone: smartphone dual mode)");
    EXPECT_EQ(zymdecode::FrameSummary(f),
              "action, provision discovery request, dialog token 5, \"Phone-A\"");
}

}  // namespace

// Monitor lines and peer facts from decoded trees.
#include "decode_test.h"

using namespace zymtest;

namespace {

Tree Frame(const Bytes &b)
{
    return zymdecode::DecodeFrame(b.data(), b.size());
}
// The tree points into the bytes: they must outlive it.
Tree Frame(Bytes &&) = delete;

TEST(FrameSummary, SubtypeP2pFrameTokenAndName)
{
    const struct {
        Bytes frame;
        const char *line;
    } cases[] = {
        {ProbeResponse(P2pIe(P2pAttr(13, DeviceInfo("Phone-A")))), "probe response, \"Phone-A\""},
        {ProbeResponse(WpsIe(WpsTlv(0x1011, Bytes().Str("Tabl")))), "probe response, \"Tabl\""},
        {Header(4) + Element(0, Bytes()), "probe request"},
        {P2pPublic(0, 9, P2pIe(P2pAttr(13, DeviceInfo("Phone-A")))),
         "action, go negotiation request, dialog token 9, \"Phone-A\""},
        {P2pAction(1, 3, Bytes()), "action, presence request, dialog token 3"},
        {Header(12).Le16(3), "deauthentication"},
        {ProbeResponse(Bytes({0, 9, 'a'})), "probe response [truncated SSID]"},
        {Bytes({0x40}), "802.11 Frame [truncated Frame Control]"},
        // A client's name in a group owner's group info is not the sender's.
        {ProbeResponse(P2pIe(P2pAttr(14, Bytes().U8(0)))),
         "probe response [malformed Client Info Descriptor]"},
        // A quote cannot close the name's quotes; a backslash is doubled.
        {ProbeResponse(P2pIe(P2pAttr(13, DeviceInfo("Say \"hi\" \\o/")))),
         "probe response, \"Say \\\"hi\\\" \\\\o/\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zymdecode::FrameSummary(Frame(c.frame)), c.line);
}

// A client descriptor of a group owner's Group Info, its length first.
Bytes Client(const std::string &name)
{
    Bytes client = Mac(0xc1).Add(Mac(0xd1)).U8(0x01).Be16(0x0080).Add(Tablet()).U8(0);
    client.Be16(0x1011).Be16(name.size()).Str(name);
    return Bytes().U8(client.size()).Add(client);
}

// One group owner's client, named `name`, in a Group Info attribute.
Bytes GroupInfo(const std::string &name)
{
    return P2pAttr(14, Client(name));
}

// The summary line and the monitor's JSON take their parts by this one rule:
// the device name only from the sender's own description, and only whole.
TEST(SummaryParts, DeviceNameIsTheSendersOwnAndWhole)
{
    Bytes cutName = DeviceInfo("Phone-A");
    cutName.v[cutName.size() - 8] = 40;  // the name's length runs past the attribute
    const struct {
        Bytes frame;
        const char *name;  // nullptr: no device name part
    } cases[] = {
        {ProbeResponse(P2pIe(P2pAttr(13, DeviceInfo("Phone-A")))), "Phone-A"},
        {ProbeResponse(P2pIe(P2pAttr(13, cutName))), nullptr},
        {ProbeResponse(P2pIe(GroupInfo("Client-1"))), nullptr},
        // The second descriptor starts right where the first one ends.
        {ProbeResponse(P2pIe(P2pAttr(14, Client("Client-1") + Client("Client-2")))), nullptr},
        {ProbeResponse(P2pIe(GroupInfo("Client-1") + P2pAttr(13, DeviceInfo("GO-B")))), "GO-B"},
    };
    for (const auto &c : cases) {
        Tree tree = Frame(c.frame);
        const Field *name = zymdecode::FindSummaryParts(tree).deviceName;
        if (!c.name) {
            EXPECT_EQ(name, nullptr) << zymdecode::FrameSummary(tree);
            EXPECT_EQ(zymdecode::FrameSummary(tree).find('"'), std::string::npos);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->value, c.name);
            EXPECT_NE(zymdecode::FrameSummary(tree).find(std::string("\"") + c.name + "\""),
                      std::string::npos);
        }
    }
    Bytes action = P2pAction(1, 3, Bytes());
    Tree actionFrame = Frame(action);
    zymdecode::SummaryParts parts = zymdecode::FindSummaryParts(actionFrame);
    ASSERT_NE(parts.p2pFrameType, nullptr);
    ASSERT_NE(parts.dialogToken, nullptr);
    EXPECT_EQ(parts.dialogToken->value, "3");
}

// Text from the air keeps its bytes beside the escaped display text.
TEST(SummaryParts, TextFieldsKeepTheirBytes)
{
    const std::string name = "A\xff\"\\\x01\xc3\xa9";
    Bytes frame = ProbeResponse(Element(0, Bytes().Str("net\x02")) +
                                P2pIe(P2pAttr(13, DeviceInfo(name))));
    Tree tree = Frame(frame);
    const Field *device = zymdecode::FindSummaryParts(tree).deviceName;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->value, "A\\xff\"\\\\\\x01\xc3\xa9");
    EXPECT_EQ(device->text, name);
    ASSERT_NE(tree.Find("ssid"), nullptr);
    EXPECT_EQ(tree.Find("ssid")->text, "net\x02");
    EXPECT_EQ(tree.Find("config_methods")->text, "");  // not text

    zymdecode::PeerFacts facts;
    zymdecode::CollectPeerFacts(tree, facts);
    EXPECT_EQ(facts.deviceName, device->value);
    EXPECT_EQ(facts.deviceNameText, name);
}

TEST(PeerFacts, FromAnyTreeFillingWhatIsEmpty)
{
    Bytes client = Mac(0xc1).Add(Mac(0xd1)).U8(0x01).Be16(0x0080).Add(Tablet()).U8(0);
    client.Be16(0x1011).Be16(8).Str("Client-1");
    Bytes p2p = P2pAttr(14, Bytes().U8(client.size()).Add(client)) + P2pAttr(2, {0x25, 0x01}) +
                P2pAttr(13, DeviceInfo("TV-C", 0x0080, Bytes({0, 7, 0, 0x50, 0xf2, 4, 0, 1})));
    Bytes frame = ProbeResponse(P2pIe(p2p));
    Tree tree = Frame(frame);
    zymdecode::PeerFacts facts;
    zymdecode::CollectPeerFacts(tree, facts);
    EXPECT_EQ(facts.deviceName, "TV-C");
    EXPECT_EQ(facts.primaryDeviceType, "7-0050F204-1 (Displays: television)");
    EXPECT_EQ(facts.configMethods, "0x0080 (push button)");
    EXPECT_EQ(facts.deviceCapability,
              "0x25 (service discovery, concurrent operation, invitation procedure)");
    EXPECT_EQ(facts.groupCapability, "0x01 (group owner)");

    // What is known already stays; what a later tree adds fills the rest.
    zymdecode::PeerFacts partial;
    partial.deviceName = "From the device record";
    Bytes wps = WpsIe(WpsTlv(0x1011, Bytes().Str("Phone-A")) +
                      WpsTlv(0x1008, Bytes().Be16(0x0008)));
    zymdecode::CollectPeerFacts(zymdecode::DecodeElements(wps.data(), wps.size()), partial);
    EXPECT_EQ(partial.deviceName, "From the device record");
    EXPECT_EQ(partial.configMethods, "0x0008 (display)");
    EXPECT_EQ(partial.primaryDeviceType, "");
}

TEST(PeerFacts, FieldsThatAreNotOkAreNotFacts)
{
    Bytes shortName = DeviceInfo("Phone-A");
    shortName.v[shortName.size() - 8] = 40;  // the name's length runs past the attribute
    Bytes elements = P2pIe(P2pAttr(13, shortName));
    zymdecode::PeerFacts facts;
    zymdecode::CollectPeerFacts(zymdecode::DecodeElements(elements.data(), elements.size()), facts);
    EXPECT_EQ(facts.deviceName, "");
    EXPECT_EQ(facts.configMethods, "0x0188 (display, push button, keypad)");
}

}  // namespace

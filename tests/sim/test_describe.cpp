/* Peers described by what they are: what the simulator builds from a
 * description must decode whole and say what the description says. */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zymdecode_fields.h"
#include "zymsim.h"
#include "zymtest.h"

namespace {

using zymdecode::Field;
using zymdecode::FieldStatus;
using zymdecode::Tree;
using zymtest::Bytes;
using zymtest::HexBytes;

/* The first field of the tree that is not whole, as "key: status", or "". */
std::string FirstFault(const Tree &tree)
{
    // The scan stops at the first field whose status is not Ok, so a failed check prints one key
    // with its status. A tree with no fields also gives "", which is why the tests check some
    // values as well.
    for (size_t i = 0; i < tree.size(); i++)
        if (tree[i].status != FieldStatus::Ok)
            return std::string(tree[i].key) + ": " + zymdecode::StatusName(tree[i].status);
    return "";
}

// A key that is missing reads as "(absent)", so a comparison fails with a readable message and no
// null pointer is followed.
std::string ValueOf(const Tree &tree, const char *key)
{
    const Field *f = tree.Find(key);
    return f ? std::string(f->value) : "(absent)";
}

// Fetches a block in two calls: the first passes no buffer and takes the result as the length, the
// second fills a buffer of that size. A zero or negative result leaves the buffer empty, and the
// caller's comparisons then fail on the content.
Bytes Block(const Bytes &address, uint32_t block)
{
    int32_t length = zymsim_get_peer_block(address.data(), block, nullptr, 0);
    Bytes out(length > 0 ? (size_t)length : 0);
    zymsim_get_peer_block(address.data(), block, out.data(), (uint32_t)out.size());
    return out;
}

/* Frames that reach the application, copied. */
struct Frames {
    // One entry per callback, in order of arrival. Send depends on this count to tell that exactly
    // one frame came.
    std::vector<Bytes> frames;
    // Static, so that it can be registered as a plain function pointer; the object to append to
    // comes back through context, which SetUp sets to the fixture's received member.
    static void ZYMWLAN_CALL Callback(void *context, const ZymWlanFrameRxInfo *info)
    {
        static_cast<Frames *>(context)->frames.emplace_back(info->frame,
                                                            info->frame + info->frameLength);
    }
};

class DescribedPeerTest : public zymtest::HandleTest {
  protected:
    // The base set-up has to run before handle is used in the registration below.
    void SetUp() override
    {
        zymtest::HandleTest::SetUp();
        // Send accepts exactly one frame. A periodic frame arriving beside the requested one would
        // make two, and Send would then decode nothing.
        zymsim_set_periodic_frames(0);
        // The address of received is handed over as the context, so the member must stay where it
        // is for as long as callbacks can come.
        ASSERT_EQ(RegisterForFrameRxNotifications(handle, &Frames::Callback, &received),
                  ZymWlanSuccess);
    }

    /* The frame the peer sends of that kind, decoded (from received, which
     * holds it until the next). */
    Tree Send(const Bytes &address, const char *kind, uint32_t token)
    {
        // Cleared before sending, so that the count below covers this frame alone. It also drops
        // the bytes behind any tree returned earlier.
        received.frames.clear();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that
        // returns void and this one returns a Tree.
        EXPECT_EQ(zymsim_send_described_frame(address.data(), kind, token), 1) << kind;
        // The frame is looked for only after the drain. With no frame or more than one, an empty
        // input is decoded, so the caller still gets a tree and frames[0] is not touched on an
        // empty vector.
        zymsim_drain();
        if (received.frames.size() != 1)
            return zymdecode::DecodeFrame(nullptr, 0);
        return zymdecode::DecodeFrame(received.frames[0].data(), received.frames[0].size());
    }

    // Filled by the callback and emptied by Send; tests also read it directly when they need the
    // raw bytes or the number of frames.
    Frames received;
};

// Expected values in the decoder's own text form. The numeric ones stop before the first blank,
// since they are compared through Head.
const struct {
    const char *address;
    const char *name;
    const char *primaryDeviceType;
    const char *configMethods;
    const char *groupCapability;
} kBuiltInPeers[] = {
    {"02:11:22:33:44:55", "Phone-A", "10-0050F204-5", "0x0188", "0x00"},
    {"02:aa:bb:cc:dd:01", "Tablet-B", "1-0050F204-9", "0x0108", "0x00"},
    {"02:aa:bb:cc:dd:02", "TV-C", "7-0050F204-1", "0x0080", "0x03"},
};

/* The value up to the first blank: "0x0188 (display, ...)" gives "0x0188". */
std::string Head(const std::string &value)
{
    // Without a blank, find returns npos and substr then yields the whole string, so a bare value
    // passes through unchanged.
    return value.substr(0, value.find(' '));
}

// Each peer is read twice, from block 1 as P2P attributes and from block 2 as WPS attributes, and
// the two are held against the table and against each other.
TEST_F(DescribedPeerTest, BuiltInPeersSayWhatTheyAreInBothBlocks)
{
    for (const auto &peer : kBuiltInPeers) {
        Bytes address = HexBytes(peer.address);
        Bytes block1 = Block(address, 1), block2 = Block(address, 2);
        Tree p2p = zymdecode::DecodeP2pAttributes(block1.data(), block1.size());
        Tree wps = zymdecode::DecodeWpsAttributes(block2.data(), block2.size());
        EXPECT_EQ(FirstFault(p2p), "") << peer.name;
        EXPECT_EQ(FirstFault(wps), "") << peer.name;
        // The P2P facts are collected once and reused below as the reference for the WPS block.
        zymdecode::PeerFacts facts;
        zymdecode::CollectPeerFacts(p2p, facts);
        EXPECT_EQ(facts.deviceName, peer.name);
        EXPECT_EQ(Head(facts.primaryDeviceType), peer.primaryDeviceType) << peer.name;
        EXPECT_EQ(Head(facts.configMethods), peer.configMethods) << peer.name;
        EXPECT_EQ(Head(facts.groupCapability), peer.groupCapability) << peer.name;
        EXPECT_EQ(ValueOf(wps, "device_name"), peer.name);
        // Compares the full text, without Head, so the two blocks must agree on whatever the
        // decoder writes after the blank too.
        EXPECT_EQ(ValueOf(wps, "primary_device_type"), facts.primaryDeviceType) << peer.name;
        EXPECT_EQ(ValueOf(p2p, "device_address"), peer.address);
    }
}

TEST_F(DescribedPeerTest, EveryFrameKindDecodesWholeWithItsNameAndToken)
{
    const Bytes phone = HexBytes("02:11:22:33:44:55");
    const Bytes tv = HexBytes("02:aa:bb:cc:dd:02");
    const struct {
        const char *kind;
        const Bytes *peer;
        const char *subtype;
        const char *p2pFrameType;
    } cases[] = {
        {"probe-request", &phone, "probe request", nullptr},
        {"probe-response", &phone, "probe response", nullptr},
        {"probe-response", &tv, "probe response", nullptr},
        {"beacon", &tv, "beacon", nullptr},
        {"go-negotiation-request", &phone, "action", "go negotiation request"},
        {"go-negotiation-response", &phone, "action", "go negotiation response"},
        {"go-negotiation-confirm", &tv, "action", "go negotiation confirmation"},
        {"invitation-request", &tv, "action", "invitation request"},
        {"invitation-response", &phone, "action", "invitation response"},
        {"device-discoverability-request", &phone, "action", "device discoverability request"},
        {"device-discoverability-response", &tv, "action", "device discoverability response"},
        {"provision-discovery-request", &phone, "action", "provision discovery request"},
        {"provision-discovery-response", &tv, "action", "provision discovery response"},
    };
    uint32_t token = 200;
    for (const auto &c : cases) {
        Tree frame = Send(*c.peer, c.kind, ++token);
        EXPECT_EQ(FirstFault(frame), "") << c.kind;
        EXPECT_EQ(ValueOf(frame, "subtype"), c.subtype) << c.kind;
        if (c.p2pFrameType) {
            EXPECT_EQ(ValueOf(frame, "p2p_public_action_subtype"), c.p2pFrameType);
            EXPECT_EQ(ValueOf(frame, "dialog_token"), std::to_string(token)) << c.kind;
        }
    }
}

TEST_F(DescribedPeerTest, WhatTheDescriptionCannotBuildIsRefused)
{
    const Bytes phone = HexBytes("02:11:22:33:44:55");
    EXPECT_EQ(zymsim_send_described_frame(phone.data(), "beacon", 1), -1); /* not group owner */
    EXPECT_EQ(zymsim_send_described_frame(phone.data(), "no-such-kind", 1), -1);
    // The dialog token is a single byte in the frame, so 256 is the first value that does not fit.
    EXPECT_EQ(zymsim_send_described_frame(phone.data(), "invitation-request", 256), -1);
    // An address that belongs to none of the built-in peers.
    const Bytes unknown = HexBytes("02:00:00:00:00:09");
    EXPECT_EQ(zymsim_send_described_frame(unknown.data(), "probe-request", 1), -1);
    EXPECT_TRUE(received.frames.empty());
}

// Gives a peer the largest description the test can build, so that its P2P attributes need more
// than one information element, whose length byte stops at 255. The decoder then has to join the
// pieces again.
TEST_F(DescribedPeerTest, AttributesTooLongForOneElementSpanSeveral)
{
    std::string types;
    // Builds sixteen quoted types, "1-0050F204-1" to "1-0050F204-16", with a comma before each but
    // the first, ready to go inside a JSON array.
    for (int i = 0; i < 16; i++)
        types += std::string(i ? ", " : "") + "\"1-0050F204-" + std::to_string(i + 1) + "\"";
    std::string name(32, 'N');
    // "DIRECT-" is 7 characters, and 25 more make 32, the longest SSID there is. The name above is
    // 32 long as well; a 33-character name is refused in the scenario test below.
    std::string ssid = "DIRECT-" + std::string(25, 'S');
    ASSERT_EQ(
        zymsim_add_peer(("{\"deviceAddress\": \"02:00:00:00:00:0a\", \"device\": {\"name\": \"" +
                         name + "\", \"groupOwner\": true, \"ssid\": \"" + ssid +
                         "\", \"secondaryDeviceTypes\": [" + types + "]}}")
                            .c_str()),
        0)
        << zymsim_last_error();
    /* Group ID with a 32-byte SSID and device info with 16 types: over 255 bytes. */
    Tree frame = Send(HexBytes("02:00:00:00:00:0a"), "invitation-request", 7);
    // Fatal, because frames[0] is read next.
    ASSERT_EQ(received.frames.size(), 1u);
    /* The elements after the header and the action fields: P2P IEs counted. */
    const Bytes &bytes = received.frames[0];
    // Element ID, length, then the OUI and type that mark a P2P element. The zero holds the place
    // of the length, which varies, so the comparison starts at index 2.
    const uint8_t p2pHead[] = {221, 0, 0x50, 0x6f, 0x9a, 0x09};
    int p2pElements = 0;
    // Starts at 32: a 24-byte management header and 8 bytes of action fields. Each step skips the
    // ID byte, the length byte and the payload; a payload of 10 moves on by 12. The bound of 6
    // keeps the four bytes compared at offset 2 inside the frame.
    for (size_t at = 32; at + 6 <= bytes.size(); at += 2 + bytes[at + 1])
        p2pElements += bytes[at] == 221 && std::equal(p2pHead + 2, p2pHead + 6, &bytes[at + 2]);
    EXPECT_EQ(p2pElements, 2);
    EXPECT_EQ(FirstFault(frame), "");
    // The values must come out whole although the attributes are spread over two elements.
    EXPECT_EQ(ValueOf(frame, "device_name"), name);
    EXPECT_EQ(ValueOf(frame, "group_ssid"), ssid);
    const Field *secondary = frame.Find("secondary_device_types");
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->children().size(), 16u);
}

// The peer gives block 1 and its first frame's body as hex, but neither block 2 nor a body for the
// second frame. What is given must be used byte for byte, and the gaps filled from the
// description.
TEST_F(DescribedPeerTest, HexGivenWinsOverTheDescription)
{
    ASSERT_EQ(zymsim_add_peer(R"({"deviceAddress": "02:00:00:00:00:0b", "block1": "0102",
        "ies": [{"elementId": 221, "frameMask": 1, "data": "506f9a09ff"}],
        "frames": [{"kind": "probe-request", "body": "0000"}, {"kind": "probe-request"}],
        "device": {"name": "Hostile"}})"),
              0)
        << zymsim_last_error();
    const Bytes address = HexBytes("02:00:00:00:00:0b");
    EXPECT_EQ(Block(address, 1), HexBytes("0102"));
    // No hex was given for block 2, so it is built and carries the described name.
    Bytes block2 = Block(address, 2);
    EXPECT_EQ(ValueOf(zymdecode::DecodeWpsAttributes(block2.data(), block2.size()), "device_name"),
              "Hostile");
    received.frames.clear();
    // The second argument is the index into the peer's "frames" array: 0 has a body, 1 does not.
    ASSERT_EQ(zymsim_send_peer_frame(address.data(), 0), 1);
    ASSERT_EQ(zymsim_send_peer_frame(address.data(), 1), 1);
    zymsim_drain();
    ASSERT_EQ(received.frames.size(), 2u);
    // The 24-byte header plus the two bytes of "0000": nothing from the description or from "ies"
    // is added to a body given as hex.
    EXPECT_EQ(received.frames[0].size(), 24u + 2);
    Tree built = zymdecode::DecodeFrame(received.frames[1].data(), received.frames[1].size());
    EXPECT_EQ(ValueOf(built, "device_name"), "Hostile");
}

// Loads a complete scenario for each bad description and checks that the error starts with the
// JSON path of the offending value, down to the array index as in configMethods[1].
TEST(DescribedPeerScenario, BadDescriptionsAreNamedByTheirPath)
{
    const struct {
        const char *device;
        const char *error;
    } cases[] = {
        {R"({"primaryDeviceType": "10-0050F2-5"})", "peers[0].device.primaryDeviceType"},
        {R"({"configMethods": ["display", "smoke-signal"]})", "peers[0].device.configMethods[1]"},
        {R"({"deviceCapability": 256})", "peers[0].device.deviceCapability"},
        {R"({"name": "123456789012345678901234567890123"})", "peers[0].device.name"},
        {R"({"intent": 16})", "peers[0].device.intent"},
        {R"({"uuid": "0102"})", "peers[0].device.uuid"},
        {R"({"wfd": {"deviceType": "speaker"}})", "peers[0].device.wfd.deviceType"},
        {R"({"colour": "red"})", "peers[0].device.colour"},
    };
    for (const auto &c : cases) {
        std::string json = std::string(
                               R"({"peers": [{"deviceAddress": "02:00:00:00:00:0c", "device": )") +
                           c.device + "}]}";
        EXPECT_EQ(zymsim_load_scenario(json.c_str()), -1) << c.device;
        // rfind with position 0 returns 0 only if the message begins with the path; the wording
        // after it is left open.
        EXPECT_EQ(std::string(zymsim_last_error()).rfind(c.error, 0), 0u)
            << c.device << ": " << zymsim_last_error();
    }
    // The frame has no body and the described peer is no group owner, so a beacon cannot be built.
    // The load itself fails, at the frame's kind.
    EXPECT_EQ(zymsim_load_scenario(R"({"peers": [{"deviceAddress": "02:00:00:00:00:0c",
        "device": {"name": "x"}, "frames": [{"kind": "beacon"}]}]})"),
              -1);
    EXPECT_EQ(std::string(zymsim_last_error()).rfind("peers[0].frames[0].kind", 0), 0u)
        << zymsim_last_error();
    // A plain TEST has no fixture to restore the simulator, so the case does it itself.
    zymsim_reset();
}

}  // namespace

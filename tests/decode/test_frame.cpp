// Management frames: header, fixed fields by subtype, action frames.
#include <utility>

#include "decode_test.h"
#include "edge_frames.h"

using namespace zymtest;
using zymdecode::DecodeFrame;

namespace {

// Callers name each frame before decoding it, as the deleted overload below rejects a temporary.
Tree Decode(const Bytes &b)
{
    return DecodeFrame(b.data(), b.size());
}
// The tree points into the bytes: they must outlive it.
Tree Decode(Bytes &&) = delete;

// Reads each header and fixed field of one probe response. The frame control text keeps the order
// on the air, first byte 0x50 and then the flags, whereas the other integers are little-endian:
// the timestamp bytes 1 to 8 give 0x0807060504030201, which is 578437695752307201.
TEST(Frame, HeaderAndBeaconFixedFields)
{
    Bytes frame = ProbeResponse(Element(0, Bytes().Str("DIRECT-ab")));
    Tree f = Decode(frame);
    EXPECT_EQ(FirstProblem(f), nullptr);
    const std::pair<const char *, const char *> expected[] = {
        {"frame_control", "0x5000"},
        {"type", "management"},
        {"subtype", "probe response"},
        {"duration", "314 us"},
        {"addr1", "ff:ff:ff:ff:ff:ff"},
        {"addr2", "02:11:22:33:44:a1"},
        {"addr3", "02:11:22:33:44:a1"},
        {"sequence_number", "291"},
        {"fragment_number", "0"},
        {"timestamp", "578437695752307201"},
        {"beacon_interval", "100 TU"},
        {"capability", "0x0431 (ess, privacy, short preamble, short slot time)"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(Value(f, key), value) << key;
    const Field *ssid = f.Find("ssid");
    ASSERT_NE(ssid, nullptr);
    EXPECT_EQ(ssid->value, "DIRECT-ab");
    // 24 bytes of header, 8 of timestamp, 2 of interval and 2 of capability make 36; the element's
    // id and length take two more. The field covers the text only, so its length is 9.
    EXPECT_EQ(ssid->offset, 38u);
    EXPECT_EQ(ssid->length, 9u);
}

struct FixedCase {
    // Also the subtype text expected from the decoder, so it has to match its wording exactly.
    const char *name;
    Bytes frame;
    const char *key;
    const char *value;
};

TEST(Frame, FixedFieldsBySubtype)
{
    // `Header` takes the subtype number. The rows end right after their fixed fields or hold one
    // element, which shows that a body without elements is no problem. The AID is printed as it
    // was sent, with its two top bits: 0xc001 is 49153. Of an action frame whose category is not
    // decoded further, the bytes after the category become `action_body`.
    const FixedCase cases[] = {
        {"association request", Header(0).Le16(0x0401).Le16(10) + Element(0, Bytes().Str("net")),
         "listen_interval", "10"},
        {"association response", Header(1).Le16(0x0401).Le16(0).Le16(0xc001), "aid", "49153"},
        {"association response", Header(1).Le16(0x0401).Le16(17).Le16(1), "status_code", "17"},
        {"reassociation request", Header(2).Le16(1).Le16(3).Add(Mac(0x99)), "current_ap",
         "02:11:22:33:44:99"},
        {"authentication", Header(11).Le16(0).Le16(2).Le16(0), "auth_sequence", "2"},
        {"disassociation", Header(10).Le16(8), "reason_code", "8"},
        {"deauthentication", Header(12).Le16(3), "reason_code", "3"},
        {"beacon", Header(8).Zeros(8).Le16(200).Le16(0x0001), "beacon_interval", "200 TU"},
        {"atim", Header(9), "subtype", "atim"},
        {"action no ack", Header(14).U8(21).U8(2), "category", "21 (vht)"},
        {"action", Header(13).U8(3).U8(0).U8(1), "category", "3 (block ack)"},
        {"action", Header(13).U8(3).U8(0).U8(1), "action_body", "0001"},
        {"action", Header(13).U8(4).U8(14).U8(1), "public_action", "14"},
        {"action", Header(13).U8(127).Add({0x00, 0x10, 0x18, 1}), "category",
         "127 (vendor-specific)"},
    };
    for (const FixedCase &c : cases) {
        Tree f = Decode(c.frame);
        EXPECT_EQ(Value(f, "subtype"), c.name);
        EXPECT_EQ(Value(f, c.key), c.value) << c.name;
        // Applies to every row, so a new row needs all the fixed fields of its subtype, not only
        // the one it looks up.
        EXPECT_EQ(FirstProblem(f), nullptr) << c.name;
    }
}

TEST(Frame, P2pFrameNamesAndDialogTokens)
{
    // The index is the subtype on the air, so the order of the names must not change.
    const char *const publicNames[] = {"go negotiation request",
                                       "go negotiation response",
                                       "go negotiation confirmation",
                                       "invitation request",
                                       "invitation response",
                                       "device discoverability request",
                                       "device discoverability response",
                                       "provision discovery request",
                                       "provision discovery response"};
    for (unsigned i = 0; i < 9; i++) {
        // The token differs in each round, so that it cannot be mixed up with the subtype or a
        // constant.
        Bytes frame = P2pPublic(i, 40 + i, Bytes());
        Tree f = Decode(frame);
        EXPECT_EQ(Value(f, "p2p_public_action_subtype"), publicNames[i]);
        // The two kinds of P2P frame number their subtypes separately, so each has its own key and
        // must not set the other's.
        EXPECT_EQ(f.Find("p2p_action_subtype"), nullptr);
        EXPECT_EQ(Value(f, "dialog_token"), std::to_string(40 + i));
        EXPECT_EQ(Value(f, "category"), "4 (public)");
    }
    const char *const actionNames[] = {"notice of absence", "presence request", "presence response",
                                       "go discoverability request"};
    for (unsigned i = 0; i < 4; i++) {
        Bytes frame = P2pAction(i, 7, Bytes());
        Tree f = Decode(frame);
        EXPECT_EQ(Value(f, "p2p_action_subtype"), actionNames[i]);
        EXPECT_EQ(f.Find("p2p_public_action_subtype"), nullptr);
        EXPECT_EQ(Value(f, "dialog_token"), "7");
    }
    // 9 and 4 are the first numbers after the two name lists. They fall back to the number instead
    // of reading past a table.
    Bytes unnamed = P2pPublic(9, 1, Bytes());
    EXPECT_EQ(Value(Decode(unnamed), "p2p_public_action_subtype"), "subtype 9");
    Bytes unnamedAction = P2pAction(4, 1, Bytes());
    EXPECT_EQ(Value(Decode(unnamedAction), "p2p_action_subtype"), "subtype 4");
    // Vendor-specific public action of another OUI is not a P2P frame.
    Bytes vendor = Header(13).Add({4, 9, 0x00, 0x10, 0x18, 0x09, 7, 1});
    // The type byte is 9 as in a P2P frame, so the OUI alone makes the difference. The body left
    // over starts at the OUI, after category and action.
    Tree other = Decode(vendor);
    EXPECT_EQ(other.Find("p2p_public_action_subtype"), nullptr);
    EXPECT_EQ(Value(other, "action_body"), "0010180907"
                                           "01");
}

TEST(Frame, OrderBitAddsHtControlBeforeTheBody)
{
    Bytes frame = Header(4);
    // The second byte of frame control holds the flags, and 0x80 is its order bit.
    frame.v[1] = 0x80;
    // Read as elements, 1, 2, 3, 4 would be a complete element 1 of two bytes, and the SSID after
    // it would still be found. The `ht_control` check is therefore the one that shows the four
    // bytes were taken first.
    frame.Add({1, 2, 3, 4}).Add(Element(0, Bytes().Str("x")));
    Tree f = Decode(frame);
    EXPECT_EQ(Value(f, "ht_control"), "0x04030201");
    EXPECT_EQ(Value(f, "ssid"), "x");
    EXPECT_EQ(Value(f, "flags"), "0x80 (+htc/order)");
}

// Control and data frames by name, each address under the roles tshark gives
// it: "ra ta da sa bssid" in that order, "-" where the frame has none.
TEST(Frame, ControlAndDataFramesNamedWithTheirAddressesByRole)
{
    // The rows run parallel to the edge frames from "ack" on. The roles follow from the DS flags:
    // "1 2 1 3 2" comes from an access point, whose address is both ta and bssid; "1 2 3 2 1" goes
    // to one, which is both ra and bssid; "1 2 3 4 -" uses four addresses and has no BSSID.
    const struct {
        const char *subtype;
        const char *roles;  // the last byte of each role's address
        const char *sequence, *fragment;
        const char *other, *value;  // one more field
    } kCases[] = {
        {"ack", "1 - - - -", "<absent>", "<absent>", "duration", "0 us"},
        {"rts", "1 2 - - -", "<absent>", "<absent>", "duration", "44 us"},
        {"cts", "1 - - - -", "<absent>", "<absent>", "duration", "30 us"},
        {"ps-poll", "1 2 - - 1", "<absent>", "<absent>", "aid", "1"},
        {"cf-end", "1 2 - - 2", "<absent>", "<absent>", "body", "<absent>"},
        {"block ack request", "1 2 - - -", "<absent>", "<absent>", "starting_sequence_number",
         "291"},
        {"block ack", "1 2 - - -", "<absent>", "<absent>", "block_ack_bitmap", "0000000000000000"},
        {"data", "1 2 1 3 2", "291", "3", "body", "aaaa0300000088b50102"},
        {"qos data", "1 2 3 2 1", "7", "0", "qos_tid", "6"},
        {"data", "1 2 3 4 -", "8", "0", "body", "aaaa0300000088b50102"},
        {"null", "1 2 1 2 1", "9", "0", "flags", "0x11 (to ds, power management)"},
        {"qos null", "1 2 1 2 1", "10", "0", "qos_control", "0x0000"},
    };
    const char *const kRoles[] = {"ra", "ta", "da", "sa", "bssid"};
    std::vector<EdgeFrame> edges = EdgeFrames();
    size_t first = 0;
    // The list has to contain a frame named "ack", followed by the others in the order of
    // `kCases`. A frame inserted between them needs a row at the same place.
    while (std::string(edges[first].name) != "ack")
        first++;
    for (size_t i = 0; i < sizeof kCases / sizeof *kCases; i++) {
        const auto &c = kCases[i];
        const EdgeFrame &e = edges[first + i];
        SCOPED_TRACE(e.name);
        Tree f = Decode(e.bytes);
        EXPECT_EQ(FirstProblem(f), nullptr);
        EXPECT_EQ(Value(f, "subtype"), c.subtype);
        std::string roles;
        for (const char *role : kRoles) {
            const Field *a = f.Find(role);
            roles += roles.empty() ? "" : " ";
            // Byte 5 is the last of the address, the one by which these frames tell their stations
            // apart.
            roles += a ? std::to_string(Raw(*a)[5]) : "-";
        }
        EXPECT_EQ(roles, c.roles);
        // Control frames have no sequence control, so both fields must be missing rather than
        // zero.
        EXPECT_EQ(Value(f, "sequence_number"), c.sequence);
        EXPECT_EQ(Value(f, "fragment_number"), c.fragment);
        EXPECT_EQ(Value(f, c.other), c.value);
    }
}

TEST(Frame, BlockAckVariantsAndCutControlFrames)
{
    // Multi-TID: no starting sequence of its own, the rest as bytes.
    Bytes multi = Bytes({0x94, 0x00}).Le16(0).Add(Mac(1)).Add(Mac(2)).Le16(0x3003).Add({1, 2});
    // 0x3003 has the Multi-TID flag in bit 1, and its top four bits are the 3 expected as
    // `ba_tid`.
    Tree f = Decode(multi);
    EXPECT_EQ(Value(f, "ba_tid"), "3");
    EXPECT_EQ(Value(f, "starting_sequence_number"), "<absent>");
    EXPECT_EQ(Value(f, "block_ack_bitmap"), "0102");
    // An RTS one byte short of its transmitter.
    Bytes rts = Bytes({0xb4, 0x00}).Le16(0).Add(Mac(1)).Add(Mac(2));
    // Leaves 15 bytes: 4 of control and duration, the whole receiver address and 5 of the
    // transmitter. A role is given only to a whole address, so `ta` is missing while `ra` stays.
    rts.v.pop_back();
    Tree cut = Decode(rts);
    EXPECT_EQ(StatusOf(cut, "addr2"), FieldStatus::Truncated);
    EXPECT_EQ(cut.Find("ta"), nullptr);
    EXPECT_EQ(Value(cut, "ra"), "02:11:22:33:44:01");
    // A data frame cut inside its fourth address.
    Bytes wds = Bytes({0x08, 0x03}).Le16(0).Add(Mac(1)).Add(Mac(2)).Add(Mac(3)).Le16(0).Add({2});
    // Flags 0x03 set both DS bits, which calls for a fourth address after the 24-byte header; only
    // one byte of it is there.
    EXPECT_EQ(StatusOf(Decode(wds), "addr4"), FieldStatus::Truncated);
}

TEST(Frame, GasFramesWithP2pServiceDiscovery)
{
    // An initial request has no fixed fields between its token and the protocol element, hence the
    // empty `Bytes`. The query length of 29 is made up of 4 for the ANQP id and length, 6 for OUI,
    // type and update indicator, 2 for the TLV length, 2 for protocol and transaction, and 15 for
    // the Bonjour name, type and version.
    Bytes request = Gas(10, Bytes(), SdQuery());
    Tree q = Decode(request);
    EXPECT_EQ(FirstProblem(q), nullptr);
    const std::pair<const char *, const char *> kRequest[] = {
        {"public_action", "10 (gas initial request)"},
        {"dialog_token", "7"},
        {"advertisement_protocol_id", "0 (anqp)"},
        {"query_request_length", "29"},
        {"anqp_info_id", "56797 (vendor specific)"},
        {"service_update_indicator", "1"},
        {"service_protocol_type", "1 (bonjour)"},
        {"service_transaction_id", "3"},
        {"bonjour_name", "_ipp._tcp.(pointer 12)"},
        {"bonjour_type", "12"},
        {"bonjour_version", "1"},
    };
    for (const auto &[key, value] : kRequest)
        EXPECT_EQ(Value(q, key), value) << key;
    EXPECT_EQ(q.Find("status_code"), nullptr);

    // A response puts the status and the comeback delay before the protocol element.
    Bytes response = Gas(11, Bytes().Le16(0).Le16(100), SdResponse());
    Tree r = Decode(response);
    EXPECT_EQ(FirstProblem(r), nullptr);
    const std::pair<const char *, const char *> kResponse[] = {
        {"status_code", "0"},
        {"gas_comeback_delay", "100 TU"},
        {"service_status", "0 (success)"},
        {"service_protocol_type", "2 (upnp)"},
        {"upnp_version", "16"},
        {"upnp_text", "uuid:6859dede::upnp:rootdevice"},
    };
    for (const auto &[key, value] : kResponse)
        EXPECT_EQ(Value(r, key), value) << key;

    // A fragment other than a whole first one stays bytes; other protocols'
    // data too.
    Bytes fragment = Gas(13, Bytes().Le16(0).U8(0x81).Le16(0), Bytes({1, 2, 3}));
    // 0x81 is fragment 1 with the top bit set for more to come. Its bytes may start in the middle
    // of an element, so they are not decoded as ANQP.
    Tree f = Decode(fragment);
    EXPECT_EQ(Value(f, "gas_fragment_id"), "1 (more fragments)");
    EXPECT_EQ(Value(f, "query_response"), "010203");
    Bytes wfd = Gas(10, Bytes(), SdElement(Bytes().Le16(3).Add({4, 9, 0xaa})));
    EXPECT_EQ(Value(Decode(wfd), "query_data"), "aa");
    Bytes comeback = Header(13).Add({4, 12, 7});
    // A comeback request ends with its token. The missing protocol element and query must not
    // count as a problem.
    Tree c = Decode(comeback);
    EXPECT_EQ(FirstProblem(c), nullptr);
    EXPECT_EQ(Value(c, "dialog_token"), "7");
}

// Each length of a GAS frame one past what follows it: the item is cut and
// what came before it stays.
TEST(Frame, GasLengthsOnePastTheirBytes)
{
    Bytes query = SdQuery();
    Bytes frame = Gas(10, Bytes(), query);
    // The query is the last part of the frame, so its start is found from the end, whatever `Gas`
    // puts before it.
    size_t start = frame.size() - query.size();  // the ANQP element
    struct Case {
        const char *name;
        size_t at;  // of the little-endian length raised by one
        const char *cut;
    } kCases[] = {
        {"query request length", start - 2, "query_request"},
        {"ANQP element length", start + 2, "anqp_element"},
        {"service TLV length", start + 10, "service_tlv"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes longer = frame;
        // Raises the low byte only. That adds exactly one because these lengths, 29, 25 and 17,
        // are far from 255.
        longer.v[c.at]++;
        Tree t = Decode(longer);
        ExpectInside(t, longer);
        EXPECT_EQ(StatusOf(t, c.cut), FieldStatus::Truncated);
        EXPECT_EQ(Value(t, "dialog_token"), "7");
    }
    // A Bonjour name whose last label runs one past the data.
    Bytes name = Bytes().U8(1).U8(3).U8(4).Str("_ip");
    // The TLV length is the true size, 6, so only the label is wrong: it announces 4 characters
    // and "_ip" has 3.
    Bytes bonjour = Gas(10, Bytes(), SdElement(Bytes().Le16(name.size()).Add(name)));
    Tree b = Decode(bonjour);
    EXPECT_EQ(StatusOf(b, "bonjour_name"), FieldStatus::Truncated);
    EXPECT_EQ(Value(b, "service_transaction_id"), "3");
}

// Every prefix of every edge frame: fields stay inside the input, and a frame
// cut inside its fixed part (10 bytes for the shortest control frame, 24 for
// the others) is marked truncated.
TEST(Frame, EveryPrefixStaysInsideItsSpan)
{
    for (const EdgeFrame &e : EdgeFrames()) {
        // Bits 2 and 3 of the first byte are the frame type, and 1 is control.
        size_t fixed = (e.bytes.v[0] >> 2 & 3) == 1 ? 10 : 24;
        // Starts at 0, so empty input must report a problem too, and ends with the uncut frame.
        // From `fixed` on only the bounds are checked, as a cut between two elements can leave a
        // valid frame.
        for (size_t n = 0; n <= e.bytes.size(); n++) {
            Bytes cut;
            cut.v.assign(e.bytes.v.begin(), e.bytes.v.begin() + n);
            Tree f = Decode(cut);
            ExpectInside(f, cut);
            if (n < fixed) {
                EXPECT_NE(FirstProblem(f), nullptr) << e.name << " cut at " << n;
            }
        }
    }
}

TEST(Frame, CutHeaderFieldsAreTruncatedWithTheirBytes)
{
    Bytes frame = Header(4);
    // Frame control, duration and the first address take 10 bytes, so 3 of the second address
    // remain. Both that field and the root must show the cut.
    frame.v.resize(13);
    Tree f = Decode(frame);
    const Field *cut = f.Find("addr2");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->status, FieldStatus::Truncated);
    EXPECT_EQ(cut->value, "3 of 6 bytes");
    EXPECT_EQ(Raw(*cut), std::vector<uint8_t>({0x02, 0x11, 0x22}));
    EXPECT_EQ(f.root().status, FieldStatus::Truncated);
}

}  // namespace

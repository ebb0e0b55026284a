// --filter and -e over decoded frames: the grammar's bounds, and columns
// that never pass a cut value for a whole one.
#include <gtest/gtest.h>

#include "builder.h"
#include "view/field_columns.h"
#include "view/filter.h"

namespace {

using zymtest::Bytes;

// Whether `expression` parses, and then whether it holds for `frame`.
struct Verdict {
    bool parsed;
    bool matches;
    std::string error;
};

std::string Column(const std::string &key, const Bytes &frame);

Verdict Judge(const std::string &expression, const Bytes &frame)
{
    cli::Filter filter;
    Verdict verdict{false, false, ""};
    verdict.parsed = filter.Parse(expression, verdict.error);
    if (!verdict.parsed)
        return verdict;
    cli::DecodedTree tree = cli::DecodedTree::OfFrame(frame.data(), frame.size());
    cli::FrameRecord record;
    record.data = frame.data();
    record.size = record.originalSize = frame.size();
    cli::FrameFields fields(1, record, tree);
    verdict.matches = filter.Matches(fields);
    return verdict;
}

std::string Repeat(const std::string &part, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; i++)
        out += part;
    return out;
}

const Bytes kFrame = zymtest::ProbeResponse(
    zymtest::P2pIe(zymtest::P2pAttr(13, zymtest::DeviceInfo("Phone-A"))));

// Expressions that parse, each with whether it holds for its frame.
struct MatchCase {
    const Bytes *frame;
    const char *expression;
    bool matches;
};

void ExpectMatches(const std::vector<MatchCase> &cases)
{
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.expression);
        Verdict v = Judge(c.expression, *c.frame);
        ASSERT_TRUE(v.parsed) << v.error;
        EXPECT_EQ(v.matches, c.matches);
    }
}

TEST(Filter, NestingIsBoundedWithTheColumnWhereItPassesTheLimit)
{
    const size_t kLimit = cli::kFilterMaxNesting;
    const std::string kField = "frame.number == 1";
    const struct {
        const char *name;
        std::string expression;
        bool matches;       // when it parses
        const char *error;  // nullptr: parses
    } kCases[] = {
        {"parentheses at the limit", Repeat("(", kLimit) + kField + Repeat(")", kLimit), true},
        {"parentheses one past", Repeat("(", kLimit + 1) + kField + Repeat(")", kLimit + 1), false,
         "column 65: the expression nests deeper than 64 levels"},
        {"35,000 parentheses", Repeat("(", 35000) + kField + Repeat(")", 35000), false,
         "column 65: the expression nests deeper than 64"},
        {"not at the limit", Repeat("not ", kLimit) + kField, true},
        {"not one below", Repeat("not ", kLimit - 1) + kField, false},
        {"not one past", Repeat("not ", kLimit + 1) + kField, false,
         "column 257: the expression nests deeper than 64"},
        {"! and ( mixed, one past",
         Repeat("!(", kLimit / 2) + "!" + kField + Repeat(")", kLimit / 2), false,
         "column 65: the expression nests"},
        {"siblings each under the limit",
         Repeat("(", kLimit) + kField + Repeat(")", kLimit) + " and " + Repeat("(", kLimit) +
             kField + Repeat(")", kLimit),
         true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        Verdict v = Judge(c.expression, kFrame);
        if (!c.error) {
            ASSERT_TRUE(v.parsed) << v.error;
            EXPECT_EQ(v.matches, c.matches);
        } else {
            EXPECT_FALSE(v.parsed);
            EXPECT_EQ(v.error.find(c.error), 0u) << v.error;
        }
    }
}

// A chain of 'or' or 'and' costs no depth, so a long one neither parses
// nor evaluates (nor frees) by recursion.
TEST(Filter, LongChainsAreFlatAndKeepTheirMeaning)
{
    const size_t kTerms = 200000;
    Verdict any = Judge(Repeat("frame.number == 2 or ", kTerms) + "frame.number == 1", kFrame);
    ASSERT_TRUE(any.parsed) << any.error;
    EXPECT_TRUE(any.matches);
    Verdict all = Judge(Repeat("frame.number == 1 && ", kTerms) + "frame.number == 2", kFrame);
    ASSERT_TRUE(all.parsed) << all.error;
    EXPECT_FALSE(all.matches);
    Verdict mixed = Judge("frame.number == 2 or frame.number == 1 and not frame.number == 2",
                          kFrame);
    ASSERT_TRUE(mixed.parsed) << mixed.error;
    EXPECT_TRUE(mixed.matches);
}

// A P2P element cut by the snap length: the attributes before the cut are
// there for filters and columns, the one cut is not.
TEST(Filter, SeesTheWholeAttributesOfACutElement)
{
    Bytes attributes = zymtest::P2pAttr(4, {7 << 1 | 1}) + zymtest::P2pAttr(9, zymtest::Mac(0xe1));
    Bytes whole = zymtest::P2pPublic(0, 1, zymtest::P2pIe(attributes));
    Bytes cut;
    cut.v.assign(whole.v.begin(), whole.v.end() - 3);
    EXPECT_TRUE(Judge("p2p.intent >= 0", cut).matches);
    EXPECT_FALSE(Judge("p2p.interface_address == 02:11:22:33:44:e1", cut).matches);
    EXPECT_TRUE(Judge("p2p.interface_address == 02:11:22:33:44:e1", whole).matches);
    EXPECT_EQ(Column("p2p.intent", cut), "7\n");
    EXPECT_EQ(Column("p2p.interface_address", cut), "3 of 6 bytes [truncated]\n");
}

std::string Column(const std::string &key, const Bytes &frame)
{
    cli::FieldColumns columns;
    std::string error;
    EXPECT_TRUE(columns.Add(key, error)) << error;
    cli::DecodedTree tree = cli::DecodedTree::OfFrame(frame.data(), frame.size());
    cli::FrameRecord record;
    record.data = frame.data();
    record.size = record.originalSize = frame.size();
    cli::FrameFields fields(1, record, tree);
    return columns.Line(fields);
}

// A QoS data frame to the DS: address 1 the BSSID and receiver, 2 the source
// and transmitter, 3 the destination.
TEST(Filter, WlanKeysNameTheHeaderAsTsharkDoes)
{
    Bytes frame = Bytes({0x88, 0x01}).Le16(44).Add(zymtest::Mac(1)).Add(zymtest::Mac(2));
    frame.Add(zymtest::Mac(3)).Le16(7 << 4 | 2).Le16(6);
    ExpectMatches({
        {&frame, "wlan.ra == 02:11:22:33:44:01", true},
        {&frame, "wlan.bssid == 02:11:22:33:44:01", true},
        {&frame, "wlan.ta == 02:11:22:33:44:02", true},
        {&frame, "wlan.sa == 02:11:22:33:44:02", true},
        {&frame, "wlan.da == 02:11:22:33:44:03", true},
        {&frame, "wlan.ta == 02:11:22:33:44:01", false},
        {&frame, "wlan.seq == 7", true},
        {&frame, "wlan.frag == 2", true},
        {&frame, "frame.subtype == \"qos data\"", true},
        {&frame, "frame.addr1 == 02:11:22:33:44:01", true},
    });
}

// Keys that once named two things: the P2P public action and action
// subtypes, the listen and operating channels, the sender's own interface
// address and a group client's.
TEST(Filter, KeysNameOneThingEach)
{
    using zymtest::Mac;
    using zymtest::P2pAttr;
    Bytes client = Mac(0xc1).Add(Mac(0xd1)).U8(0).Be16(0x0080).Add(zymtest::Tablet()).U8(0);
    client.Be16(0x1011).Be16(8).Str("Client-1");
    Bytes attrs = P2pAttr(6, Bytes().Str("XX").U8(4).U8(81).U8(6)) +
                  P2pAttr(17, Bytes().Str("XX").U8(4).U8(81).U8(11)) + P2pAttr(9, Mac(0xe1)) +
                  P2pAttr(14, Bytes().U8(uint8_t(client.size())).Add(client));
    Bytes negotiation = zymtest::P2pPublic(0, 1, zymtest::P2pIe(attrs));
    Bytes absence = zymtest::P2pAction(0, 1, zymtest::P2pIe(P2pAttr(12, {1, 0})));
    ExpectMatches({
        {&negotiation, "frame.p2p_public_action_subtype == 0", true},
        {&negotiation, "frame.p2p_action_subtype == 0", false},
        {&absence, "frame.p2p_action_subtype == 0", true},
        {&absence, "frame.p2p_public_action_subtype == 0", false},
        {&negotiation, "p2p.listen_channel == 6", true},
        {&negotiation, "p2p.listen_channel == 11", false},
        {&negotiation, "p2p.operating_channel == 11", true},
        {&negotiation, "p2p.operating_channel == 6", false},
        {&negotiation, "p2p.interface_address == 02:11:22:33:44:e1", true},
        {&negotiation, "p2p.interface_address == 02:11:22:33:44:d1", false},
        {&negotiation, "p2p.p2p_client_info.interface_address == 02:11:22:33:44:d1", true},
        {&negotiation, "p2p.p2p_group_info.p2p_client_info.device_name == \"Client-1\"", true},
        {&negotiation, "exists frame.device_name", false},
    });
}

TEST(FieldColumns, AValueNotDecodedWholeCarriesItsMark)
{
    const std::string k32(32, 'n'), k33 = k32 + "x";
    auto Wps = [](const std::string &name) {
        return zymtest::ProbeResponse(zymtest::WpsIe(zymtest::WpsTlv(0x1011, Bytes().Str(name))));
    };
    EXPECT_EQ(Column("wps.device_name", Wps(k32)), k32 + "\n");
    EXPECT_EQ(Column("wps.device_name", Wps(k33)), k32 + " [overlong]\n");
    EXPECT_EQ(Column("wps.device_name", Wps(std::string(64, 'n'))), k32 + " [overlong]\n");
}

}  // namespace

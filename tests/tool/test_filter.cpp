// --filter and -e over decoded frames: the grammar's bounds, and columns
// that never pass a cut value for a whole one.
#include <gtest/gtest.h>

#include <tuple>

#include "builder.h"
#include "view/field_columns.h"
#include "view/filter.h"

namespace {

using zymtest::Bytes;

// Whether `expression` parses, and then whether it holds for `frame`.
struct Verdict {
    bool parsed;
    // Stays false when the expression is refused, so read parsed first where the difference
    // matters.
    bool matches;
    std::string error;
};

// Declared ahead because tests above its definition compare columns with filter results.
std::string Column(const std::string &key, const Bytes &frame);

/* `base` gives the record's own fields (times, radiotap) where a case needs them. */
Verdict Judge(const std::string &expression, const Bytes &frame,
              const cli::FrameRecord &base = cli::FrameRecord())
{
    cli::Filter filter;
    Verdict verdict{false, false, ""};
    verdict.parsed = filter.Parse(expression, verdict.error);
    if (!verdict.parsed)
        return verdict;
    cli::DecodedTree tree = cli::DecodedTree::OfFrame(frame.data(), frame.size());
    cli::FrameRecord record = base;
    // The frame's bytes and sizes replace those in the copy of base, so a caller only sets what
    // the bytes cannot give, such as the capture time.
    record.data = frame.data();
    record.size = record.originalSize = frame.size();
    // The frame is number 1 in every judgement, so frame.number == 1 serves the tests as an
    // expression that holds and frame.number == 2 as one that does not.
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
    // A pointer, so that many cases share one frame; the frame has to outlive the call that judges
    // them.
    const Bytes *frame;
    std::string expression;
    bool matches;
};

void ExpectMatches(const std::vector<MatchCase> &cases,
                   const cli::FrameRecord &record = cli::FrameRecord())
{
    for (const MatchCase &c : cases) {
        SCOPED_TRACE(c.expression);
        Verdict v = Judge(c.expression, *c.frame, record);
        // A refused expression ends this helper and skips the remaining cases, but the calling
        // test goes on.
        ASSERT_TRUE(v.parsed) << v.error;
        EXPECT_EQ(v.matches, c.matches);
    }
}

// Expressions refused, each with a part of its error.
struct RefusedCase {
    std::string expression;
    const char *error;
};

void ExpectRefused(const std::vector<RefusedCase> &cases, const Bytes &frame)
{
    for (const RefusedCase &c : cases) {
        // Expressions can run to hundreds of characters, so the trace shows only their start.
        SCOPED_TRACE(c.expression.substr(0, 60));
        Verdict v = Judge(c.expression, frame);
        EXPECT_FALSE(v.parsed);
        EXPECT_NE(v.error.find(c.error), std::string::npos) << v.error;
    }
}

TEST(Filter, NestingIsBoundedWithTheColumnWhereItPassesTheLimit)
{
    // The errors below spell this limit out as 64, so changing the constant means changing their
    // texts and columns too. Columns count from 1: the 65th parenthesis is at column 65, and the
    // 65th "not " comes after 64 * 4 = 256 characters, at 257. The cases with "not" also follow
    // parity, as 64 negations leave the value as it was and 63 turn it round. In the siblings case
    // the closing parentheses have to give their levels back.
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
            // Zero means that the error starts with the column, so a message with the right words
            // at another place in the expression does not pass.
            EXPECT_EQ(v.error.find(c.error), 0u) << v.error;
        }
    }
}

// A chain of 'or' or 'and' costs no depth, so a long one neither parses
// nor evaluates (nor frees) by recursion.
TEST(Filter, LongChainsAreFlatAndKeepTheirMeaning)
{
    const size_t kTerms = 200000;
    // Only the last of the 200001 terms holds, so the whole chain has to be evaluated; the "and"
    // chain below likewise fails only at its last term.
    Verdict any = Judge(Repeat("frame.number == 2 or ", kTerms) + "frame.number == 1", kFrame);
    ASSERT_TRUE(any.parsed) << any.error;
    EXPECT_TRUE(any.matches);
    Verdict all = Judge(Repeat("frame.number == 1 && ", kTerms) + "frame.number == 2", kFrame);
    ASSERT_TRUE(all.parsed) << all.error;
    EXPECT_FALSE(all.matches);
    // Reads as false or (true and not false).
    Verdict mixed = Judge("frame.number == 2 or frame.number == 1 and not frame.number == 2",
                          kFrame);
    ASSERT_TRUE(mixed.parsed) << mixed.error;
    EXPECT_TRUE(mixed.matches);
}

// A P2P element cut by the snap length: the attributes before the cut are
// there for filters and columns, the one cut is not.
TEST(Filter, SeesTheWholeAttributesOfACutElement)
{
    // Attribute 4 packs the intent above a tie-breaker bit, so 7 << 1 | 1 is 15 on the air and 7
    // in p2p.intent. Attribute 9 comes last, so cutting the frame's end hits its address and
    // leaves the intent whole.
    Bytes attributes = zymtest::P2pAttr(4, {7 << 1 | 1}) + zymtest::P2pAttr(9, zymtest::Mac(0xe1));
    Bytes whole = zymtest::P2pPublic(0, 1, zymtest::P2pIe(attributes));
    Bytes cut;
    cut.v.assign(whole.v.begin(), whole.v.end() - 3);
    EXPECT_TRUE(Judge("p2p.intent >= 0", cut).matches);
    EXPECT_FALSE(Judge("p2p.interface_address == 02:11:22:33:44:e1", cut).matches);
    EXPECT_TRUE(Judge("p2p.interface_address == 02:11:22:33:44:e1", whole).matches);
    // The cut attribute is not there for a filter, as tshark adds no field it
    // cannot read whole; one byte more and it is.
    Bytes oneShort;
    oneShort.v.assign(whole.v.begin(), whole.v.end() - 1);
    // A comparison on an absent field is false whatever its operator, != included. Only a "not"
    // around it turns the absence into a match, as the last filter on oneShort does.
    for (const char *absent : {"exists p2p.interface_address", "p2p.interface_address",
                               "p2p.interface_address != 02:11:22:33:44:e1",
                               "p2p.interface_address contains \"trunc\""}) {
        EXPECT_FALSE(Judge(absent, cut).matches) << absent;
        EXPECT_FALSE(Judge(absent, oneShort).matches) << absent;
    }
    EXPECT_TRUE(Judge("exists p2p.interface_address", whole).matches);
    EXPECT_TRUE(Judge("not p2p.interface_address and p2p.intent", oneShort).matches);
    EXPECT_EQ(Column("p2p.intent", cut), "7\n");
    // Unlike a filter, a column does show the cut attribute, but with the count of bytes present
    // and a mark in place of an address.
    EXPECT_EQ(Column("p2p.interface_address", cut), "3 of 6 bytes [truncated]\n");
}

std::string Column(const std::string &key, const Bytes &frame)
{
    cli::FieldColumns columns;
    std::string error;
    // The key is added before the line is asked for. Line ends the text with a newline, which the
    // expected values include.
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
    // Sequence control keeps the fragment number in its low four bits and the sequence number
    // above: 7 << 4 | 2 is 0x72, sequence 7 and fragment 2.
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
    // A client descriptor holds the device address, then the interface address, a capability byte,
    // configuration methods and the device type. The last byte here is a count of zero secondary
    // types, so the name follows directly.
    Bytes client = Mac(0xc1).Add(Mac(0xd1)).U8(0).Be16(0x0080).Add(zymtest::Tablet()).U8(0);
    // The name is a WPS attribute inside the P2P descriptor, so its type and length are
    // big-endian. The 8 has to match the length of "Client-1".
    client.Be16(0x1011).Be16(8).Str("Client-1");
    // Attribute 6 is the listen channel and 17 the operating channel. They have the same layout,
    // with different channel numbers so that a key reading the wrong one is caught.
    Bytes attrs = P2pAttr(6, Bytes().Str("XX").U8(4).U8(81).U8(6)) +
                  P2pAttr(17, Bytes().Str("XX").U8(4).U8(81).U8(11)) + P2pAttr(9, Mac(0xe1)) +
                  P2pAttr(14, Bytes().U8(uint8_t(client.size())).Add(client));
    // The client descriptor above is preceded by its own length in one byte, so it cannot grow
    // past 255. The frame then holds two interface addresses, e1 for the sender and d1 for the
    // group client.
    Bytes negotiation = zymtest::P2pPublic(0, 1, zymtest::P2pIe(attrs));
    // Its subtype is 0 as well, so the two frames differ only in the kind of action, and each
    // subtype key must be absent from the other frame.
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

// Each comparison one below, at and one above the field's value, for a
// whole number, a negative one and one with nine decimals.
TEST(Filter, NumbersCompareExactlyWithSignsAndDecimals)
{
    capture::Radiotap radiotap;
    radiotap.hasSignal = true;
    radiotap.signalDbm = -48;
    cli::FrameRecord record;
    // The record keeps a pointer, so radiotap has to live until the cases have run.
    record.radiotap = &radiotap;
    // This is 1700000000.005 s. At nanosecond steps it needs 19 digits, more than a double holds
    // exactly, so the neighbours in the table tell exact comparison from floating point.
    record.unixNanos = 1700000000005000000;
    std::vector<MatchCase> cases;
    const struct {
        const char *field;
        const char *below, *at, *above;
    } kValues[] = {
        {"frame.dialog_token", "0", "1", "2"}, /* P2pPublic(0, 1, ...) */
        {"radiotap.dbm_antsignal", "-49", "-48", "-47"},
        {"frame.time_epoch", "1700000000.004999999", "1700000000.005", "1700000000.005000001"},
    };
    Bytes frame = zymtest::P2pPublic(0, 1, Bytes());
    for (const auto &v : kValues) {
        const std::string f = v.field;
        // Each row gives the operator's outcome with the field on the left and a literal below, at
        // or above its value on the right: with "<" only the literal above gives true. Inside the
        // loop below, at and above are these outcomes, while v.below, v.at and v.above are the
        // literals.
        for (const auto &[op, below, at, above] :
             std::vector<std::tuple<std::string, bool, bool, bool>>{{"==", false, true, false},
                                                                    {"!=", true, false, true},
                                                                    {"<", false, false, true},
                                                                    {"<=", false, true, true},
                                                                    {">", true, false, false},
                                                                    {">=", true, true, false}}) {
            cases.push_back({&frame, f + " " + op + " " + v.below, below});
            cases.push_back({&frame, f + " " + op + " " + v.at, at});
            cases.push_back({&frame, f + " " + op + " " + v.above, above});
        }
    }
    cases.push_back({&frame, "frame.time_epoch == 1700000000.005000000", true});
    cases.push_back({&frame, "frame.dialog_token == 1.0", true});
    cases.push_back({&frame, "frame.dialog_token > -1", true});
    cases.push_back({&frame, "wlan.frag == -0", true});
    ExpectMatches(cases, record);

    EXPECT_TRUE(Judge("frame.time_epoch == 1.123456789", frame).parsed);
    // Nine decimals are the most a literal may have, one for each digit down to the nanosecond. A
    // tenth is refused at the literal's column instead of being rounded away.
    Verdict ten = Judge("frame.time_epoch == 1.1234567891", frame);
    EXPECT_FALSE(ten.parsed);
    EXPECT_NE(ten.error.find("column 21: expected a number or a string after '=='"),
              std::string::npos)
        << ten.error;
}

// A value that is the hex of its own bytes is a string, however it reads;
// one that only starts like that hex is still a number.
TEST(Filter, BytesShownAsHexAreNoNumbers)
{
    // Element 3 takes one byte, the channel 6, and the byte left over is shown as the hex text 12.
    // Compared with a bare 12 it must not match, since the byte's value is 18; quoted, it matches
    // as text.
    const Bytes extra = zymtest::ProbeResponse(zymtest::Element(3, Bytes{6, 0x12}));
    const Bytes extra2 = zymtest::ProbeResponse(zymtest::Element(3, Bytes{6, 0x12, 0x34}));
    /* QoS data with TID 1 in a QoS control byte of 0x11: "1" against the hex "11" */
    const Bytes qos = Bytes{0x88, 0x01, 0, 0} + zymtest::Mac(1) + zymtest::Mac(2) +
                      zymtest::Mac(3) + Bytes{0x60, 0x02, 0x11, 0x00};
    ExpectMatches({
        {&extra, "frame.extra == 12", false},
        {&extra, "frame.extra == \"12\"", true},
        {&extra2, "frame.extra == 1234", false},
        {&extra2, "frame.extra == \"1234\"", true},
        {&extra, "frame.current_channel == 6", true},
        {&qos, "frame.qos_tid == 1", true},
    });
}

TEST(Filter, BitwiseAndSetsAndRanges)
{
    Bytes null = Bytes({0x48, 0x11}).Le16(0).Add(zymtest::Mac(1)).Add(zymtest::Mac(2));
    // The sequence number sits above the four fragment bits, so 6 << 4 makes wlan.seq 6.
    null.Add(zymtest::Mac(1)).Le16(6 << 4);
    // A mask test holds when at least one bit is shared: the flags are 0x11, so 0x10 and 0x01
    // match and 0xee, their exact complement, does not. "not" covers the whole mask test. Set
    // members may be separated by spaces or commas, and both ends of a range belong to it, so 1..6
    // and 6..7 each contain 6.
    ExpectMatches({
        {&null, "frame.flags & 0x10", true},
        {&null, "frame.flags & 0x01", true},
        {&null, "frame.flags & 0x20", false},
        {&null, "frame.flags & 0xee", false},
        {&null, "not frame.flags & 0x02", true},
        {&null, "wlan.seq in {6}", true},
        {&null, "wlan.seq in {5 7}", false},
        {&null, "wlan.seq in {5, 7, 6}", true},
        {&null, "wlan.seq in {1..5}", false},
        {&null, "wlan.seq in {1..6}", true},
        {&null, "wlan.seq in {6..7}", true},
        {&null, "wlan.seq in {7..9}", false},
        {&null, "frame.subtype in {\"ack\" \"null\"}", true},
        {&null, "frame.subtype in {\"ack\", \"qos null\"}", false},
    });
    // The column points at the operand that was refused. For 1..x that is where the range starts,
    // column 14, and not the x.
    ExpectRefused(
        {
            {"frame.flags & -1", "column 15: expected a whole number after '&', found '-1'"},
            {"frame.flags & 1.5", "column 15: expected a whole number after '&'"},
            {"frame.flags & \"x\"", "column 15: expected a whole number after '&'"},
            {"wlan.seq in 6", "column 13: expected '{' after 'in', found '6'"},
            {"wlan.seq in {}", "column 14: expected a number or a string after 'in', found '}'"},
            {"wlan.seq in {6",
             "column 15: expected a number or a string after 'in', found the end"},
            {"wlan.seq in {1..x}", "column 14: expected a number or a string after 'in'"},
        },
        null);
}

// A channel list entry whose text is exactly `size` characters: "operating
// class 81:" and channels of three digits (4 characters each) and two (3),
// its attribute split over two P2P elements.
Bytes ChannelListOfText(size_t size)
{
    // 19 is the length of "operating class 81:". The loop finds the smallest number of
    // three-character channels that leaves a multiple of four. For a size of 1024 the rest is
    // 1005, three narrow ones take 9, and 996 / 4 = 249 wide ones fill it exactly. The sizes must
    // be well above 19, as the subtractions are unsigned.
    size_t rest = size - 19, narrow = 0;
    while ((rest - 3 * narrow) % 4)
        narrow++;
    size_t wide = (rest - 3 * narrow) / 4;
    // The count is a single byte, so the channels together must not exceed 255; for 1024 and for
    // 1025 characters they come to 252.
    Bytes entry = Bytes().U8(81).U8(uint8_t(wide + narrow));
    for (size_t i = 0; i < wide; i++)
        entry.U8(100);
    for (size_t i = 0; i < narrow; i++)
        entry.U8(36);
    Bytes attr = zymtest::P2pAttr(11, Bytes().Str("XX").U8(4).Add(entry));
    Bytes first, second;
    // With 252 channels and its headers the attribute is longer than one element's length byte can
    // state, so it is cut after 200 bytes. The second element starts in the middle of the
    // attribute, and the decoder has to join both to read the entry.
    first.v.assign(attr.v.begin(), attr.v.begin() + 200);
    second.v.assign(attr.v.begin() + 200, attr.v.end());
    return zymtest::P2pPublic(0, 1, zymtest::P2pIe(first) + zymtest::P2pIe(second));
}

TEST(Filter, MatchesIsARegularExpressionWithinItsBounds)
{
    Bytes at = ChannelListOfText(cli::kFilterMaxMatchText);
    Bytes over = ChannelListOfText(cli::kFilterMaxMatchText + 1);
    // These two checks confirm that the builder hit the intended lengths, without which the cases
    // at the bound would prove nothing.
    ASSERT_EQ(Column("p2p.channel_entry", at).size(), cli::kFilterMaxMatchText + 1);  // and "\n"
    ASSERT_EQ(Column("p2p.channel_entry", over).size(), cli::kFilterMaxMatchText + 2);
    // The match ignores case and may start anywhere unless anchored. A text one character over the
    // bound matches no pattern, not even one that its start would satisfy, while "contains" has no
    // such bound.
    ExpectMatches({
        {&kFrame, "p2p.device_name matches \"^phone-[a-c]$\"", true},
        {&kFrame, "p2p.device_name matches \"one\"", true},
        {&kFrame, "p2p.device_name matches \"^one\"", false},
        {&kFrame, "p2p.device_name matches \"Phone-A.\"", false},
        {&at, "p2p.channel_entry matches \"^operating class 81:[ 0-9]+$\"", true},
        {&over, "p2p.channel_entry matches \"^operating class 81:\"", false},
        {&over, "p2p.channel_entry contains \"operating class 81:\"", true},
    });
    std::string longest(cli::kFilterMaxPattern, 'a');
    EXPECT_TRUE(Judge("frame.ssid matches \"" + longest + "\"", kFrame).parsed);
    ExpectRefused(
        {
            {"frame.ssid matches \"" + longest + "a\"",
             "column 20: the regular expression is longer than 256 bytes"},
            {"frame.ssid matches \"(\"", "column 20: not a regular expression"},
            {"frame.ssid matches 5", "column 20: expected a string after 'matches', found '5'"},
        },
        kFrame);
    // A repetition may repeat no repetition and no alternative: (a+)+ and a**
    // take time exponential in the text with a backtracking matcher.
    const char *kChoice = "column 20: a repetition may repeat no repetition and no '|'";
    // refused means refused for this reason, so the loop checks separately that the others parse.
    // Brackets and escaped parentheses are literal text and form no group. "[]" is a complete
    // empty class, so in "[](a+)+" the group is real, and in "[]a](b)+" the "a]" is plain text. A
    // "?" right after a repetition makes it lazy and adds none, but a second one repeats it.
    const struct {
        const char *pattern;
        bool refused;
    } kPatterns[] = {
        {"(a+)+", true},        {"(a*)*", true},     {"(a?){2}", true},   {"(a|b)*", true},
        {"((a)+)+", true},      {"(a{2})+", true},   {"(?:a+)+", true},   {"(ab)+", false},
        {"(a+)", false},        {"((a)+)", false},   {"(a|b)", false},    {"[(]+", false},
        {R"(\\(a\\)+)", false}, {"[a+]+", false},    {"(?:ab)*", false},  {"a|b+", false},
        {"[](a+)+", true},      {"[^](a+)+", true},  {"[]a](b)+", false}, {"a**", true},
        {"a+?", false},         {"a??", false},      {"a*??", true},      {"a{2}+", true},
        {"a{2}?", false},       {R"(a\\**)", false},
    };
    for (const auto &p : kPatterns) {
        cli::Filter filter;
        std::string error;
        // The pattern passes through the filter's string syntax first, which halves backslashes;
        // that is why the raw strings in the table double them.
        bool parsed = filter.Parse(std::string("frame.ssid matches \"") + p.pattern + "\"", error);
        EXPECT_EQ(!parsed && error.find(kChoice) == 0, p.refused) << p.pattern << ": " << error;
        if (!p.refused) {
            EXPECT_TRUE(parsed) << p.pattern << ": " << error;
        }
    }
    // One open repetition at most: .*.* over a 1024-byte text takes seconds
    // with a backtracking matcher.  Exact counts {n} and a lazy '?' open none.
    const struct {
        const char *pattern;
        bool refused;
    } kOpen[] = {
        {".*z", false},        {"colou?r", false}, {"a{2,3}", false},      {"a{2}b{3}.*", false},
        {"a*?z", false},       {"(a)+", false},    {".*.*z", true},        {".*a.*z", true},
        {"a+b+", true},        {"(a)+(b+)", true}, {"a?b?", true},         {"a{2,}b{1,}", true},
        {"a{1,2}b{3,}", true}, {"x*y*z*", true},   {R"(\\(a+\\)+)", true},
    };
    for (const auto &p : kOpen) {
        cli::Filter filter;
        std::string error;
        bool parsed = filter.Parse(std::string("frame.ssid matches \"") + p.pattern + "\"", error);
        EXPECT_EQ(parsed, !p.refused) << p.pattern << ": " << error;
        if (p.refused) {
            EXPECT_EQ(error.find("column 20: a regular expression may hold one open repetition"),
                      0u)
                << p.pattern << ": " << error;
        }
    }
    // Counts are unrolled into states: the expression written out is bounded
    // (here 7 bytes + 1017 copies = 1024), and a count's digits, however
    // many, are read no further than the bound.  A back-reference names a
    // group that is not kept, by a number the engine reads unbounded.
    EXPECT_TRUE(Judge("frame.ssid matches \"a{1017}\"", kFrame).parsed);
    // A range is counted at its upper end, here 168 copies, giving 13 + 1008 = 1021 bytes.
    EXPECT_TRUE(Judge("frame.ssid matches \"(?:ab){2,168}\"", kFrame).parsed);  // 13 + 168 * 6
    EXPECT_TRUE(Judge("frame.ssid matches \"[ab]{253}\"", kFrame).parsed);      // 9 + 253 * 4
    const char *kUnrolled = "column 20: the regular expression with its counts {n,m} written out "
                            "is longer than 1024 bytes";
    // One copy more passes 1024 in each count case: 7 + 1018 = 1025, 9 + 254 * 4 = 1025 and 13 +
    // 169 * 6 = 1027. For the back-references, four backslashes in the source are two in the
    // filter and one in the pattern. They are refused inside a class as well.
    ExpectRefused(
        {
            {"frame.ssid matches \"a{1018}\"", kUnrolled},
            {"frame.ssid matches \"[ab]{254}\"", kUnrolled},
            {"frame.ssid matches \"(?:ab){2,169}\"", kUnrolled},
            {"frame.ssid matches \"a{99999999999999999999999}\"", kUnrolled},
            {"frame.ssid matches \"(a)\\\\1\"",
             "column 20: the regular expression has a back-reference"},
            {"frame.ssid matches \"\\\\18446744073709551616\"",
             "column 20: the regular expression has a back-reference"},
            {"frame.ssid matches \"[]\\\\\\\\\\\\1-z]\"",  // []: an empty class, then \\\1
             "column 20: the regular expression has a back-reference"},
            {"frame.ssid matches \"[\\\\2]\"",
             "column 20: the regular expression has a back-reference"},
            // \cX takes the X after it, a backslash too: then \1.
            {"frame.ssid matches \"\\\\c\\\\\\\\1\"",
             "column 20: the regular expression has a back-reference"},
            {"frame.ssid matches \"[\\\\c\\\\\\\\1]\"",
             "column 20: the regular expression has a back-reference"},
        },
        kFrame);
    // A backslash with 0 is the null character in this syntax and refers to no group, so it is
    // allowed.
    EXPECT_TRUE(Judge("frame.ssid matches \"\\\\0\"", kFrame).parsed);
    EXPECT_TRUE(Judge("frame.ssid matches \"\\\\c\\\\1\"", kFrame).parsed);  // \c\ then 1
}

// \xNN takes exactly two hex digits; a string equals a text from the air by
// its display or by its bytes.
TEST(Filter, StringEscapes)
{
    Bytes escaped = zymtest::ProbeResponse(
        zymtest::P2pIe(zymtest::P2pAttr(13, zymtest::DeviceInfo("Ph\x1b"
                                                                "one\\"))));
    // \x41 followed by 1 is "A1", because the escape stops after two digits. The device name in
    // escaped holds an escape byte and a backslash. The first string for it spells those bytes;
    // the second spells the displayed form, in which the byte appears as the four characters \x1b
    // and the backslash is doubled. Both must be equal to the field.
    ExpectMatches({
        {&kFrame, "p2p.device_name == \"\\x50hone-A\"", true},
        {&kFrame, "p2p.device_name == \"Phone-\\x411\"", false},
        {&kFrame, "p2p.device_name == \"Phone\\x2dA\"", true},
        {&kFrame, "p2p.device_name contains \"\\x2d\"", true},
        {&kFrame, "p2p.device_name contains \"\\x6F\\x6e\\x65\"", true},
        {&escaped, "p2p.device_name == \"Ph\\x1bone\\\\\"", true},
        {&escaped, "p2p.device_name == \"Ph\\\\x1bone\\\\\\\\\"", true},
        {&escaped, "p2p.device_name contains \"\\x1b\"", true},
        {&escaped, "p2p.device_name contains \"\\t\"", false},
    });
    // A bad escape is reported at its backslash, which moves with the text before it: column 16
    // right after the quote, 18 after "ab". A string that is not closed is reported at its opening
    // quote, column 15.
    ExpectRefused(
        {
            {"frame.ssid == \"\\x4\"", "column 16: \\x takes two hex digits"},
            {"frame.ssid == \"\\x\"", "column 16: \\x takes two hex digits"},
            {"frame.ssid == \"ab\\xg1\"", "column 18: \\x takes two hex digits"},
            {"frame.ssid == \"\\x41", "column 15: the string has no closing"},
        },
        kFrame);
}

TEST(FieldColumns, AValueNotDecodedWholeCarriesItsMark)
{
    const std::string k32(32, 'n'), k33 = k32 + "x";
    auto Wps = [](const std::string &name) {
        return zymtest::ProbeResponse(zymtest::WpsIe(zymtest::WpsTlv(0x1011, Bytes().Str(name))));
    };
    EXPECT_EQ(Column("wps.device_name", Wps(k32)), k32 + "\n");
    // Only the first 32 characters are shown for a longer name, and the mark says that more was
    // there. One character over gives the same line as twice the length, while exactly 32 carries
    // no mark.
    EXPECT_EQ(Column("wps.device_name", Wps(k33)), k32 + " [overlong]\n");
    EXPECT_EQ(Column("wps.device_name", Wps(std::string(64, 'n'))), k32 + " [overlong]\n");
}

}  // namespace

/* The SDK's Lua dissector against the format's header (its record kinds,
 * the offsets of the record header and the WlanIhvControl body) and against
 * the library's layouts of the replies it takes apart. */
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "discovery/device_list.h"
#include "ie/ie_list.h"
#include "recording_format.h"
#include "transport/control.h"
#include "transport/service_request.h"

using namespace zymrec;

namespace {

// A file that cannot be opened gives "", not an error of its own. The first test asserts on that
// with the path; in the others the tables then come out empty and differ from the expected ones.
std::string Dissector()
{
    std::ifstream in(ZYMTEST_DISSECTOR);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/* The text of `local NAME = { ... }`, or "" without one. */
std::string LuaTable(const std::string &lua, const std::string &name)
{
    std::smatch match;
    // The newline in the pattern ties the match to a `local` at the start of a line, so a table on
    // the very first line would not be found. The body ends at the first closing brace, so a table
    // with another table inside it would be cut there.
    std::regex table("\nlocal " + name + " = \\{([^}]*)\\}");
    return std::regex_search(lua, match, table) ? match[1].str() : std::string();
}

// Reads the plain `name = number` entries of a table's text. An entry of another form is passed
// over or misread: a hexadecimal 0x10 would come out as 0, since the digits stop at the x. Of two
// entries with one name the later wins.
std::map<std::string, uint32_t> LuaFields(const std::string &table)
{
    std::map<std::string, uint32_t> out;
    std::regex field("([a-z_0-9]+) = ([0-9]+)");
    // The iterator points into `table`, so the text must outlive the loop. The callers pass a
    // temporary, which lives until their whole expression is done.
    for (std::sregex_iterator i(table.begin(), table.end(), field), end; i != end; ++i)
        out[(*i)[1].str()] = (uint32_t)std::stoul((*i)[2].str());
    return out;
}

}  // namespace

TEST(RecordingFormat, DissectorNamesEveryKindAsTheHeader)
{
    std::string lua = Dissector();
    ASSERT_FALSE(lua.empty()) << ZYMTEST_DISSECTOR;
    // Kept in a variable because the regex iterator below refers to the string's own characters.
    std::string table = LuaTable(lua, "kinds");
    std::map<uint32_t, std::string> kinds;
    std::regex entry("\\[([0-9]+)\\] = \"([^\"]*)\"");
    for (std::sregex_iterator i(table.begin(), table.end(), entry), end; i != end; ++i)
        kinds[(uint32_t)std::stoul((*i)[1].str())] = (*i)[2].str();
    std::map<uint32_t, std::string> expected;
    for (const RecordKindName &k : kRecordKindNames)
        expected[k.kind] = k.name;
    // Whole maps are compared, so a kind that only one side has fails as much as one with two
    // names.
    EXPECT_EQ(kinds, expected);
}

TEST(RecordingFormat, DissectorLayoutsAreTheHeaders)
{
    std::string lua = Dissector();
    const std::map<std::string, uint32_t> header = {
        {"version", kRecordVersionAt},
        {"kind", kRecordKindAt},
        {"header_length", kRecordHeaderLengthAt},
        {"sequence", kRecordSequenceAt},
        {"thread", kRecordThreadAt},
        {"body_length", kRecordBodyLengthAt},
        {"size", kRecordHeaderSize},
    };
    const std::map<std::string, uint32_t> control = {
        {"guid", kControlGuid},
        {"type", kControlType},
        {"in_size", kControlInSize},
        {"out_size", kControlOutSize},
        {"result", kControlResult},
        {"returned", kControlReturned},
        {"request_length", kControlRequestLength},
        {"reply_length", kControlReplyLength},
        {"size", kControlFixedSize},
    };
    EXPECT_EQ(LuaFields(LuaTable(lua, "header")), header);
    EXPECT_EQ(LuaFields(LuaTable(lua, "control")), control);
}

TEST(RecordingFormat, DissectorReadsRepliesAsTheLibrary)
{
    std::string lua = Dissector();
    // Each entry pairs the name of a Lua table with all of its numeric fields. A field added on
    // the Lua side must be added here too, and a table that is renamed or gone reads as empty and
    // fails under its name.
    const std::map<std::string, std::map<std::string, uint32_t>> tables = {
        {"limits", {{"max_exchange", kMaxExchangeBytes}}},
        {"command_envelope", {{"size", kCommandHeaderSize}}},
        {"device_list",
         {{"records_length", kDeviceListRecordsLengthOffset}, {"records", kDeviceListHeaderSize}}},
        {"device_record",
         {{"address", kDeviceRecordAddressOffset},
          {"word", kDeviceRecordWordOffset},
          {"block1", kDeviceRecordBlock1Offset},
          {"block2", kDeviceRecordBlock2Offset},
          {"size", kDeviceRecordHeaderSize}}},
        {"service_envelope", {{"data_length", kServiceLengthOffset}, {"size", kServiceHeaderSize}}},
        {"ie_reply",
         {{"records_length", kIeReplyRecordsLengthOffset}, {"records", kIeReplyHeaderSize}}},
        {"ie_record",
         {{"length", 0},
          {"frame_mask", kIeRecordFrameMaskOffset},
          {"element_id", kIeRecordElementIdOffset},
          {"data_length", kIeRecordDataLengthOffset},
          {"data_offset", kIeRecordDataOffsetOffset},
          {"size", kIeRecordHeaderSize}}},
    };
    for (const auto &table : tables)
        EXPECT_EQ(LuaFields(LuaTable(lua, table.first)), table.second) << table.first;
}

TEST(RecordingFormat, DissectorNamesCommandsAsTheLibrary)
{
    std::string lua = Dissector();
    std::map<uint32_t, std::string> names;
    std::string table = LuaTable(lua, "commands");
    // A command's key is either a hexadecimal number with capital digits or the name of a constant
    // defined elsewhere in the Lua text.
    std::regex entry("\\[(0x[0-9A-F]+|[A-Z_]+)\\] = \"([^\"]*)\"");
    for (std::sregex_iterator i(table.begin(), table.end(), entry), end; i != end; ++i) {
        std::string key = (*i)[1].str();
        if (key.rfind("0x", 0) != 0) {
            std::smatch value;
            // A named key is replaced by the number in its own `local NAME = 0x...` line, so both
            // forms of key end up as the same kind of text for the conversion below.
            std::regex constant("\nlocal " + key + " = (0x[0-9A-F]+)");
            // Stops the test here, because converting the bare name to a number would throw.
            ASSERT_TRUE(std::regex_search(lua, value, constant)) << key;
            key = value[1].str();
        }
        // Base 16 accepts the 0x in front: "0x1F" gives 31.
        names[(uint32_t)std::stoul(key, nullptr, 16)] = (*i)[2].str();
    }
    const std::map<uint32_t, std::string> expected = {
        {kCommandDiscoveryStart, "discovery start"},
        {kCommandDeviceList, "device list"},
        {kCommandDiscoveryCancel, "discovery cancel"},
        {kCommandRssi, "rssi"},
    };
    EXPECT_EQ(names, expected);
}

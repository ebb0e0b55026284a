/* The SDK's Lua dissector against the format's header: its record kinds
 * and the offsets of the record header and the WlanIhvControl body. */
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "recording_format.h"

using namespace zymrec;

namespace {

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
    std::regex table("\nlocal " + name + " = \\{([^}]*)\\}");
    return std::regex_search(lua, match, table) ? match[1].str() : std::string();
}

std::map<std::string, uint32_t> LuaFields(const std::string &table)
{
    std::map<std::string, uint32_t> out;
    std::regex field("([a-z_]+) = ([0-9]+)");
    for (std::sregex_iterator i(table.begin(), table.end(), field), end; i != end; ++i)
        out[(*i)[1].str()] = (uint32_t)std::stoul((*i)[2].str());
    return out;
}

}  // namespace

TEST(RecordingFormat, DissectorNamesEveryKindAsTheHeader)
{
    std::string lua = Dissector();
    ASSERT_FALSE(lua.empty()) << ZYMTEST_DISSECTOR;
    std::string table = LuaTable(lua, "kinds");
    std::map<uint32_t, std::string> kinds;
    std::regex entry("\\[([0-9]+)\\] = \"([^\"]*)\"");
    for (std::sregex_iterator i(table.begin(), table.end(), entry), end; i != end; ++i)
        kinds[(uint32_t)std::stoul((*i)[1].str())] = (*i)[2].str();
    std::map<uint32_t, std::string> expected;
    for (const RecordKindName &k : kRecordKindNames)
        expected[k.kind] = k.name;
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

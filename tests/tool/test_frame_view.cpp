// What the monitor shows of a frame: the summary line and its JSON record
// take the same parts, and text from the air keeps its quotes and bytes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "builder.h"
#include "capture/frame_queue.h"
#include "view/frame_view.h"

namespace {

using zymtest::Bytes;

const uint8_t kPeer[6] = {0x02, 0xaa, 0xbb, 0xcc, 0xdd, 0x01};

struct Shown {
    std::string text;     // the summary line
    nlohmann::json json;  // the JSON record, parsed
};

Shown Show(const Bytes &frame)
{
    capture::FrameQueue queue(1);
    ZymWlanFrameRxInfo info = {kPeer, 1, 16, frame.data(), (uint32_t)frame.size()};
    EXPECT_TRUE(queue.Push(info));
    std::ostringstream text;
    cli::PrintFrameText(text, *queue.Front(), false, false);
    return {text.str(), nlohmann::json::parse(cli::FrameJsonLine(*queue.Front(), true, false))};
}

// The first field under `tree` with `key`, depth first.
const nlohmann::json *Find(const nlohmann::json &tree, const std::string &key)
{
    if (tree.value("key", "") == key)
        return &tree;
    if (tree.contains("children")) {
        for (const nlohmann::json &child : tree["children"]) {
            if (const nlohmann::json *found = Find(child, key))
                return found;
        }
    }
    return nullptr;
}

Bytes WithDeviceInfo(const Bytes &deviceInfo)
{
    return zymtest::ProbeResponse(zymtest::P2pIe(zymtest::P2pAttr(13, deviceInfo)));
}

Bytes GroupClient(const std::string &name)
{
    Bytes client = zymtest::Mac(0xc1)
                       .Add(zymtest::Mac(0xd1))
                       .U8(0x01)
                       .Be16(0x0080)
                       .Add(zymtest::Tablet())
                       .U8(0);
    client.Be16(0x1011).Be16(name.size()).Str(name);
    return zymtest::ProbeResponse(
        zymtest::P2pIe(zymtest::P2pAttr(14, Bytes().U8(client.size()).Add(client))));
}

TEST(FrameView, JsonTakesTheDeviceNameThatTheLineShows)
{
    Bytes cut = zymtest::DeviceInfo("Phone-A");
    cut.v[cut.size() - 8] = 40;  // the name's length runs past the attribute
    const struct {
        Bytes frame;
        const char *name;  // nullptr: the line shows none, the record has none
    } cases[] = {
        {WithDeviceInfo(zymtest::DeviceInfo("Phone-A")), "Phone-A"},
        {WithDeviceInfo(cut), nullptr},
        {GroupClient("Client-1"), nullptr},
    };
    for (const auto &c : cases) {
        Shown shown = Show(c.frame);
        if (c.name) {
            EXPECT_NE(shown.text.find(std::string("\"") + c.name + "\""), std::string::npos)
                << shown.text;
            EXPECT_EQ(shown.json.value("deviceName", "<none>"), c.name);
        } else {
            EXPECT_EQ(shown.text.find('"'), std::string::npos) << shown.text;
            EXPECT_FALSE(shown.json.contains("deviceName")) << shown.json.dump();
        }
    }
}

TEST(FrameView, NamesKeepTheirQuotesAndBytes)
{
    const struct {
        std::string name;
        std::string line;      // the name as the summary line quotes it
        std::string jsonName;  // the record's deviceName, parsed
    } cases[] = {
        {"Say \"hi\" \\o/", "\"Say \\\"hi\\\" \\\\o/\"", "Say \"hi\" \\o/"},
        {"Tab\there\x01", "\"Tab\\x09here\\x01\"", "Tab\there\x01"},
        {"Caf\xc3\xa9", "\"Caf\xc3\xa9\"", "Caf\xc3\xa9"},
        // Bytes that are not UTF-8: each stray byte, or a sequence cut short, is U+FFFD.
        {"A\xff\xfe"
         "B\xe2\x82",
         "\"A\\xff\\xfeB\\xe2\\x82\"",
         "A\xef\xbf\xbd\xef\xbf\xbd"
         "B\xef\xbf\xbd"},
    };
    for (const auto &c : cases) {
        Shown shown = Show(WithDeviceInfo(zymtest::DeviceInfo(c.name)));
        EXPECT_NE(shown.text.find(", " + c.line + "\n"), std::string::npos) << shown.text;
        EXPECT_EQ(shown.json.value("deviceName", "<none>"), c.jsonName);
        EXPECT_NE(shown.json.value("summary", "").find(c.line), std::string::npos);
        const nlohmann::json *name = Find(shown.json["fields"], "device_name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ((*name)["value"], c.jsonName);
        EXPECT_FALSE(name->contains("display"));
    }
}

TEST(FrameView, NumbersAreTypedInTheFields)
{
    Shown shown = Show(WithDeviceInfo(zymtest::DeviceInfo("TV-C")));
    const nlohmann::json *subtype = Find(shown.json["fields"], "subtype");
    ASSERT_NE(subtype, nullptr);
    EXPECT_EQ((*subtype)["value"], 5);
    EXPECT_EQ((*subtype)["display"], shown.json["subtype"]);
}

}  // namespace

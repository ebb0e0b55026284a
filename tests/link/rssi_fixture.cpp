/*
 * Turns a LinkScenario into a JSON patch for the simulator and supplies the usual scenario of one
 * peer and its adapter. A peer and the adapter that serves it are tied together by the same GUID
 * text, once as servingGuid and once as the adapter's name. Tests start from OnePeer(), change
 * what they need and pass the result to LoadLinkScenario().
 */
#include "rssi_fixture.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace rssitest {

const char kServingGuid[] = "{5A1C0D3E-7B2F-4E61-9C8D-0123456789AB}";
/* The device address ends in 0, so that a 5-byte property padded with a
 * zero would look like it. */
const Bytes kPeerDevice = zymtest::HexBytes("02 11 22 33 44 00");
const Bytes kPeerInterface = zymtest::HexBytes("06 11 22 33 44 55");
const Bytes kLocalAddress = zymtest::HexBytes("02 aa bb cc dd 01");

LinkScenario OnePeer(int32_t rssi)
{
    LinkScenario s;
    s.peers.push_back({kPeerDevice, kPeerInterface, kServingGuid, rssi, true});
    // This adapter comes first and has neither a GUID name nor an address, so a lookup has to get
    // past it to reach the serving one.
    s.adapters.push_back({"Loopback Pseudo-Interface 1", {}, -1});
    s.adapters.push_back({kServingGuid, kLocalAddress, kBssIndex});
    // A node that is present but has no properties, listed ahead of the peer's own node.
    s.extraNodes.push_back({true, {}, {}, {}});
    return s;
}

Bytes GuidBytes(const std::string &text)
{
    /* {DDDDDDDD-WWWW-WWWW-BBBB-BBBBBBBBBBBB}: three little-endian fields, then bytes. */
    Bytes digits = zymtest::HexBytes(text);
    EXPECT_EQ(digits.size(), 16u) << text;
    // The expectation above does not stop the function, so the resize keeps the indexes below in
    // range for a malformed text.
    digits.resize(16);
    // For kServingGuid, 5A1C0D3E becomes 3E 0D 1C 5A and 7B2F becomes 2F 7B, while 9C8D and the
    // last 6 bytes keep their order.
    return {digits[3],  digits[2],  digits[1],  digits[0], digits[5],  digits[4],
            digits[7],  digits[6],  digits[8],  digits[9], digits[10], digits[11],
            digits[12], digits[13], digits[14], digits[15]};
}

static std::string Hex(const Bytes &bytes)
{
    std::string out;
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, "%02x", b);
        out += cell;
    }
    return out;
}

static std::string AddressText(const Bytes &address)
{
    std::string out;
    char cell[4];
    for (size_t i = 0; i < address.size(); i++) {
        // The colon goes before each byte but the first. A colon, two digits and the NUL fill the
        // 4-byte cell exactly.
        std::snprintf(cell, sizeof cell, i ? ":%02x" : "%02x", address[i]);
        out += cell;
    }
    return out;
}

::testing::AssertionResult LoadLinkScenario(const LinkScenario &scenario)
{
    nlohmann::json peers = nlohmann::json::array();
    for (const Peer &p : scenario.peers) {
        peers.push_back({{"deviceAddress", AddressText(p.deviceAddress)},
                         {"interfaceAddress", AddressText(p.interfaceAddress)},
                         {"servingInterface", p.servingGuid},
                         {"connected", p.connected},
                         {"rssi", p.rssi}});
    }
    nlohmann::json adapters = nlohmann::json::array();
    for (const NetworkAdapter &a : scenario.adapters) {
        nlohmann::json entry = {{"name", a.name}, {"physicalAddress", Hex(a.address)}};
        // A negative index leaves the key out instead of writing -1.
        if (a.bssIndex >= 0)
            entry["p2pIfIndex"] = a.bssIndex;
        adapters.push_back(entry);
    }
    nlohmann::json nodes = nlohmann::json::array();
    for (const DeviceNode &n : scenario.extraNodes) {
        nlohmann::json entry = {{"present", n.present}};
        // An empty property must leave out its key, since an empty string would not say that it is
        // absent.
        if (!n.deviceAddress.empty())
            entry["deviceAddress"] = Hex(n.deviceAddress);
        if (!n.interfaceAddress.empty())
            entry["interfaceAddress"] = Hex(n.interfaceAddress);
        if (!n.interfaceGuid.empty())
            entry["interfaceGuid"] = Hex(n.interfaceGuid);
        nodes.push_back(entry);
    }
    nlohmann::json patch = {
        {"peers", peers}, {"networkAdapters", adapters}, {"deviceNodes", nodes}};
    return zymtest::PatchScenario(patch.dump());
}

}  // namespace rssitest

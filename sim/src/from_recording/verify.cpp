/* The check of an anonymized scenario: the originals that the scene held,
 * looked for in the text made of it.  Attributes are read with those of one
 * IE list or frame joined across its IEs, so that a name split in two is
 * found whole. */
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "from_recording/scene.h"
#include "scenario/p2p_ies.h"

namespace zymsim {

namespace {

/* Shorter values are too likely to stand in other bytes by chance. */
const size_t kShortestOriginal = 3;

using Streams = std::map<Bytes, Bytes>; /* by OUI and type: the joined bodies */

/* Appends a vendor element's body after its OUI and type to its stream. */
void Join(Streams &streams, const Bytes &data)
{
    if (data.size() < 4)
        return;
    Bytes &stream = streams[Bytes(data.begin(), data.begin() + 4)];
    stream.insert(stream.end(), data.begin() + 4, data.end());
}

/* The vendor elements of a frame body, joined. */
Streams FrameStreams(const std::string &kind, const Bytes &body)
{
    Streams streams;
    for (size_t at = FrameFixedFields(kind, body); body.size() - at >= 2;) {
        size_t length = body[at + 1];
        if (length > body.size() - at - 2)
            break;
        if (body[at] == 221)
            Join(streams, Bytes(body.begin() + at + 2, body.begin() + at + 2 + length));
        at += 2 + length;
    }
    return streams;
}

struct Collector {
    std::set<Bytes> values;

    void Add(const uint8_t *p, size_t length)
    {
        if (length >= kShortestOriginal)
            values.insert(Bytes(p, p + length));
    }
    /* The name in an SSID "DIRECT-xy-NAME", or the whole SSID. */
    void Ssid(const uint8_t *p, size_t length)
    {
        static const char kPrefix[] = "DIRECT-";
        size_t prefix = sizeof kPrefix - 1;
        bool direct = length > prefix + 3 && std::equal(p, p + prefix, kPrefix) &&
                      p[prefix + 2] == '-';
        if (direct)
            Add(p + prefix + 3, length - prefix - 3);
    }
    void Wps(const Bytes &in)
    {
        for (size_t at = 0; in.size() - at >= 4;) {
            uint16_t type = (uint16_t)(in[at] << 8 | in[at + 1]);
            size_t length = (size_t)(in[at + 2] << 8 | in[at + 3]);
            if (length > in.size() - at - 4)
                break;
            if (type == kWpsDeviceName || type == kWpsSerialNumber || type == kWpsModelNumber ||
                type == kWpsUuidE || type == kWpsUuidR)
                Add(&in[at + 4], length);
            at += 4 + length;
        }
    }
    void P2p(const Bytes &in)
    {
        for (size_t at = 0; in.size() - at >= 3;) {
            uint8_t id = in[at];
            size_t length = (size_t)(in[at + 1] | in[at + 2] << 8);
            if (length > in.size() - at - 3)
                break;
            const uint8_t *value = &in[at + 3];
            size_t nameAt = length >= 17 ? 17 + 8 * (size_t)value[16] : SIZE_MAX;
            if (id == kP2pDeviceInfo && nameAt <= length)
                Wps(Bytes(value + nameAt, value + length));
            else if (id == kP2pGroupId && length > 6)
                Ssid(value + 6, length - 6);
            at += 3 + length;
        }
    }
    void Streams(const zymsim::Streams &streams)
    {
        for (const auto &s : streams) {
            if (std::equal(s.first.begin(), s.first.end(), kP2pOuiType))
                P2p(s.second);
            else if (std::equal(s.first.begin(), s.first.end(), kWpsOuiType))
                Wps(s.second);
        }
    }
    /* An IE list: the vendor entries of one frame mask joined. */
    void Ies(const std::vector<SceneIe> &ies)
    {
        std::map<uint32_t, zymsim::Streams> byMask;
        for (const SceneIe &ie : ies)
            if (ie.elementId == 221)
                Join(byMask[ie.frameMask], ie.data);
        for (const auto &mask : byMask)
            Streams(mask.second);
    }
    void Ssids(const std::string &kind, const Bytes &body)
    {
        size_t at = FrameFixedFields(kind, body);
        if (body.size() - at >= 2 && body[at] == 0 && body[at + 1] <= body.size() - at - 2)
            Ssid(&body[at + 2], body[at + 1]);
    }
};

/* Every byte string of the scenario where an original may hide: the
 * version, the peers' addresses, blocks, IE data and frame bodies, and the
 * attributes joined across IEs. */
std::vector<Bytes> Buffers(const nlohmann::json &scenario)
{
    std::vector<Bytes> out;
    auto bytes = [](const nlohmann::json &hex) {
        Bytes b;
        if (hex.is_string())
            ParseHex(hex.get<std::string>(), b);
        return b;
    };
    auto streams = [&out](const Streams &s) {
        for (const auto &stream : s)
            out.push_back(stream.second);
    };
    auto address = [](const nlohmann::json &text) {
        Bytes b;
        if (text.is_string() && ParseHex(text.get<std::string>(), b))
            return b;
        return Bytes();
    };
    /* The IE list of a peer or timeline entry: each record, and the vendor
     * records of one frame mask joined. */
    auto ies = [&](const nlohmann::json &holder) {
        std::map<uint32_t, Streams> byMask;
        for (const nlohmann::json &ie : holder.value("ies", nlohmann::json::array())) {
            out.push_back(bytes(ie.value("data", nlohmann::json())));
            if (ie.value("elementId", 0) == 221)
                Join(byMask[ie.value("frameMask", 0u)], out.back());
        }
        for (const auto &mask : byMask)
            streams(mask.second);
    };
    const nlohmann::json &adapter = scenario.value("adapter", nlohmann::json::object());
    if (adapter.contains("version") && adapter["version"].is_string()) {
        std::string version = adapter["version"];
        out.push_back(Bytes(version.begin(), version.end()));
    }
    const nlohmann::json &peers = scenario.value("peers", nlohmann::json::array());
    for (const nlohmann::json &peer : peers) {
        for (const char *field : {"deviceAddress", "interfaceAddress"})
            if (peer.contains(field))
                out.push_back(address(peer[field]));
        for (const char *block : {"block1", "block2"})
            if (peer.contains(block))
                out.push_back(bytes(peer[block]));
        ies(peer);
        for (const nlohmann::json &frame : peer.value("frames", nlohmann::json::array())) {
            out.push_back(bytes(frame.value("body", nlohmann::json())));
            streams(FrameStreams(frame.value("kind", std::string()), out.back()));
        }
    }
    for (const nlohmann::json &entry : scenario.value("timeline", nlohmann::json::array())) {
        for (const char *block : {"block1", "block2"})
            if (entry.contains(block))
                out.push_back(bytes(entry[block]));
        ies(entry);
    }
    return out;
}

}  // namespace

std::vector<Bytes> SceneOriginals(const Scene &scene)
{
    Collector c;
    for (const ScenePeer &peer : scene.peers) {
        c.values.insert(Bytes(peer.deviceAddress.begin(), peer.deviceAddress.end()));
        if (peer.interfaceAddress)
            c.values.insert(Bytes(peer.interfaceAddress->begin(), peer.interfaceAddress->end()));
        c.P2p(peer.block1);
        c.Wps(peer.block2);
        if (peer.ies)
            c.Ies(*peer.ies);
        for (const SceneFrame &f : peer.frames) {
            c.Streams(FrameStreams(f.kind, f.body));
            c.Ssids(f.kind, f.body);
        }
    }
    for (const SceneChange &change : scene.timeline) {
        if (change.record) {
            c.P2p(change.record->block1);
            c.Wps(change.record->block2);
        }
        if (change.ies)
            c.Ies(*change.ies);
    }
    return std::vector<Bytes>(c.values.begin(), c.values.end());
}

std::string FindOriginal(const std::string &text, const std::vector<Bytes> &originals)
{
    nlohmann::json scenario = nlohmann::json::parse(text, nullptr, false);
    if (scenario.is_discarded() || !scenario.is_object())
        return "the scenario is no JSON object";
    std::set<Bytes> wanted(originals.begin(), originals.end());
    std::set<size_t> lengths;
    for (const Bytes &o : originals)
        lengths.insert(o.size());
    /* Each place of each buffer, once for each length of original. */
    for (const Bytes &b : Buffers(scenario))
        for (size_t at = 0; at < b.size(); at++)
            for (size_t length : lengths) {
                if (length > b.size() - at)
                    break;
                Bytes window(b.begin() + at, b.begin() + at + length);
                if (wanted.count(window))
                    return FormatHex(window.data(), window.size());
            }
    return "";
}

}  // namespace zymsim

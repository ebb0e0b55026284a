#include "commands/scenario_recording.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text/text.h"

namespace cli {

namespace {

using Bytes = std::vector<uint8_t>;
using Address = std::array<uint8_t, 6>;

const uint32_t kTypeService = 0, kTypeDriver = 1;
const uint32_t kDirectionGet = 0xFFFEDA3Fu;
const uint32_t kVariableGet = 0xFFE41526u;
const uint32_t kCommandMarker = 0xABADCEDEu;
const uint32_t kCommandHeaderSize = 28, kVariableGetHeaderSize = 16;
const uint32_t kServiceHeaderSize = 28;
const uint32_t kCommandDeviceList = 0x0E050106u, kCommandRssi = 0xFFE4149Fu;
const uint32_t kNotSupported = 50;
const size_t kDeviceRecordHeader = 96;
const uint8_t kP2pOui[4] = {0x50, 0x6F, 0x9A, 0x09}, kWpsOui[4] = {0x00, 0x50, 0xF2, 0x04};

uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

using capture::ByteWindow;

struct Ie {
    uint32_t elementId, frameMask;
    Bytes data;
};

struct Frame {
    std::string kind;
    Bytes body;
    int64_t firstNanos, intervalNanos = 0;
};

struct Peer {
    Address deviceAddress{};
    std::optional<Address> interfaceAddress;
    bool listed = false; /* in a device-list reply */
    uint32_t word = 0;
    Bytes block1, block2;
    std::optional<std::vector<Ie>> ies;
    std::optional<int32_t> rssi;
    std::vector<Frame> frames;
    std::map<std::pair<std::string, Bytes>, size_t> frameAt; /* by kind and body */
};

struct Adapter {
    const uint8_t *guid = nullptr;
    std::optional<std::string> version;
    std::optional<bool> p2pDevice;
    std::optional<uint32_t> p2pDeviceIndex;
    std::optional<Bytes> eventMask, wmeTxParams;
    bool ampdumacRead = false;
    std::optional<uint32_t> ampdumac;
    std::map<uint8_t, uint8_t> tidLimits;
};

struct Scene {
    Adapter adapter;
    std::vector<Peer> peers;
    std::map<Address, size_t> peerAt;
    std::vector<std::pair<Address, int32_t>> rssi; /* by interface address */
    uint64_t zerosLeft = kMaxRestoredZeros;
    bool overCap = false;

    Peer &PeerOf(const Address &address)
    {
        auto found = peerAt.emplace(address, peers.size());
        if (found.second) {
            peers.emplace_back();
            peers.back().deviceAddress = address;
        }
        return peers[found.first->second];
    }
    Peer &PeerOf(const uint8_t *address)
    {
        Address a;
        std::memcpy(a.data(), address, 6);
        return PeerOf(a);
    }
    /* The bytes of `w`, the zeros that were not recorded given back within
     * what is left of the cap. */
    Bytes Restore(const ByteWindow &w)
    {
        size_t zeros = w.size - w.recorded;
        if (zeros > zerosLeft) {
            overCap = true;
            return Bytes();
        }
        zerosLeft -= zeros;
        Bytes out(w.data, w.data + w.recorded);
        out.resize(w.size, 0);
        return out;
    }
};

/* The payload of a successful get: from `header` to the bytes returned. */
bool Payload(const capture::RecordedControl &c, uint32_t header, ByteWindow &payload)
{
    if (c.result != 0 || c.returned < header || c.returned > c.reply.size)
        return false;
    payload = ByteWindow(c.reply).Part(header, c.returned - header);
    return true;
}

/* The text at the start of `w` up to its first NUL; false without one. */
bool TextUpToNul(const ByteWindow &w, std::string &text)
{
    const uint8_t *nul = w.recorded ? (const uint8_t *)std::memchr(w.data, 0, w.recorded) : nullptr;
    size_t length = nul ? (size_t)(nul - w.data) : w.recorded;
    if (!nul && length == w.size)
        return false;
    text.assign(w.data, w.data + length);
    return true;
}

void Variable(Scene &scene, const capture::RecordedControl &c)
{
    ByteWindow q(c.request);
    std::string name;
    if (!TextUpToNul(q.Part(kVariableGetHeaderSize, q.size), name))
        return;
    if (name.compare(0, 7, "bsscfg:") == 0)
        name.erase(0, 7);
    Adapter &a = scene.adapter;
    ByteWindow data(c.reply);
    bool ok = Payload(c, kVariableGetHeaderSize, data);
    size_t size = ok ? data.size : 0;
    if (name == "p2p_dev" && !a.p2pDevice) {
        if (ok && size >= 4)
            a.p2pDevice = true, a.p2pDeviceIndex = data.Le32(0);
        else if (c.result == kNotSupported)
            a.p2pDevice = false;
    } else if (name == "ampdumac" && !a.ampdumacRead) {
        if (ok && size >= 4)
            a.ampdumacRead = true, a.ampdumac = data.Le32(0);
        else if (c.result == kNotSupported)
            a.ampdumacRead = true;
    }
    if (!ok)
        return;
    std::string text;
    if (name == "ver" && !a.version) {
        if (!TextUpToNul(data, text))
            text.assign(data.data, data.data + data.recorded);
        if (!text.empty())
            a.version = text;
    } else if (name == "event_msgs" && !a.eventMask && size >= 16) {
        a.eventMask = scene.Restore(data.Part(0, 16));
    } else if (name == "wme_tx_params" && !a.wmeTxParams && size >= 24) {
        a.wmeTxParams = scene.Restore(data.Part(0, 24));
    } else if (name == "ampdu_retry_limit_tid" && size >= 2 && data.At(0) < 8 &&
               !a.tidLimits.count(data.At(0))) {
        a.tidLimits[data.At(0)] = data.At(1);
    }
}

Address AddressAt(const ByteWindow &w, size_t at)
{
    Address a;
    for (size_t i = 0; i < 6; i++)
        a[i] = w.At(at + i);
    return a;
}

/* Device list reply: {0, records length, count}, then records of a 96-byte
 * header (address at 16, word at 36, block offsets and lengths at 76..91).
 * A record that starts past the recorded bytes is all zeros, as is every
 * one after it: it is taken once. */
void DeviceList(Scene &scene, const ByteWindow &data)
{
    if (data.size < 12)
        return;
    ByteWindow records = data.Part(12, data.Le32(4));
    uint32_t count = data.Le32(8);
    size_t at = 0;
    for (uint32_t i = 0; i < count && records.size - at >= kDeviceRecordHeader; i++) {
        ByteWindow r = records.Part(at, records.size - at);
        uint32_t offset1 = r.Le32(76), length1 = r.Le32(80);
        uint32_t offset2 = r.Le32(84), length2 = r.Le32(88);
        if (offset1 > r.size || length1 > r.size - offset1 || offset2 > r.size ||
            length2 > r.size - offset2)
            return;
        Peer &peer = scene.PeerOf(AddressAt(r, 16));
        peer.listed = true;
        peer.word = r.Le32(36);
        peer.block1 = scene.Restore(r.Part(offset1, length1));
        peer.block2 = scene.Restore(r.Part(offset2, length2));
        if (records.Unrecorded(at))
            return;
        at += std::max<size_t>(
            {kDeviceRecordHeader, (size_t)offset1 + length1, (size_t)offset2 + length2});
    }
}

void Command(Scene &scene, const capture::RecordedControl &c)
{
    ByteWindow q(c.request), data(c.reply);
    uint32_t code = q.Le32(16);
    if (!Payload(c, kCommandHeaderSize, data) || q.Le32(0) != kDirectionGet)
        return;
    if (code == kCommandDeviceList) {
        DeviceList(scene, data);
    } else if (code == kCommandRssi && data.size >= 12 && q.size >= kCommandHeaderSize + 12) {
        /* {0, the peer's interface address, 0}: the reply has the RSSI in word 0. */
        scene.rssi.push_back({AddressAt(q, kCommandHeaderSize + 4), (int32_t)data.Le32(0)});
    }
}

/* A device node's two 6-byte properties: the one that is a peer's device
 * address makes the other its interface address. */
void DeviceNodes(Scene &scene, const std::vector<capture::RecordedProperty> &properties)
{
    for (size_t i = 0; i < properties.size(); i++) {
        if (properties[i].value.size() != 6)
            continue;
        for (Peer &peer : scene.peers) {
            if (!std::equal(peer.deviceAddress.begin(), peer.deviceAddress.end(),
                            properties[i].value.begin()))
                continue;
            for (const capture::RecordedProperty &other : properties)
                if (other.node == properties[i].node && other.value.size() == 6 &&
                    std::memcmp(other.key, properties[i].key, 20) != 0) {
                    peer.interfaceAddress.emplace();
                    std::copy(other.value.begin(), other.value.end(),
                              peer.interfaceAddress->begin());
                }
        }
    }
    for (const auto &reading : scene.rssi)
        for (Peer &peer : scene.peers)
            if (peer.interfaceAddress && *peer.interfaceAddress == reading.first)
                peer.rssi = reading.second;
}

/* IE info reply: {1, count, body length, 0}, then records {length, frame
 * mask (2), element id, 0, data length, data offset (2)} and the data. */
void Service(Scene &scene, const capture::RecordedControl &c)
{
    ByteWindow q(c.request), data(c.reply);
    if (q.size < kServiceHeaderSize + 16 || !Payload(c, kServiceHeaderSize, data) ||
        data.size < 16 || data.Le32(0) != 1)
        return;
    uint32_t count = data.Le32(4);
    ByteWindow body = data.Part(16, data.Le32(8));
    std::vector<Ie> ies;
    size_t at = 0;
    for (uint32_t i = 0; i < count && body.size - at >= 14; i++) {
        ByteWindow r = body.Part(at, body.size - at);
        size_t recordLength = r.Le32(0);
        uint32_t dataLength = r.Le32(8), dataOffset = (uint32_t)(r.At(12) | r.At(13) << 8);
        if (recordLength < 14 || recordLength > r.size || dataOffset > recordLength ||
            dataLength > recordLength - dataOffset)
            return;
        ies.push_back(Ie{r.At(6), (uint32_t)(r.At(4) | r.At(5) << 8),
                         scene.Restore(r.Part(dataOffset, dataLength))});
        at += recordLength;
    }
    Peer &peer = scene.PeerOf(AddressAt(q, kServiceHeaderSize + 8));
    if (!peer.ies)
        peer.ies = ies;
}

const char *FrameKind(uint8_t subtype)
{
    switch (subtype) {
    case 4:
        return "probe-request";
    case 5:
        return "probe-response";
    case 8:
        return "beacon";
    case 13:
        return "action";
    default:
        return nullptr;
    }
}

/* Each sender's distinct frames; one sent again has the shortest gap seen
 * as its interval. */
void Frames(Scene &scene, const std::vector<capture::RecordedFrame> &frames)
{
    for (const capture::RecordedFrame &f : frames) {
        if (f.bytes.size() < 24 || (f.bytes[0] & 0x0C) != 0)
            continue;
        const char *kind = FrameKind(f.bytes[0] >> 4);
        if (!kind)
            continue;
        Peer &peer = scene.PeerOf(&f.bytes[10]);
        Bytes body(f.bytes.begin() + 24, f.bytes.end());
        auto found = peer.frameAt.emplace(std::make_pair(std::string(kind), body),
                                          peer.frames.size());
        if (found.second) {
            peer.frames.push_back(Frame{kind, body, f.unixNanos});
            continue;
        }
        Frame *same = &peer.frames[found.first->second];
        /* The file's times are outside numbers: their difference is taken
         * without overflow, as far apart as INT64_MAX at most. */
        uint64_t apart = (uint64_t)f.unixNanos - (uint64_t)same->firstNanos;
        int64_t gap = f.unixNanos <= same->firstNanos ? 0
                      : apart > (uint64_t)INT64_MAX   ? INT64_MAX
                                                      : (int64_t)apart;
        if (gap > 0 && (same->intervalNanos == 0 || gap < same->intervalNanos))
            same->intervalNanos = gap;
        same->firstNanos = f.unixNanos;
    }
}

/* Anonymizing: addresses byte for byte everywhere, names where the P2P
 * device info and WPS device name attributes carry them (their lengths
 * and those of the elements around them made to fit). */
struct Anonymizer {
    std::map<Address, Address> addresses;
    std::map<std::string, std::string, std::less<>> nameOf;
    std::set<size_t> nameLengths;

    /* 02:00:5e:10:00:00 on, one for each address met (the fourth byte
     * counts on past 65,536, so that no two share one). */
    Address Of(const Address &a)
    {
        size_t n = addresses.size();
        Address fresh = {0x02,      0x00, 0x5E, (uint8_t)(0x10 + (n >> 16)), (uint8_t)(n >> 8),
                         (uint8_t)n};
        return addresses.emplace(a, fresh).first->second;
    }
    std::string Name(const std::string &name)
    {
        if (name.empty())
            return name;
        auto found = nameOf.emplace(name, "Device-" + std::to_string(nameOf.size() + 1));
        nameLengths.insert(name.size());
        return found.first->second;
    }
    /* The longest name at `at` in `text`, or nullptr: one look-up for each
     * length of name met, so that the work does not grow with their number. */
    const std::pair<const std::string, std::string> *NameAt(std::string_view text, size_t at)
    {
        const std::pair<const std::string, std::string> *longest = nullptr;
        for (size_t length : nameLengths) {
            if (length > text.size() - at)
                break;
            auto found = nameOf.find(text.substr(at, length));
            if (found != nameOf.end())
                longest = &*found;
        }
        return longest;
    }
    /* An SSID ("DIRECT-xy-NAME") with the names in it replaced, left to
     * right, the longest where several start at one place. */
    Bytes Ssid(const Bytes &in)
    {
        std::string text(in.begin(), in.end()), out;
        for (size_t at = 0; at < text.size();) {
            const std::pair<const std::string, std::string> *name = NameAt(text, at);
            if (!name) {
                out.push_back(text[at++]);
                continue;
            }
            out += name->second;
            at += name->first.size();
        }
        return out.size() <= 32 ? Bytes(out.begin(), out.end()) : in;
    }
    /* Every known address in `b`, left to right. */
    void Addresses(Bytes &b)
    {
        for (size_t i = 0; i + 6 <= b.size(); i++) {
            Address a;
            std::copy(b.begin() + i, b.begin() + i + 6, a.begin());
            auto found = addresses.find(a);
            if (found == addresses.end())
                continue;
            std::copy(found->second.begin(), found->second.end(), b.begin() + i);
            i += 5;
        }
    }
    /* WPS TLVs (big-endian type and length): the device name, 0x1011. */
    Bytes Wps(const Bytes &in)
    {
        Bytes out;
        size_t at = 0;
        while (in.size() - at >= 4) {
            uint16_t type = (uint16_t)(in[at] << 8 | in[at + 1]);
            size_t length = (size_t)(in[at + 2] << 8 | in[at + 3]);
            if (length > in.size() - at - 4)
                break;
            const uint8_t *value = &in[at + 4];
            if (type == 0x1011) {
                std::string name = Name(std::string(value, value + length)).substr(0, 255);
                out.insert(out.end(), {0x10, 0x11, 0, (uint8_t)name.size()});
                out.insert(out.end(), name.begin(), name.end());
            } else {
                out.insert(out.end(), in.begin() + at, in.begin() + at + 4 + length);
            }
            at += 4 + length;
        }
        out.insert(out.end(), in.begin() + at, in.end());
        return out;
    }
    /* P2P attributes (id, little-endian length): the device info, 13, ends
     * with a WPS device name TLV after the secondary types. */
    Bytes P2p(const Bytes &in)
    {
        Bytes out;
        size_t at = 0;
        while (in.size() - at >= 3) {
            uint8_t id = in[at];
            size_t length = (size_t)(in[at + 1] | in[at + 2] << 8);
            if (length > in.size() - at - 3)
                break;
            Bytes value(in.begin() + at + 3, in.begin() + at + 3 + length);
            size_t nameAt = length >= 17 ? 17 + 8 * (size_t)value[16] : SIZE_MAX;
            if (id == 13 && nameAt <= length) {
                Bytes tail = Wps(Bytes(value.begin() + nameAt, value.end()));
                value.resize(nameAt);
                value.insert(value.end(), tail.begin(), tail.end());
            } else if (id == 15 && length >= 6) { /* group id: device address, SSID */
                Bytes ssid = Ssid(Bytes(value.begin() + 6, value.end()));
                value.resize(6);
                value.insert(value.end(), ssid.begin(), ssid.end());
            }
            out.push_back(id);
            out.push_back((uint8_t)value.size());
            out.push_back((uint8_t)(value.size() >> 8));
            out.insert(out.end(), value.begin(), value.end());
            at += 3 + length;
        }
        out.insert(out.end(), in.begin() + at, in.end());
        return out;
    }
    /* An element's data by its vendor OUI and type. */
    Bytes ElementData(uint32_t id, const Bytes &data)
    {
        if (id != 221 || data.size() < 4)
            return data;
        Bytes head(data.begin(), data.begin() + 4), rest(data.begin() + 4, data.end());
        if (std::equal(head.begin(), head.end(), kP2pOui))
            rest = P2p(rest);
        else if (std::equal(head.begin(), head.end(), kWpsOui))
            rest = Wps(rest);
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    }
    /* A frame body: fixed fields of `fixed` bytes, then elements. */
    Bytes Elements(const Bytes &in, size_t fixed)
    {
        if (in.size() < fixed)
            return in;
        Bytes out(in.begin(), in.begin() + fixed);
        size_t at = fixed;
        while (in.size() - at >= 2 && in[at + 1] <= in.size() - at - 2) {
            uint8_t id = in[at], length = in[at + 1];
            Bytes data(in.begin() + at + 2, in.begin() + at + 2 + length);
            data = id == 0 ? Ssid(data) : ElementData(id, data);
            if (data.size() > 255)
                data = Bytes(in.begin() + at + 2, in.begin() + at + 2 + length);
            out.push_back(id);
            out.push_back((uint8_t)data.size());
            out.insert(out.end(), data.begin(), data.end());
            at += 2 + length;
        }
        out.insert(out.end(), in.begin() + at, in.end());
        return out;
    }
    static size_t FixedFields(const Frame &f)
    {
        if (f.kind == "beacon" || f.kind == "probe-response")
            return 12;
        if (f.kind == "action") /* a P2P public action frame: category to dialog token */
            return f.body.size() >= 8 && f.body[0] == 4 && f.body[1] == 9 ? 8 : f.body.size();
        return 0;
    }

    void Apply(struct Scene &scene)
    {
        for (Peer &peer : scene.peers) {
            Of(peer.deviceAddress);
            if (peer.interfaceAddress)
                Of(*peer.interfaceAddress);
        }
        /* The names first, so that SSIDs anywhere find them all. */
        for (Peer &peer : scene.peers) {
            P2p(peer.block1);
            Wps(peer.block2);
            if (peer.ies)
                for (Ie &ie : *peer.ies)
                    ElementData(ie.elementId, ie.data);
            for (Frame &f : peer.frames)
                Elements(f.body, FixedFields(f));
        }
        for (Peer &peer : scene.peers) {
            peer.deviceAddress = Of(peer.deviceAddress);
            if (peer.interfaceAddress)
                peer.interfaceAddress = Of(*peer.interfaceAddress);
            Addresses(peer.block1);
            Addresses(peer.block2);
            peer.block1 = P2p(peer.block1);
            peer.block2 = Wps(peer.block2);
            if (peer.ies)
                for (Ie &ie : *peer.ies) {
                    Addresses(ie.data);
                    ie.data = ElementData(ie.elementId, ie.data);
                }
            for (Frame &f : peer.frames) {
                Addresses(f.body);
                f.body = Elements(f.body, FixedFields(f));
            }
        }
    }
};

std::string Quoted(const Bytes &b)
{
    return "\"" + Hex(b.data(), b.size()) + "\"";
}

std::string Json(const struct Scene &scene)
{
    std::ostringstream o;
    const Adapter &a = scene.adapter;
    o << "{\n  \"adapter\": {";
    const char *sep = "\n";
    auto key = [&](const char *name) -> std::ostream & {
        o << sep << "    \"" << name << "\": ";
        sep = ",\n";
        return o;
    };
    if (a.guid) {
        char text[40];
        const uint8_t *g = a.guid;
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                      Le32(g), g[4] | g[5] << 8, g[6] | g[7] << 8, g[8], g[9], g[10], g[11], g[12],
                      g[13], g[14], g[15]);
        key("interfaceGuid") << "\"" << text << "\"";
    }
    if (a.version) /* the driver's bytes: those that are not UTF-8 become U+FFFD */
        key("version") << nlohmann::json(*a.version)
                              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (a.p2pDevice)
        key("p2pDevice") << (*a.p2pDevice ? "true" : "false");
    if (a.p2pDeviceIndex)
        key("p2pDeviceIndex") << *a.p2pDeviceIndex;
    if (a.eventMask)
        key("eventMask") << Quoted(*a.eventMask);
    if (a.ampdumacRead) {
        if (a.ampdumac)
            key("ampdumac") << *a.ampdumac;
        else
            key("ampdumac") << "null";
    }
    if (a.wmeTxParams)
        key("wmeTxParams") << Quoted(*a.wmeTxParams);
    if (!a.tidLimits.empty()) {
        const uint8_t defaults[8] = {10, 11, 12, 13, 14, 15, 16, 17};
        key("tidRetryLimits") << "[";
        for (uint8_t tid = 0; tid < 8; tid++)
            o << (tid ? ", " : "")
              << (unsigned)(a.tidLimits.count(tid) ? a.tidLimits.at(tid) : defaults[tid]);
        o << "]";
    }
    o << "\n  },\n  \"peers\": [";
    sep = "\n";
    for (const Peer &p : scene.peers) {
        o << sep << "    {\"deviceAddress\": \"" << FormatAddress(p.deviceAddress.data()) << "\"";
        sep = ",\n";
        if (p.interfaceAddress)
            o << ", \"interfaceAddress\": \"" << FormatAddress(p.interfaceAddress->data()) << "\"";
        if (!p.listed)
            o << ", \"inRange\": true";
        if (p.rssi)
            o << ", \"connected\": true, \"rssi\": " << *p.rssi;
        if (p.listed)
            o << ",\n     \"deviceWord\": " << p.word << ", \"block1\": " << Quoted(p.block1)
              << ", \"block2\": " << Quoted(p.block2);
        if (p.ies) {
            o << ",\n     \"ies\": [";
            const char *s = "";
            for (const Ie &ie : *p.ies) {
                o << s << "\n       {\"elementId\": " << ie.elementId
                  << ", \"frameMask\": " << ie.frameMask << ", \"data\": " << Quoted(ie.data)
                  << "}";
                s = ",";
            }
            o << "]";
        }
        if (!p.frames.empty()) {
            o << ",\n     \"frames\": [";
            const char *s = "";
            for (const Frame &f : p.frames) {
                o << s << "\n       {\"kind\": \"" << f.kind << "\"";
                if (f.intervalNanos)
                    o << ", \"intervalMs\": "
                      << std::max<int64_t>(1, f.intervalNanos / 1000000 +
                                                  (f.intervalNanos % 1000000 >= 500000));
                o << ", \"body\": " << Quoted(f.body) << "}";
                s = ",";
            }
            o << "]";
        }
        o << "}";
    }
    o << "\n  ]\n}";
    return o.str();
}

}  // namespace

bool ScenarioFromRecording(const capture::Recording &recording, bool anonymize, std::string &text,
                           std::string &notes, std::string &error)
{
    struct Scene scene;
    for (const capture::RecordedControl &c : recording.controls) {
        ByteWindow q(c.request);
        bool variableGet = q.Le32(0) == kDirectionGet && q.Le32(4) == kVariableGet;
        if (c.type == kTypeDriver && q.size >= kCommandHeaderSize) {
            if (!scene.adapter.guid)
                scene.adapter.guid = c.interfaceGuid;
            if (q.Le32(8) == kCommandMarker)
                Command(scene, c);
            else if (variableGet)
                Variable(scene, c);
        } else if (c.type == kTypeDriver && q.size > kVariableGetHeaderSize && variableGet) {
            if (!scene.adapter.guid)
                scene.adapter.guid = c.interfaceGuid;
            Variable(scene, c);
        } else if (c.type == kTypeService) {
            Service(scene, c);
        }
        if (scene.overCap)
            return error = "its replies would take more than " +
                           std::to_string(kMaxRestoredZeros >> 20) +
                           " MiB of the zeros that a recording leaves out",
                   false;
    }
    DeviceNodes(scene, recording.properties);
    Frames(scene, recording.frames);
    if (recording.cutShort)
        notes += "the recording's last block is cut short: what came before it is used\n";
    if (scene.peers.empty())
        notes += "no peers in the recording's device lists, IE replies or frames\n";
    if (anonymize)
        Anonymizer().Apply(scene);
    text = Json(scene) + "\n";
    return true;
}

}  // namespace cli

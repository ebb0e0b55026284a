#include "commands/scenario_recording.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "text/text.h"
#include "zymsim.h"

namespace cli {

namespace {

using Bytes = std::vector<uint8_t>;
using Address = std::array<uint8_t, 6>;

const uint32_t kTypeService = 0, kTypeDriver = 1;
const uint32_t kDirectionGet = 0xFFFEDA3Fu;
const uint32_t kVariableGet = 0xFFE41526u;
const uint32_t kCommandMarker = 0xABADCEDEu;
// The header sizes also serve as lower bounds: a request is tested against them before words at
// fixed offsets in it are read.
const uint32_t kCommandHeaderSize = 28, kVariableGetHeaderSize = 16;
const uint32_t kServiceHeaderSize = 28;
const uint32_t kCommandDeviceList = 0x0E050106u, kCommandRssi = 0xFFE4149Fu;
const uint32_t kNotSupported = 50;
const size_t kDeviceRecordHeader = 96;
// The first four data bytes of a vendor element: a three-byte OUI and a type byte.
const uint8_t kP2pOui[4] = {0x50, 0x6F, 0x9A, 0x09}, kWpsOui[4] = {0x00, 0x50, 0xF2, 0x04};

// Reads byte by byte, so neither the alignment of p nor the byte order of the host matters: 01 02
// 00 00 gives 513. The caller must make sure that four bytes are there.
uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

struct Ie {
    uint32_t elementId, frameMask;
    Bytes data;
};

struct Frame {
    std::string kind;
    Bytes body;
    // Frames moves firstNanos on to the latest sighting each time the frame comes again. An
    // interval of 0 means that no gap has been measured, and Json then leaves it out.
    int64_t firstNanos, intervalNanos = 0;
};

struct Peer {
    Address deviceAddress{};
    std::optional<Address> interfaceAddress;
    bool listed = false;       /* in a device-list reply */
    bool arrivesLater = false; /* absent from the first device-list reply */
    uint32_t word = 0;
    Bytes block1, block2;
    // Unset means that no usable IE reply was seen; an empty list means a reply without elements,
    // and is printed as an empty array.
    std::optional<std::vector<Ie>> ies;
    std::optional<int32_t> rssi;
    std::vector<Frame> frames;
};

struct Adapter {
    // Borrowed and not copied: the bytes must stay alive until Json has printed them.
    const uint8_t *guid = nullptr;
    std::optional<std::string> version;
    // Has three states: unset when nothing was learnt, false when the driver answered that it is
    // not supported, true when an index was read.
    std::optional<bool> p2pDevice;
    std::optional<uint32_t> p2pDeviceIndex;
    std::optional<Bytes> eventMask, wmeTxParams;
    // Set with no value in ampdumac when the driver does not support the variable. Json prints
    // null for that, and leaves the key out when this is false.
    bool ampdumacRead = false;
    std::optional<uint32_t> ampdumac;
    std::map<uint8_t, uint8_t> tidLimits;
};

/* A device-list reply: when, and who was in it. */
struct Listing {
    int64_t unixNanos;
    std::vector<Address> listed;
};

/* A peer that came into range or left between two device-list replies. */
struct Move {
    int64_t atMs;
    Address peer;
    bool arrive;
};

struct Scene {
    Adapter adapter;
    std::vector<Peer> peers;
    std::vector<std::pair<Address, int32_t>> rssi; /* by interface address */
    std::optional<int64_t> startNanos;             /* of the first request */
    std::vector<Listing> listings;
    std::vector<Move> moves;

    // Finds the peer or adds a new one, so the peers keep the order in which they were first seen.
    // Adding can move the whole vector: a returned reference holds only until the next call. Six
    // bytes must be readable at address.
    Peer &PeerOf(const uint8_t *address)
    {
        for (Peer &peer : peers)
            if (std::equal(peer.deviceAddress.begin(), peer.deviceAddress.end(), address))
                return peer;
        peers.emplace_back();
        std::memcpy(peers.back().deviceAddress.data(), address, 6);
        return peers.back();
    }
};

/* The payload of a successful get: from `header` to the bytes returned. */
bool Payload(const capture::RecordedControl &c, uint32_t header, const uint8_t *&data, size_t &size)
{
    // The test against the header comes before the subtraction, which would otherwise wrap. With a
    // header of 16 and 20 bytes returned, the payload is 4 bytes. It points into c.reply and is
    // not a copy.
    if (c.result != 0 || c.returned < header || c.returned > c.reply.size())
        return false;
    data = c.reply.data() + header;
    size = c.returned - header;
    return true;
}

// Keeps the first usable reading of each variable it knows. The request must be at least as long
// as the get header, which the caller checks; the variable name follows the header and ends with a
// zero byte.
void Variable(Scene &scene, const capture::RecordedControl &c)
{
    const Bytes &q = c.request;
    const uint8_t *nameStart = q.data() + kVariableGetHeaderSize;
    const uint8_t *nul = (const uint8_t *)std::memchr(nameStart, 0,
                                                      q.size() - kVariableGetHeaderSize);
    if (!nul)
        return;
    std::string name(nameStart, nul);
    // A per-interface name is treated like the plain one: "bsscfg:p2p_dev" becomes "p2p_dev".
    if (name.compare(0, 7, "bsscfg:") == 0)
        name.erase(0, 7);
    Adapter &a = scene.adapter;
    const uint8_t *data = nullptr;
    size_t size = 0;
    bool ok = Payload(c, kVariableGetHeaderSize, data, size);
    // These two variables are handled before the return for failed gets, because "not supported"
    // is itself an answer to reproduce. The condition asks whether a value is stored, not whether
    // it is true, so a stored false stays too. Other errors store nothing and leave room for a
    // later reading.
    if (name == "p2p_dev" && !a.p2pDevice) {
        if (ok && size >= 4)
            a.p2pDevice = true, a.p2pDeviceIndex = Le32(data);
        else if (c.result == kNotSupported)
            a.p2pDevice = false;
    } else if (name == "ampdumac" && !a.ampdumacRead) {
        if (ok && size >= 4)
            a.ampdumacRead = true, a.ampdumac = Le32(data);
        else if (c.result == kNotSupported)
            a.ampdumacRead = true;
    }
    if (!ok)
        return;
    if (name == "ver" && !a.version) {
        // The text ends at its zero byte or, without one, at the end of the payload. An empty text
        // is not stored, so a later reading can still supply the version.
        const uint8_t *end = (const uint8_t *)std::memchr(data, 0, size);
        std::string text(data, end ? end : data + size);
        if (!text.empty())
            a.version = text;
    } else if (name == "event_msgs" && !a.eventMask && size >= 16) {
        a.eventMask = Bytes(data, data + 16);
    } else if (name == "wme_tx_params" && !a.wmeTxParams && size >= 24) {
        a.wmeTxParams = Bytes(data, data + 24);
    } else if (name == "ampdu_retry_limit_tid" && size >= 2 && data[0] < 8 &&
               !a.tidLimits.count(data[0])) {
        // Byte 0 of the reply is the TID, byte 1 its limit. The first reading of each TID is kept.
        a.tidLimits[data[0]] = data[1];
    }
}

/* Device list reply: {0, records length, count}, then records of a 96-byte
 * header (address at 16, word at 36, block offsets and lengths at 76..91). */
void DeviceList(Scene &scene, const uint8_t *data, size_t size, int64_t unixNanos)
{
    if (size < 12)
        return;
    scene.listings.push_back(Listing{unixNanos, {}});
    size_t length = std::min<size_t>(Le32(data + 4), size - 12);
    uint32_t count = Le32(data + 8);
    const uint8_t *records = data + 12;
    size_t at = 0;
    for (uint32_t i = 0; i < count && length - at >= kDeviceRecordHeader; i++) {
        const uint8_t *r = records + at;
        size_t room = length - at;
        uint32_t offset1 = Le32(r + 76), length1 = Le32(r + 80);
        uint32_t offset2 = Le32(r + 84), length2 = Le32(r + 88);
        if (offset1 > room || length1 > room - offset1 || offset2 > room ||
            length2 > room - offset2)
            return;
        Peer &peer = scene.PeerOf(r + 16);
        peer.listed = true;
        scene.listings.back().listed.push_back(peer.deviceAddress);
        peer.word = Le32(r + 36);
        peer.block1.assign(r + offset1, r + offset1 + length1);
        peer.block2.assign(r + offset2, r + offset2 + length2);
        at += std::max<size_t>(
            {kDeviceRecordHeader, (size_t)offset1 + length1, (size_t)offset2 + length2});
    }
}

void Command(Scene &scene, const capture::RecordedControl &c)
{
    const Bytes &q = c.request;
    uint32_t code = Le32(&q[16]);
    const uint8_t *data = nullptr;
    size_t size = 0;
    if (!Payload(c, kCommandHeaderSize, data, size) || Le32(&q[0]) != kDirectionGet)
        return;
    if (code == kCommandDeviceList) {
        DeviceList(scene, data, size, c.unixNanos);
    } else if (code == kCommandRssi && size >= 12 && q.size() >= kCommandHeaderSize + 12) {
        /* {0, the peer's interface address, 0}: the reply has the RSSI in word 0. */
        Address address;
        std::memcpy(address.data(), &q[kCommandHeaderSize + 4], 6);
        scene.rssi.push_back({address, (int32_t)Le32(data)});
    }
}

/* A device node's two 6-byte properties: the one that is a peer's device
 * address makes the other its interface address. */
void DeviceNodes(Scene &scene, const std::vector<capture::RecordedProperty> &properties)
{
    // Works only on peers already in the scene, so the controls must have been decoded before. The
    // order of a node's two properties does not matter, as each is tried as the device address.
    for (size_t i = 0; i < properties.size(); i++) {
        if (properties[i].value.size() != 6)
            continue;
        for (Peer &peer : scene.peers) {
            if (!std::equal(peer.deviceAddress.begin(), peer.deviceAddress.end(),
                            properties[i].value.begin()))
                continue;
            // The other property must belong to the same node and have a different 20-byte key, or
            // the device address would be paired with itself.
            for (const capture::RecordedProperty &other : properties)
                if (other.node == properties[i].node && other.value.size() == 6 &&
                    std::memcmp(other.key, properties[i].key, 20) != 0) {
                    peer.interfaceAddress.emplace();
                    std::copy(other.value.begin(), other.value.end(),
                              peer.interfaceAddress->begin());
                }
        }
    }
    // Goes through the readings in recorded order, so the last one for an interface address
    // stands.
    for (const auto &reading : scene.rssi)
        for (Peer &peer : scene.peers)
            if (peer.interfaceAddress && *peer.interfaceAddress == reading.first)
                peer.rssi = reading.second;
}

/* IE info reply: {1, count, body length, 0}, then records {length, frame
 * mask (2), element id, 0, data length, data offset (2)} and the data. */
void Service(Scene &scene, const capture::RecordedControl &c)
{
    const Bytes &q = c.request;
    const uint8_t *data = nullptr;
    size_t size = 0;
    // The peer's address is at bytes 36 to 41 of the request, so the 44 bytes asked for here cover
    // it. The reply size is tested before its first word is read.
    if (q.size() < kServiceHeaderSize + 16 || !Payload(c, kServiceHeaderSize, data, size) ||
        size < 16 || Le32(data) != 1)
        return;
    uint32_t count = Le32(data + 4);
    size_t length = std::min<size_t>(Le32(data + 8), size - 16);
    const uint8_t *body = data + 16;
    std::vector<Ie> ies;
    size_t at = 0;
    for (uint32_t i = 0; i < count && length - at >= 14; i++) {
        const uint8_t *r = body + at;
        size_t recordLength = Le32(r);
        uint32_t dataLength = Le32(r + 8), dataOffset = (uint32_t)(r[12] | r[13] << 8);
        // A record shorter than its own 14-byte header is refused, which also keeps a length of 0
        // from holding the loop in place. One bad record drops the whole reply, since the peer is
        // touched only after the loop.
        if (recordLength < 14 || recordLength > length - at || dataOffset > recordLength ||
            dataLength > recordLength - dataOffset)
            return;
        ies.push_back(Ie{r[6], (uint32_t)(r[4] | r[5] << 8),
                         Bytes(r + dataOffset, r + dataOffset + dataLength)});
        at += recordLength;
    }
    Peer &peer = scene.PeerOf(&q[kServiceHeaderSize + 8]);
    // The first complete reply for a peer is kept, and later ones are ignored.
    if (!peer.ies)
        peer.ies = ies;
}

bool Listed(const Listing &l, const Address &a)
{
    return std::find(l.listed.begin(), l.listed.end(), a) != l.listed.end();
}

/* Who came and went between consecutive device-list replies, timed from
 * the first request; a peer missing from the first reply starts out of
 * range. */
void Timeline(Scene &scene, std::string &notes)
{
    if (scene.listings.size() < 2)
        return;
    for (Peer &peer : scene.peers)
        peer.arrivesLater = peer.listed && !Listed(scene.listings[0], peer.deviceAddress);
    for (size_t i = 1; i < scene.listings.size(); i++) {
        const Listing &before = scene.listings[i - 1], &now = scene.listings[i];
        int64_t ms = (now.unixNanos - scene.startNanos.value_or(now.unixNanos)) / 1000000;
        for (const Peer &peer : scene.peers) {
            bool was = Listed(before, peer.deviceAddress), is = Listed(now, peer.deviceAddress);
            if (was == is || !peer.listed)
                continue;
            if (scene.moves.size() == (size_t)ZYMSIM_TIMELINE_MAX_ENTRIES) {
                notes += "more peers came and went than a timeline holds: the first " +
                         std::to_string((size_t)ZYMSIM_TIMELINE_MAX_ENTRIES) + " are kept\n";
                return;
            }
            scene.moves.push_back(
                Move{std::min(std::max<int64_t>(ms, 0), (int64_t)ZYMSIM_TIMELINE_MAX_MS),
                     peer.deviceAddress, is});
        }
    }
}

// Names the management frame subtypes that a scenario can hold; nullptr tells Frames to skip the
// frame.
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
        // 24 bytes is the management frame header, and the two bits under 0x0C are zero for
        // management frames. The upper four bits are the subtype: a first byte of 0x80 gives 8, a
        // beacon.
        if (f.bytes.size() < 24 || (f.bytes[0] & 0x0C) != 0)
            continue;
        const char *kind = FrameKind(f.bytes[0] >> 4);
        if (!kind)
            continue;
        Peer &peer = scene.PeerOf(&f.bytes[10]);
        Bytes body(f.bytes.begin() + 24, f.bytes.end());
        auto same = std::find_if(peer.frames.begin(), peer.frames.end(),
                                 [&](const Frame &x) { return x.kind == kind && x.body == body; });
        if (same == peer.frames.end()) {
            peer.frames.push_back(Frame{kind, body, f.unixNanos});
            continue;
        }
        // The gap runs from the previous sighting, as the time is moved on below. Sightings at 0,
        // 100 and 300 ms have gaps of 100 and 200, so the interval is 100 ms. A gap of zero or
        // less, from equal or backward times, is ignored.
        int64_t gap = f.unixNanos - same->firstNanos;
        if (gap > 0 && (same->intervalNanos == 0 || gap < same->intervalNanos))
            same->intervalNanos = gap;
        same->firstNanos = f.unixNanos;
    }
}

/* Anonymizing: addresses byte for byte everywhere, names where the P2P
 * device info and WPS device name attributes carry them (their lengths
 * and those of the elements around them made to fit). */
struct Anonymizer {
    std::vector<std::pair<Address, Address>> addresses;
    std::vector<std::pair<std::string, std::string>> names;

    // The same address gets the same replacement each time, so links between peers, blocks and
    // frames survive. The last two bytes are the position in the list: the third address becomes
    // 02:00:5E:10:00:02.
    Address Of(const Address &a)
    {
        for (auto &p : addresses)
            if (p.first == a)
                return p.second;
        Address fresh = {
            0x02, 0x00, 0x5E, 0x10, (uint8_t)(addresses.size() >> 8), (uint8_t)addresses.size()};
        addresses.push_back({a, fresh});
        return fresh;
    }
    std::string Name(const std::string &name)
    {
        // An empty name must not get into the list: Ssid would find it at every position and its
        // loop would not end.
        if (name.empty())
            return name;
        for (auto &p : names)
            if (p.first == name)
                return p.second;
        std::string fresh = "Device-" + std::to_string(names.size() + 1);
        names.push_back({name, fresh});
        return fresh;
    }
    /* An SSID ("DIRECT-xy-NAME") with the names in it replaced. */
    Bytes Ssid(const Bytes &in)
    {
        std::string text(in.begin(), in.end());
        // The search goes on after the inserted text, so a replacement is not searched again for
        // the same name. With "Phone" stored first, "DIRECT-xy-Phone" becomes
        // "DIRECT-xy-Device-1".
        for (auto &p : names)
            for (size_t at = text.find(p.first); at != std::string::npos;
                 at = text.find(p.first, at + p.second.size()))
                text.replace(at, p.first.size(), p.second);
        return text.size() <= 32 ? Bytes(text.begin(), text.end()) : in;
    }
    void Addresses(Bytes &b)
    {
        // Tries every offset, since an address can start anywhere. The replacement has the same
        // six bytes of length, so no length field around it changes. Writing the bound as i + 6
        // avoids a wrap for buffers shorter than six bytes.
        for (auto &p : addresses)
            for (size_t i = 0; i + 6 <= b.size(); i++)
                if (std::equal(p.first.begin(), p.first.end(), b.begin() + i))
                    std::copy(p.second.begin(), p.second.end(), b.begin() + i);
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
                // The cut to 255 bytes lets the length fit the low byte, with the high byte fixed
                // at 0. A five-byte name replaced by "Device-1" is written as 10 11 00 08 and
                // eight bytes.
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
            // The name follows 17 fixed bytes and 8 bytes for each secondary type, whose count is
            // in byte 16: two types put it at 33. A value too short to hold the count gets
            // SIZE_MAX, which fails the test against length below.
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
            // The length comes from the rebuilt value, low byte first, because a new name or SSID
            // can change its size.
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
        // The first test makes sure that the id and length bytes exist before the second reads the
        // length. An element that runs past the end stops the loop, and the remaining bytes are
        // appended as they are.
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
    // Tells Elements where the elements start. A beacon or probe response has 12 bytes before
    // them: timestamp, interval and capabilities. For other action frames the whole body counts as
    // fixed, so Elements finds nothing to parse and copies it.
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
        for (Move &move : scene.moves)
            move.peer = Of(move.peer);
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
    if (a.version)
        key("version") << JsonString(*a.version);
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
        if (p.arrivesLater)
            o << ", \"inRange\": false";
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
                      << std::max<int64_t>(1, (f.intervalNanos + 500000) / 1000000);
                o << ", \"body\": " << Quoted(f.body) << "}";
                s = ",";
            }
            o << "]";
        }
        o << "}";
    }
    o << "\n  ]";
    if (!scene.moves.empty()) {
        o << ",\n  \"timeline\": [";
        sep = "\n";
        for (const Move &m : scene.moves) {
            o << sep << "    {\"atMs\": " << m.atMs << ", \"peer\": \""
              << FormatAddress(m.peer.data()) << "\", \"" << (m.arrive ? "arrive" : "leave")
              << "\": true}";
            sep = ",\n";
        }
        o << "\n  ]";
    }
    o << "\n}";
    return o.str();
}

}  // namespace

std::string ScenarioFromRecording(const capture::Recording &recording, bool anonymize,
                                  std::string &notes)
{
    struct Scene scene;
    for (const capture::RecordedControl &c : recording.controls) {
        if (!scene.startNanos)
            scene.startNanos = c.unixNanos;
        if (c.type == kTypeDriver && c.request.size() >= kCommandHeaderSize) {
            if (!scene.adapter.guid)
                scene.adapter.guid = c.interfaceGuid;
            if (Le32(&c.request[8]) == kCommandMarker)
                Command(scene, c);
            else if (Le32(&c.request[0]) == kDirectionGet && Le32(&c.request[4]) == kVariableGet)
                Variable(scene, c);
        } else if (c.type == kTypeDriver && c.request.size() > kVariableGetHeaderSize &&
                   Le32(&c.request[0]) == kDirectionGet && Le32(&c.request[4]) == kVariableGet) {
            if (!scene.adapter.guid)
                scene.adapter.guid = c.interfaceGuid;
            Variable(scene, c);
        } else if (c.type == kTypeService) {
            Service(scene, c);
        }
    }
    DeviceNodes(scene, recording.properties);
    Frames(scene, recording.frames);
    Timeline(scene, notes);
    if (recording.cutShort)
        notes += "the recording's last block is cut short: what came before it is used\n";
    if (scene.peers.empty())
        notes += "no peers in the recording's device lists, IE replies or frames\n";
    if (anonymize)
        Anonymizer().Apply(scene);
    return Json(scene) + "\n";
}

}  // namespace cli

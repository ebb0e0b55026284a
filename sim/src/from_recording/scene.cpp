/* The scene that a recording saw: the driver's and the service's replies
 * read as the simulated driver and service write them, and the frames
 * received.  Requests and replies are read where they lie in the record;
 * the zeros that it leaves out are given back only where the scene keeps
 * them, within kMaxRestoredZeros in all. */
#include "from_recording/scene.h"

#include <algorithm>
#include <cstring>

#include "driver/driver.h"
#include "extension/extension.h"
#include "rules/commands.h"

namespace zymsim {

namespace {

const uint32_t kNotSupported = 50;

uint32_t LoadBe32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

/* Bytes [0, size) of which the first `recorded` are at `data` and the rest
 * are zeros that the recording left out. */
struct ByteWindow {
    const uint8_t *data = nullptr;
    size_t recorded = 0, size = 0;

    uint8_t At(size_t i) const
    {
        return i < recorded ? data[i] : 0;
    }
    uint32_t Le32(size_t i) const
    {
        return (uint32_t)At(i) | (uint32_t)At(i + 1) << 8 | (uint32_t)At(i + 2) << 16 |
               (uint32_t)At(i + 3) << 24;
    }
    /* Bytes [at, at + length), clipped to the window. */
    ByteWindow Part(size_t at, size_t length) const
    {
        ByteWindow part = *this;
        at = at < size ? at : size;
        part.size = length < size - at ? length : size - at;
        part.data = at < recorded ? data + at : nullptr;
        part.recorded = at < recorded ? recorded - at : 0;
        part.recorded = part.recorded < part.size ? part.recorded : part.size;
        return part;
    }
    /* Whether the bytes from `at` on are zeros that were never recorded. */
    bool Unrecorded(size_t at) const
    {
        return at >= recorded;
    }
};

/* One WlanIhvControl as recorded. */
struct Control {
    const uint8_t *guid;
    zymrec::ControlFields fields;
    ByteWindow request, reply;
};

struct Property {
    uint32_t node; /* the member index of the last SetupDiEnumDeviceInfo */
    uint8_t key[zymrec::kPropertyKeySize];
    Bytes value;
};

/* A discovery started and not yet complete or cancelled. */
struct Discovery {
    uint64_t startMicros;
    bool targeted; /* its completion lists only the target */
};

struct Reader {
    Scene &scene;
    SceneHistory history;
    std::optional<Discovery> discovery;
    uint64_t startMicros = 0, now = 0; /* `now` since the start */
    uint64_t zerosLeft = kMaxRestoredZeros;
    bool overCap = false;

    ScenePeer &PeerOf(const Address &address)
    {
        auto found = scene.peerAt.emplace(address, scene.peers.size());
        if (found.second) {
            scene.peers.emplace_back();
            scene.peers.back().deviceAddress = address;
        }
        return scene.peers[found.first->second];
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

    void Variable(const Control &c);
    void Listing(const ByteWindow &records, uint32_t count);
    void Command(const Control &c);
    void Notification(const NotificationRecord &n);
    void Service(const Control &c);
    void DeviceNodes(const std::vector<Property> &properties);
    void Frames(const std::vector<RecordedFrame> &frames);
};

/* The payload of a successful get: from `header` to the bytes returned. */
bool Payload(const Control &c, uint32_t header, ByteWindow &payload)
{
    if (c.fields.result != 0 || c.fields.returned < header || c.fields.returned > c.reply.size)
        return false;
    payload = c.reply.Part(header, c.fields.returned - header);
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

Address AddressAt(const ByteWindow &w, size_t at)
{
    Address a;
    for (size_t i = 0; i < 6; i++)
        a[i] = w.At(at + i);
    return a;
}

void Reader::Variable(const Control &c)
{
    std::string name;
    if (!TextUpToNul(c.request.Part(kVariableGetHeaderSize, c.request.size), name))
        return;
    static const char kBss[] = "bsscfg:";
    if (name.compare(0, sizeof kBss - 1, kBss) == 0)
        name.erase(0, sizeof kBss - 1);
    SceneAdapter &a = scene.adapter;
    ByteWindow data;
    bool ok = Payload(c, kVariableGetHeaderSize, data);
    size_t size = ok ? data.size : 0;
    uint32_t result = c.fields.result;
    if (name == "p2p_dev" && !a.p2pDevice) {
        if (ok && size >= 4)
            a.p2pDevice = true, a.p2pDeviceIndex = data.Le32(0);
        else if (result == kNotSupported)
            a.p2pDevice = false;
    } else if (name == "ampdumac" && !a.ampdumacRead) {
        if (ok && size >= 4)
            a.ampdumacRead = true, a.ampdumac = data.Le32(0);
        else if (result == kNotSupported)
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
        a.eventMask = Restore(data.Part(0, 16));
    } else if (name == "wme_tx_params" && !a.wmeTxParams && size >= 24) {
        a.wmeTxParams = Restore(data.Part(0, 24));
    } else if (name == "ampdu_retry_limit_tid" && size >= 2 && data.At(0) < 8 &&
               !a.tidLimits.count(data.At(0))) {
        a.tidLimits[data.At(0)] = data.At(1);
    }
}

/* The device records of one device list, `count` of them in `records`.  A
 * record that starts past the recorded bytes is all zeros, as is every one
 * after it: it is taken once. */
void Reader::Listing(const ByteWindow &records, uint32_t count)
{
    SceneListing listing;
    listing.micros = now;
    size_t at = 0;
    uint32_t i = 0;
    for (; i < count && records.size - at >= kDeviceRecordHeaderSize; i++) {
        ByteWindow r = records.Part(at, records.size - at);
        uint32_t offset1 = r.Le32(kDeviceRecordBlock1), length1 = r.Le32(kDeviceRecordBlock1 + 4);
        uint32_t offset2 = r.Le32(kDeviceRecordBlock2), length2 = r.Le32(kDeviceRecordBlock2 + 4);
        if (offset1 > r.size || length1 > r.size - offset1 || offset2 > r.size ||
            length2 > r.size - offset2)
            break; /* the peers before it stand; the list is not whole */
        Address address = AddressAt(r, kDeviceRecordAddress);
        PeerOf(address).listed = true;
        listing.peers.push_back(
            {address, SceneRecord{r.Le32(kDeviceRecordWord), Restore(r.Part(offset1, length1)),
                                  Restore(r.Part(offset2, length2))}});
        if (records.Unrecorded(at)) {
            i = count; /* the rest are this one again */
            break;
        }
        at += std::max<size_t>(
            {kDeviceRecordHeaderSize, (size_t)offset1 + length1, (size_t)offset2 + length2});
    }
    listing.whole = i == count;
    history.listings.push_back(std::move(listing));
}

void Reader::Command(const Control &c)
{
    uint32_t code = c.request.Le32(16);
    if (c.request.Le32(0) == kDirectionSet) {
        if (code == kCommandDiscoveryStart && c.fields.result == 0) {
            ByteWindow payload = c.request.Part(kCommandHeaderSize, c.request.size);
            discovery = Discovery{now, payload.Le32(kDiscoveryStartEntries) != 0};
        } else if (code == kCommandDiscoveryCancel) {
            discovery.reset();
        }
        return;
    }
    ByteWindow data;
    if (!Payload(c, kCommandHeaderSize, data) || c.request.Le32(0) != kDirectionGet)
        return;
    if (code == kCommandDeviceList && data.size >= kDeviceListHeaderSize) {
        Listing(data.Part(kDeviceListHeaderSize, data.Le32(4)), data.Le32(8));
    } else if (code == kCommandRssi && data.size >= kRssiPayloadSize &&
               c.request.size >= kCommandHeaderSize + kRssiPayloadSize) {
        /* {0, the peer's interface address, 0}: the reply has the RSSI in word 0. */
        history.readings.push_back(
            SceneRssi{now, AddressAt(c.request, kCommandHeaderSize + 4), (int32_t)data.Le32(0)});
    }
}

/* A discovery's completion: its duration, and (for one not targeted) the
 * peers it found. */
void Reader::Notification(const NotificationRecord &n)
{
    const std::vector<uint8_t> &d = n.data;
    if (n.source != WLAN_NOTIFICATION_SOURCE_IHV || d.size() < kEventDataAt + 4 ||
        LoadBe32(&d[kEventCodeAt]) != kEventNested ||
        LoadLe32(&d[kEventDataAt]) != kNestedDiscoveryComplete || !discovery)
        return;
    if (!scene.discoveryMicros && now > discovery->startMicros) /* times may run backwards */
        scene.discoveryMicros = now - discovery->startMicros;
    size_t at = kEventDataAt + 4;
    ByteWindow data{d.data() + at, d.size() - at, d.size() - at};
    if (!discovery->targeted && data.size >= 24 && data.Le32(4) == 0)
        Listing(data.Part(data.Le32(16), data.Le32(20)), data.Le32(8));
    discovery.reset();
}

void Reader::Service(const Control &c)
{
    ByteWindow data;
    if (c.request.size < kServiceHeaderSize + kIeQuerySize ||
        !Payload(c, kServiceHeaderSize, data) || data.size < kIeReplyHeaderSize ||
        data.Le32(0) != 1)
        return;
    uint32_t count = data.Le32(4);
    ByteWindow body = data.Part(kIeReplyHeaderSize, data.Le32(8));
    std::vector<SceneIe> ies;
    size_t at = 0;
    for (uint32_t i = 0; i < count && body.size - at >= kIeRecordHeaderSize; i++) {
        ByteWindow r = body.Part(at, body.size - at);
        size_t recordLength = r.Le32(0);
        uint32_t dataLength = r.Le32(8), dataOffset = (uint32_t)(r.At(12) | r.At(13) << 8);
        if (recordLength < kIeRecordHeaderSize || recordLength > r.size ||
            dataOffset > recordLength || dataLength > recordLength - dataOffset)
            return;
        ies.push_back(SceneIe{r.At(6), (uint32_t)(r.At(4) | r.At(5) << 8),
                              Restore(r.Part(dataOffset, dataLength))});
        at += recordLength;
    }
    Address address = AddressAt(c.request, kServiceHeaderSize + kIeQueryPeer);
    ScenePeer &peer = PeerOf(address);
    if (!peer.ies)
        peer.ies = ies;
    /* The query as recorded, its peer aside (and so its zeros up to there). */
    Bytes query(c.request.data, c.request.data + c.request.recorded);
    query.resize(std::max<size_t>(query.size(), kServiceHeaderSize + kIeQuerySize), 0);
    std::fill_n(query.begin() + kServiceHeaderSize + kIeQueryPeer, 6, 0);
    history.ieReplies.push_back(SceneIeReply{now, address, std::move(query), std::move(ies)});
}

/* A device node's two 6-byte properties: the one that is a peer's device
 * address makes the other its interface address. */
void Reader::DeviceNodes(const std::vector<Property> &properties)
{
    for (const Property &p : properties) {
        if (p.value.size() != 6)
            continue;
        for (ScenePeer &peer : scene.peers) {
            if (!std::equal(peer.deviceAddress.begin(), peer.deviceAddress.end(), p.value.begin()))
                continue;
            for (const Property &other : properties)
                if (other.node == p.node && other.value.size() == 6 &&
                    std::memcmp(other.key, p.key, sizeof p.key) != 0) {
                    peer.interfaceAddress.emplace();
                    std::copy(other.value.begin(), other.value.end(),
                              peer.interfaceAddress->begin());
                }
        }
    }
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

/* The body as frames of one kind are told apart: a beacon's or probe
 * response's timestamp (its first 8 bytes) changes with every one sent. */
Bytes FrameKey(const std::string &kind, const Bytes &body)
{
    Bytes key = body;
    if ((kind == "beacon" || kind == "probe-response") && key.size() >= 8)
        std::fill(key.begin(), key.begin() + 8, 0);
    return key;
}

/* Each sender's distinct frames, the first body of each kept, with the
 * times each came. */
void Reader::Frames(const std::vector<RecordedFrame> &frames)
{
    for (const RecordedFrame &f : frames) {
        if (f.bytes.size() < 24 || (f.bytes[0] & 0x0C) != 0)
            continue;
        const char *kind = FrameKind(f.bytes[0] >> 4);
        if (!kind)
            continue;
        Address sender;
        std::copy(f.bytes.begin() + 10, f.bytes.begin() + 16, sender.begin());
        ScenePeer &peer = PeerOf(sender);
        Bytes body(f.bytes.begin() + 24, f.bytes.end());
        auto found = peer.frameAt.emplace(std::make_pair(std::string(kind), FrameKey(kind, body)),
                                          peer.frames.size());
        if (found.second)
            peer.frames.push_back(SceneFrame{kind, body, {}});
        peer.frames[found.first->second].times.push_back(f.time > startMicros ? f.time - startMicros
                                                                              : 0);
    }
}

ByteWindow Recorded(const uint8_t *at, uint32_t recorded, uint32_t size)
{
    return ByteWindow{at, recorded, size};
}

}  // namespace

/* The recording's start: its earliest record or frame. */
static uint64_t StartOf(const Recording &recording)
{
    uint64_t start = UINT64_MAX;
    for (const DialogueRecord &record : recording.records)
        start = std::min(start, record.time);
    for (const RecordedFrame &frame : recording.frames)
        start = std::min(start, frame.time);
    return start == UINT64_MAX ? 0 : start;
}

bool SceneFromRecording(const Recording &recording, Scene *out, std::string *error)
{
    *out = Scene();
    Reader reader{*out};
    reader.startMicros = StartOf(recording);
    uint64_t endMicros = 0;
    std::vector<Property> properties;
    uint32_t node = 0;
    for (const DialogueRecord &record : recording.records) {
        reader.now = record.time - reader.startMicros;
        endMicros = std::max(endMicros, reader.now);
        if (record.kind == kRecordDeviceEnum && record.body.size() >= 4)
            node = LoadLe32(record.body.data());
        if (record.kind == kRecordDeviceProperty) {
            PropertyRecord property;
            if (!ParseDeviceProperty(record, &property, error))
                return false;
            if (property.succeeded) {
                properties.push_back(Property{node, {}, std::move(property.value)});
                std::memcpy(properties.back().key, property.fmtid, 16);
                StoreLe32(properties.back().key + 16, property.pid);
            }
        }
        if (record.kind == kRecordNotification) {
            NotificationRecord notification;
            if (!ParseNotification(record, &notification, error))
                return false;
            reader.Notification(notification);
        }
        if (record.kind != kRecordControl)
            continue;
        Control c;
        if (!ParseControlFields(record, &c.fields, error))
            return false;
        const uint8_t *request = record.body.data() + zymrec::kControlFixedSize;
        c.guid = record.body.data() + zymrec::kControlGuid;
        c.request = Recorded(request, c.fields.requestLength, c.fields.inSize);
        c.reply = Recorded(request + c.fields.requestLength, c.fields.replyLength,
                           c.fields.outSize);
        const ByteWindow &q = c.request;
        bool driver = c.fields.type == zymrec::kControlDriver;
        bool variableGet = q.Le32(0) == kDirectionGet && q.Le32(4) == kVariableGetCode;
        if (driver &&
            (q.size >= kCommandHeaderSize || (q.size > kVariableGetHeaderSize && variableGet))) {
            if (!out->adapter.guid) {
                out->adapter.guid.emplace();
                std::copy(c.guid, c.guid + 16, out->adapter.guid->begin());
            }
            if (q.size >= kCommandHeaderSize && q.Le32(8) == kRequestMarker)
                reader.Command(c);
            else if (variableGet)
                reader.Variable(c);
        } else if (c.fields.type == zymrec::kControlService) {
            reader.Service(c);
        }
        if (reader.overCap)
            return *error = "its replies would take more than " +
                            std::to_string(kMaxRestoredZeros >> 20) +
                            " MiB of the zeros that a recording leaves out",
                   false;
    }
    reader.DeviceNodes(properties);
    reader.Frames(recording.frames);
    for (const RecordedFrame &frame : recording.frames)
        endMicros = std::max(endMicros, frame.time - reader.startMicros);
    BuildTimeline(*out, reader.history, endMicros);
    if (recording.truncatedAt)
        out->notes += "the recording's last block is cut short: what came before it is used\n";
    if (out->peers.empty())
        out->notes += "no peers in the recording's device lists, IE replies or frames\n";
    return true;
}

size_t FrameFixedFields(const std::string &kind, const Bytes &body)
{
    if (kind == "beacon" || kind == "probe-response")
        return std::min<size_t>(12, body.size());
    if (kind == "action") /* a P2P public action frame: category to dialog token */
        return body.size() >= 8 && body[0] == 4 && body[1] == 9 ? 8 : body.size();
    return 0;
}

/* A classic pcap file begins with its magic in either byte order, in
 * microseconds or nanoseconds. */
static bool ClassicPcap(const uint8_t *data, size_t size)
{
    static const uint32_t kMagics[] = {0xA1B2C3D4u, 0xD4C3B2A1u, 0xA1B23C4Du, 0x4D3CB2A1u};
    return size >= 4 &&
           std::find(std::begin(kMagics), std::end(kMagics), LoadLe32(data)) != std::end(kMagics);
}

bool ScenarioFromRecording(const uint8_t *data, size_t size, const ScenarioOptions &options,
                           std::string *text, std::string *notes, std::string *error)
{
    if (size == 0)
        return *error = "the file is empty", false;
    if (ClassicPcap(data, size))
        return *error = "a classic pcap file, not a recording (pcapng)", false;
    Recording recording;
    if (!ReadRecording(data, size, &recording, error))
        return false;
    if (recording.records.empty())
        return *error = "no driver dialogue in it: not a recording of the library", false;
    Scene scene;
    if (!SceneFromRecording(recording, &scene, error))
        return false;
    std::vector<Bytes> originals = options.verify ? SceneOriginals(scene) : std::vector<Bytes>();
    if (options.anonymize)
        AnonymizeScene(scene);
    *text = SceneJson(scene);
    *notes = scene.notes;
    std::string found = options.verify ? FindOriginal(*text, originals) : std::string();
    if (!found.empty())
        return *error = "the scenario still holds " + found + " of the recording", false;
    return true;
}

}  // namespace zymsim

/* Anonymizing a scene: addresses byte for byte everywhere, names where the
 * P2P device info and WPS device name attributes carry them, and the WPS
 * serial number, model number and UUIDs; the attributes of a run of IEs of
 * one OUI and type read joined. */
#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "from_recording/scene.h"
#include "scenario/p2p_ies.h"

namespace zymsim {

namespace {

/* Anonymizing: addresses byte for byte everywhere, names where the P2P
 * device info and WPS device name attributes carry them (their lengths
 * and those of the elements around them made to fit). */
struct Anonymizer {
    std::map<Address, Address> addresses;
    std::map<std::string, std::string, std::less<>> nameOf;
    std::set<size_t> nameLengths;
    std::map<std::pair<uint16_t, Bytes>, Bytes> wpsValues; /* by type and original */
    /* Each peer's own name, the first read for it, by its original and its
     * new device address: a group's SSID carries its owner's. */
    std::map<Address, std::string> ownName;
    Address current{};       /* the peer whose data is read */
    bool collecting = false; /* the first pass: names read, SSIDs left for the second */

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
    /* The SSID of a group that `owner` runs: "DIRECT-xy-" kept and the name
     * after it replaced with the owner's new name (or, for an owner whose
     * name is not known, a new name of its own); in any other SSID the names
     * in it replaced, left to right, the longest where several start at one
     * place. */
    Bytes Ssid(const Bytes &in, const Address &owner)
    {
        if (collecting)
            return in;
        static const char kDirect[] = "DIRECT-";
        const size_t direct = sizeof kDirect - 1, prefix = direct + 3; /* and "xy-" */
        if (in.size() > prefix && std::equal(kDirect, kDirect + direct, in.begin()) &&
            in[prefix - 1] == '-') {
            auto own = ownName.find(owner);
            std::string name = Name(
                own != ownName.end() ? own->second : std::string(in.begin() + prefix, in.end()));
            Bytes out(in.begin(), in.begin() + prefix);
            out.insert(out.end(), name.begin(), name.end());
            return out.size() <= 32 ? out : in;
        }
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
    /* A WPS serial number, model number or UUID: the same original gives
     * the same one, numbered in the order met. */
    Bytes WpsValue(uint16_t type, const Bytes &original)
    {
        auto found = wpsValues.find({type, original});
        if (found != wpsValues.end())
            return found->second;
        size_t n = wpsValues.size() + 1;
        std::string text = (type == kWpsSerialNumber ? "Serial-" : "Model-") + std::to_string(n);
        Bytes fresh(text.begin(), text.end());
        if (type == kWpsUuidE || type == kWpsUuidR) {
            fresh = {0x02, 0x00, 0x5e, 0x10, 0, 0, 0x40, 0, 0x80, 0, 0, 0};
            for (int shift = 24; shift >= 0; shift -= 8)
                fresh.push_back((uint8_t)(n >> shift));
        }
        return wpsValues.emplace(std::make_pair(type, original), fresh).first->second;
    }
    static bool Replaced(uint16_t type, size_t length)
    {
        return type == kWpsSerialNumber || type == kWpsModelNumber ||
               ((type == kWpsUuidE || type == kWpsUuidR) && length == 16);
    }
    /* WPS TLVs (big-endian type and length). */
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
            if (type == kWpsDeviceName) {
                std::string original(value, value + length);
                if (!original.empty() && !ownName.count(current)) {
                    ownName[current] = original;
                    ownName[Of(current)] = original;
                }
                std::string name = Name(original).substr(0, 255);
                out.insert(out.end(), {0x10, 0x11, 0, (uint8_t)name.size()});
                out.insert(out.end(), name.begin(), name.end());
            } else if (Replaced(type, length)) {
                Bytes fresh = WpsValue(type, Bytes(value, value + length));
                out.insert(out.end(), {in[at], in[at + 1], 0, (uint8_t)fresh.size()});
                out.insert(out.end(), fresh.begin(), fresh.end());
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
            if (id == kP2pDeviceInfo && nameAt <= length) {
                Bytes tail = Wps(Bytes(value.begin() + nameAt, value.end()));
                value.resize(nameAt);
                value.insert(value.end(), tail.begin(), tail.end());
            } else if (id == kP2pGroupId && length >= 6) { /* device address, SSID */
                Address owner;
                std::copy(value.begin(), value.begin() + 6, owner.begin());
                Bytes ssid = Ssid(Bytes(value.begin() + 6, value.end()), owner);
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
    /* Whether an element's data is P2P or WPS attributes, which may run on
     * into the next element of the same OUI and type. */
    static bool Attributes(uint32_t id, const Bytes &data)
    {
        return id == 221 && data.size() >= 4 &&
               (std::equal(data.begin(), data.begin() + 4, kP2pOuiType) ||
                std::equal(data.begin(), data.begin() + 4, kWpsOuiType));
    }
    static bool SameStream(const Bytes &a, const Bytes &b)
    {
        return std::equal(a.begin(), a.begin() + 4, b.begin());
    }
    /* The data of a run of elements of one OUI and type: their attributes
     * joined, rewritten, and cut again where they were cut (the last one
     * takes the rest, split further past 255 bytes). */
    std::vector<Bytes> Run(const std::vector<Bytes> &parts)
    {
        Bytes head(parts[0].begin(), parts[0].begin() + 4), stream;
        for (const Bytes &part : parts)
            stream.insert(stream.end(), part.begin() + 4, part.end());
        stream = std::equal(head.begin(), head.end(), kP2pOuiType) ? P2p(stream) : Wps(stream);
        std::vector<Bytes> out;
        size_t at = 0;
        for (size_t i = 0; i < parts.size() || at < stream.size(); i++) {
            size_t room = i + 1 < parts.size() ? parts[i].size() - 4 : 251;
            size_t take = std::min(room, stream.size() - at);
            out.push_back(head);
            out.back().insert(out.back().end(), stream.begin() + at, stream.begin() + at + take);
            at += take;
        }
        return out;
    }
    /* A frame body: fixed fields of `fixed` bytes, then elements. */
    Bytes Elements(const Bytes &in, size_t fixed)
    {
        if (in.size() < fixed)
            return in;
        Bytes out(in.begin(), in.begin() + fixed);
        size_t at = fixed;
        auto next = [&in, &at](uint8_t &id, Bytes &data) {
            if (in.size() - at < 2 || in[at + 1] > in.size() - at - 2)
                return false;
            id = in[at];
            data.assign(in.begin() + at + 2, in.begin() + at + 2 + in[at + 1]);
            return true;
        };
        auto put = [&out](uint8_t id, const Bytes &data) {
            out.push_back(id);
            out.push_back((uint8_t)data.size());
            out.insert(out.end(), data.begin(), data.end());
        };
        uint8_t id;
        Bytes data;
        while (next(id, data)) {
            at += 2 + data.size();
            if (!Attributes(id, data)) {
                Bytes ssid = id == 0 ? Ssid(data, current) : data;
                put(id, ssid.size() <= 255 ? ssid : data);
                continue;
            }
            std::vector<Bytes> run = {data};
            uint8_t nextId;
            Bytes nextData;
            while (next(nextId, nextData) && Attributes(nextId, nextData) &&
                   SameStream(nextData, data)) {
                run.push_back(nextData);
                at += 2 + nextData.size();
            }
            for (const Bytes &part : Run(run))
                put(id, part);
        }
        out.insert(out.end(), in.begin() + at, in.end());
        return out;
    }
    /* An IE list: each run of P2P or WPS entries of one frame mask joined. */
    void Ies(std::vector<SceneIe> &ies)
    {
        std::vector<SceneIe> out;
        for (size_t i = 0; i < ies.size();) {
            if (!Attributes(ies[i].elementId, ies[i].data)) {
                out.push_back(ies[i++]);
                continue;
            }
            std::vector<Bytes> run;
            size_t first = i;
            for (; i < ies.size() && ies[i].frameMask == ies[first].frameMask &&
                   Attributes(ies[i].elementId, ies[i].data) &&
                   SameStream(ies[i].data, ies[first].data);
                 i++)
                run.push_back(ies[i].data);
            for (Bytes &part : Run(run))
                out.push_back(SceneIe{ies[first].elementId, ies[first].frameMask, std::move(part)});
        }
        ies = std::move(out);
    }
    void Apply(Scene &scene)
    {
        for (ScenePeer &peer : scene.peers) {
            Of(peer.deviceAddress);
            if (peer.interfaceAddress)
                Of(*peer.interfaceAddress);
        }
        /* The names first, so that SSIDs anywhere find them all. */
        collecting = true;
        for (ScenePeer &peer : scene.peers) {
            current = peer.deviceAddress;
            P2p(peer.block1);
            Wps(peer.block2);
            if (peer.ies) {
                std::vector<SceneIe> ies = *peer.ies;
                Ies(ies);
            }
            for (SceneFrame &f : peer.frames)
                Elements(f.body, FrameFixedFields(f.kind, f.body));
        }
        for (SceneChange &c : scene.timeline) {
            current = scene.peers[c.peer].deviceAddress;
            if (c.record) {
                P2p(c.record->block1);
                Wps(c.record->block2);
            }
            if (c.ies) {
                std::vector<SceneIe> ies = *c.ies;
                Ies(ies);
            }
        }
        collecting = false;
        for (ScenePeer &peer : scene.peers) {
            current = peer.deviceAddress;
            peer.deviceAddress = Of(peer.deviceAddress);
            if (peer.interfaceAddress)
                peer.interfaceAddress = Of(*peer.interfaceAddress);
            Addresses(peer.block1);
            Addresses(peer.block2);
            peer.block1 = P2p(peer.block1);
            peer.block2 = Wps(peer.block2);
            if (peer.ies) {
                for (SceneIe &ie : *peer.ies)
                    Addresses(ie.data);
                Ies(*peer.ies);
            }
            for (SceneFrame &f : peer.frames) {
                Addresses(f.body);
                f.body = Elements(f.body, FrameFixedFields(f.kind, f.body));
            }
        }
        for (SceneChange &c : scene.timeline) {
            current = scene.peers[c.peer].deviceAddress; /* its new one by now */
            if (c.record) {
                Addresses(c.record->block1);
                Addresses(c.record->block2);
                c.record->block1 = P2p(c.record->block1);
                c.record->block2 = Wps(c.record->block2);
            }
            if (c.ies) {
                for (SceneIe &ie : *c.ies)
                    Addresses(ie.data);
                Ies(*c.ies);
            }
        }
    }
};

}  // namespace

void AnonymizeScene(Scene &scene)
{
    Anonymizer().Apply(scene);
}

}  // namespace zymsim

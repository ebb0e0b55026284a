/* Scenario JSON: every field checked, every error named by its JSON path. */
#include "scenario/scenario.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "driver/driver.h"

namespace zymsim {

namespace {

using nlohmann::json;

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string &path, const std::string &what)
{
    throw ScenarioError(path + ": " + what);
}

std::string Member(const std::string &path, const std::string &key)
{
    return path.empty() ? key : path + "." + key;
}

std::string Element(const std::string &path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

int64_t ReadInteger(const json &v, const std::string &path, int64_t min, int64_t max)
{
    std::string range =
        "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
    if (!v.is_number_integer())
        Fail(path, range);
    bool above = v.is_number_unsigned() && v.get<uint64_t>() > (uint64_t)max;
    if (above || v.get<int64_t>() < min)
        Fail(path, range);
    return v.get<int64_t>();
}

void ReadValue(const json &v, const std::string &path, bool &out)
{
    if (!v.is_boolean())
        Fail(path, "expected true or false");
    out = v.get<bool>();
}

void ReadValue(const json &v, const std::string &path, std::string &out)
{
    if (!v.is_string())
        Fail(path, "expected a string");
    out = v.get<std::string>();
}

void ReadValue(const json &v, const std::string &path, uint8_t &out)
{
    out = (uint8_t)ReadInteger(v, path, 0, UINT8_MAX);
}

void ReadValue(const json &v, const std::string &path, uint16_t &out)
{
    out = (uint16_t)ReadInteger(v, path, 0, UINT16_MAX);
}

void ReadValue(const json &v, const std::string &path, uint32_t &out)
{
    out = (uint32_t)ReadInteger(v, path, 0, UINT32_MAX);
}

void ReadValue(const json &v, const std::string &path, int32_t &out)
{
    out = (int32_t)ReadInteger(v, path, INT32_MIN, INT32_MAX);
}

/* Kept as JSON, for a reader that takes more than one form. */
void ReadValue(const json &v, const std::string &, json &out)
{
    out = v;
}

void ReadValue(const json &v, const std::string &path, GUID &out)
{
    if (!v.is_string() || !ParseGuid(v.get<std::string>(), out))
        Fail(path, "expected a GUID such as \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"");
}

/* The records' readers, declared here for the templates below. */
void ReadValue(const json &v, const std::string &path, AdapterSpec &a);
void ReadValue(const json &v, const std::string &path, NetworkAdapterSpec &n);
void ReadValue(const json &v, const std::string &path, DeviceNodeSpec &d);
void ReadValue(const json &v, const std::string &path, IeRecordSpec &ie);
void ReadValue(const json &v, const std::string &path, FrameSpec &f);
void ReadValue(const json &v, const std::string &path, PeerSpec &p);
void ReadValue(const json &v, const std::string &path, PeerDescription &d);
void ReadValue(const json &v, const std::string &path, WfdDescription &w);
void ReadValue(const json &v, const std::string &path, DeviceType &out);
void ReadValue(const json &v, const std::string &path, Rule &rule);
void ReadValue(const json &v, const std::string &path, InterfaceSpec &i);

/* Hex text; a braced GUID stands for its 16 bytes. */
void ReadValue(const json &v, const std::string &path, Bytes &out)
{
    if (!v.is_string())
        Fail(path, "expected a hex byte string");
    std::string text = v.get<std::string>();
    GUID guid;
    if (!text.empty() && text[0] == '{') {
        if (!ParseGuid(text, guid))
            Fail(path, "expected a GUID such as \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"");
        out = GuidBytes(guid);
    } else if (!ParseHex(text, out)) {
        Fail(path, "expected hex bytes such as \"02:11:22\" or \"021122\"");
    }
}

/* Exactly N bytes: hex text, or an array of N numbers. */
template <size_t N>
void ReadValue(const json &v, const std::string &path, std::array<uint8_t, N> &out)
{
    Bytes bytes;
    if (v.is_array()) {
        for (size_t i = 0; i < v.size(); i++)
            bytes.push_back((uint8_t)ReadInteger(v[i], Element(path, i), 0, UINT8_MAX));
    } else {
        ReadValue(v, path, bytes);
    }
    if (bytes.size() != N)
        Fail(path, "expected " + std::to_string(N) + " bytes, got " + std::to_string(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), out.begin());
}

template <typename T>
void ReadValue(const json &v, const std::string &path, std::optional<T> &out)
{
    if (v.is_null()) {
        out.reset();
        return;
    }
    T value{};
    ReadValue(v, path, value);
    out = value;
}

template <typename T>
void ReadValue(const json &v, const std::string &path, std::vector<T> &out)
{
    if (!v.is_array())
        Fail(path, "expected an array");
    out.clear();
    for (size_t i = 0; i < v.size(); i++) {
        T item{};
        ReadValue(v[i], Element(path, i), item);
        out.push_back(item);
    }
}

/* Reads the members of one object; a key that no Read asked for is an error. */
class ObjectReader {
  public:
    ObjectReader(const json &node, const std::string &path) : node_(node), path_(path)
    {
        if (!node.is_object())
            Fail(path.empty() ? "scenario" : path, "expected an object");
    }

    template <typename T>
    void Read(const char *key, T &field)
    {
        auto it = node_.find(key);
        if (it == node_.end())
            return;
        seen_.insert(key);
        ReadValue(*it, Member(path_, key), field);
    }

    void Finish() const
    {
        for (auto &item : node_.items()) {
            if (!seen_.count(item.key()))
                Fail(Member(path_, item.key()), "unknown key");
        }
    }

    /* Like Read, and the key must be there. */
    template <typename T>
    void Need(const char *key, T &field, const std::string &why)
    {
        if (!node_.contains(key))
            Fail(Path(key), why.empty() ? "required" : "required " + why);
        Read(key, field);
    }

    /* The member's node, or null when absent. */
    const json *Take(const char *key)
    {
        auto it = node_.find(key);
        if (it == node_.end())
            return nullptr;
        seen_.insert(key);
        return &*it;
    }

    std::string Path(const char *key) const { return Member(path_, key); }

  private:
    const json &node_;
    std::string path_;
    std::set<std::string> seen_;
};

void ReadValue(const json &v, const std::string &path, AdapterSpec &a)
{
    ObjectReader r(v, path);
    r.Read("interfaceGuid", a.interfaceGuid);
    r.Read("version", a.version);
    r.Read("p2pDevice", a.hasP2pDevice);
    r.Read("p2pDeviceIndex", a.p2pDeviceIndex);
    r.Read("eventMask", a.eventMask);
    r.Read("ampdumac", a.ampdumac);
    r.Read("wmeTxParams", a.wmeTxParams);
    r.Read("tidRetryLimits", a.tidRetryLimits);
    r.Read("discoveryDurationMs", a.discoveryDurationMs);
    r.Read("refuseDiscoveryCancel", a.refuseDiscoveryCancel);
    r.Read("periodicFrames", a.periodicFrames);
    r.Finish();
}

void ReadValue(const json &v, const std::string &path, NetworkAdapterSpec &n)
{
    ObjectReader r(v, path);
    r.Read("name", n.name);
    r.Read("physicalAddress", n.physicalAddress);
    r.Read("p2pIfIndex", n.p2pIf);
    r.Finish();
    if (n.physicalAddress.size() > MAX_ADAPTER_ADDRESS_LENGTH)
        Fail(r.Path("physicalAddress"), "at most 8 bytes");
}

void ReadValue(const json &v, const std::string &path, DeviceNodeSpec &d)
{
    ObjectReader r(v, path);
    r.Read("present", d.present);
    r.Read("deviceAddress", d.deviceAddress);
    r.Read("interfaceAddress", d.interfaceAddress);
    r.Read("interfaceGuid", d.interfaceGuid);
    r.Finish();
}

void ReadValue(const json &v, const std::string &path, IeRecordSpec &ie)
{
    ObjectReader r(v, path);
    r.Read("elementId", ie.elementId);
    r.Read("frameMask", ie.frameMask);
    r.Read("data", ie.data);
    r.Finish();
}

void ReadValue(const json &v, const std::string &path, FrameSpec &f)
{
    ObjectReader r(v, path);
    r.Read("kind", f.kind);
    r.Read("intervalMs", f.intervalMs);
    r.Read("dialogToken", f.dialogToken);
    r.Read("body", f.body);
    r.Finish();
    if (!FindFrameKind(f.kind))
        Fail(r.Path("kind"), "unknown frame kind \"" + f.kind + "\"");
}

/* A described peer's "device" object:
 *
 * | key                  | value                                                      |
 * |----------------------|------------------------------------------------------------|
 * | name                 | device name (P2P device info, WPS device name)             |
 * | primaryDeviceType    | "10-0050F204-5": category, OUI and type, subcategory       |
 * | secondaryDeviceTypes | array of device types                                      |
 * | configMethods        | number, or names: display, push-button, keypad, label, ... |
 * | deviceCapability     | number, or names: service-discovery, invitation-procedure, |
 * |                      | concurrent-operation, ...                                  |
 * | groupCapability      | number, or names: group-owner, persistent-group, ...       |
 * | groupOwner           | true: sends beacons, its SSID is the group's               |
 * | ssid                 | the group's SSID (default "DIRECT-xx-" and the name)       |
 * | listenChannel        | channel number (default 6)                                 |
 * | operatingChannel     | channel number (default 6)                                 |
 * | intent               | group owner intent, 0-15 (default 7)                       |
 * | devicePasswordId     | WPS device password id (default 4, push button)            |
 * | manufacturer, modelName, modelNumber, serialNumber | WPS text                     |
 * | uuid                 | WPS UUID-E, "{...}" or 16 hex bytes (default from address) |
 * | wfd                  | Wi-Fi Display: {"deviceType": "source", "primary-sink",    |
 * |                      | "secondary-sink" or "dual-role"; "sessionAvailable";       |
 * |                      | "controlPort"; "maxThroughput" (Mbit/s);                   |
 * |                      | "associatedBssid"}                                         |
 *
 * Its peer's "block1", "block2" and "ies", and a frame's "body", are built
 * from it unless given as hex, which always wins. */
struct BitName {
    const char *name;
    uint16_t bits;
};

const BitName kConfigMethodNames[] = {
    {"usba", 0x0001},           {"ethernet", 0x0002},       {"label", 0x0004},
    {"display", 0x0008},        {"external-nfc", 0x0010},   {"integrated-nfc", 0x0020},
    {"nfc-interface", 0x0040},  {"push-button", 0x0080},    {"keypad", 0x0100},
    {"virtual-push-button", 0x0280}, {"physical-push-button", 0x0480},
    {"virtual-display", 0x2008}, {"physical-display", 0x4008},
};

const BitName kDeviceCapabilityNames[] = {
    {"service-discovery", 0x01},      {"client-discoverability", 0x02},
    {"concurrent-operation", 0x04},   {"infrastructure-managed", 0x08},
    {"device-limit", 0x10},           {"invitation-procedure", 0x20},
};

const BitName kGroupCapabilityNames[] = {
    {"group-owner", 0x01},         {"persistent-group", 0x02},     {"group-limit", 0x04},
    {"intra-bss-distribution", 0x08}, {"cross-connection", 0x10}, {"persistent-reconnect", 0x20},
    {"group-formation", 0x40},     {"ip-address-allocation", 0x80},
};

const char *const kWfdDeviceTypes[] = {"source", "primary-sink", "secondary-sink", "dual-role"};

/* A number up to `max`, or an array of bit names. */
template <size_t N>
uint16_t ReadBits(const json &v, const std::string &path, const BitName (&names)[N], uint16_t max)
{
    if (!v.is_array())
        return (uint16_t)ReadInteger(v, path, 0, max);
    uint16_t bits = 0;
    for (size_t i = 0; i < v.size(); i++) {
        std::string name;
        ReadValue(v[i], Element(path, i), name);
        const BitName *found = nullptr;
        for (const BitName &n : names) {
            if (name == n.name)
                found = &n;
        }
        if (!found)
            Fail(Element(path, i), "unknown name \"" + name + "\"");
        bits |= found->bits;
    }
    return bits;
}

void ReadValue(const json &v, const std::string &path, DeviceType &out)
{
    if (!v.is_string() || !ParseDeviceType(v.get<std::string>(), out))
        Fail(path, "expected a device type such as \"10-0050F204-5\"");
}

void ReadValue(const json &v, const std::string &path, WfdDescription &w)
{
    ObjectReader r(v, path);
    std::string type = kWfdDeviceTypes[0];
    r.Read("deviceType", type);
    r.Read("sessionAvailable", w.sessionAvailable);
    r.Read("controlPort", w.controlPort);
    r.Read("maxThroughput", w.maxThroughputMbps);
    r.Read("associatedBssid", w.associatedBssid);
    r.Finish();
    for (uint8_t i = 0; i < 4; i++) {
        if (type == kWfdDeviceTypes[i]) {
            w.deviceType = i;
            return;
        }
    }
    Fail(r.Path("deviceType"), "expected source, primary-sink, secondary-sink or dual-role");
}

void ReadValue(const json &v, const std::string &path, PeerDescription &d)
{
    ObjectReader r(v, path);
    json configMethods = 0, deviceCapability = 0, groupCapability = 0;
    Bytes uuid;
    r.Read("name", d.name);
    r.Read("primaryDeviceType", d.primaryDeviceType);
    r.Read("secondaryDeviceTypes", d.secondaryDeviceTypes);
    r.Read("configMethods", configMethods);
    r.Read("deviceCapability", deviceCapability);
    r.Read("groupCapability", groupCapability);
    r.Read("groupOwner", d.groupOwner);
    r.Read("ssid", d.ssid);
    r.Read("listenChannel", d.listenChannel);
    r.Read("operatingChannel", d.operatingChannel);
    r.Read("intent", d.intent);
    r.Read("devicePasswordId", d.devicePasswordId);
    r.Read("manufacturer", d.manufacturer);
    r.Read("modelName", d.modelName);
    r.Read("modelNumber", d.modelNumber);
    r.Read("serialNumber", d.serialNumber);
    r.Read("uuid", uuid);
    r.Read("wfd", d.wfd);
    r.Finish();
    d.configMethods = ReadBits(configMethods, r.Path("configMethods"), kConfigMethodNames, 0xffff);
    d.deviceCapability =
        (uint8_t)ReadBits(deviceCapability, r.Path("deviceCapability"), kDeviceCapabilityNames, 0xff);
    d.groupCapability =
        (uint8_t)ReadBits(groupCapability, r.Path("groupCapability"), kGroupCapabilityNames, 0xff);
    if (d.name.size() > 32)
        Fail(r.Path("name"), "at most 32 bytes");
    if (d.ssid.size() > 32)
        Fail(r.Path("ssid"), "at most 32 bytes");
    if (d.intent > 15)
        Fail(r.Path("intent"), "expected an integer from 0 to 15");
    if (d.secondaryDeviceTypes.size() > 16)
        Fail(r.Path("secondaryDeviceTypes"), "at most 16");
    if (!uuid.empty() && uuid.size() != 16)
        Fail(r.Path("uuid"), "expected 16 bytes");
    std::copy(uuid.begin(), uuid.end(), d.uuid.begin());
    d.uuidGiven = !uuid.empty();
}

/* What a description gives where the peer has no hex of its own. */
void FillFromDescription(const json &v, const std::string &path, PeerSpec &p)
{
    PeerDescription &d = *p.device;
    PeerIdentity who{p.deviceAddress, p.interfaceAddress};
    CompleteDescription(d, who);
    if (!v.contains("block1"))
        p.block1 = DescribedBlock1(d, who);
    if (!v.contains("block2"))
        p.block2 = DescribedBlock2(d);
    if (!v.contains("ies")) {
        for (const DescribedIe &ie : DescribedIes(d, who))
            p.ies.push_back({221, ie.frameMask, ie.data});
    }
    for (size_t i = 0; i < p.frames.size(); i++) {
        FrameSpec &f = p.frames[i];
        if (v["frames"][i].contains("body") || f.kind == "action")
            continue;
        if (!DescribedFrameBody(d, who, f.kind, f.dialogToken, f.body))
            Fail(Element(Member(path, "frames"), i) + ".kind",
                 "a peer that is not group owner sends no " + f.kind);
    }
}

void ReadValue(const json &v, const std::string &path, PeerSpec &p)
{
    ObjectReader r(v, path);
    r.Read("deviceAddress", p.deviceAddress);
    r.Read("interfaceAddress", p.interfaceAddress);
    r.Read("servingInterface", p.servingInterface);
    r.Read("inRange", p.inRange);
    r.Read("connected", p.connected);
    r.Read("deviceWord", p.deviceWord);
    r.Read("block1", p.block1);
    r.Read("block2", p.block2);
    r.Read("ies", p.ies);
    r.Read("rssi", p.rssi);
    r.Read("frames", p.frames);
    r.Read("device", p.device);
    r.Finish();
    CompleteInterfaceAddress(p);
    if (p.device)
        FillFromDescription(v, path, p);
}

/* {"command": code or name} | {"variable": name} | {"service": true} |
 * {"function": name}; commands and variables take a "direction". */
void ReadMatch(const json &v, const std::string &path, Rule &rule)
{
    ObjectReader r(v, path);
    const char *const kinds[] = {"command", "variable", "service", "function"};
    int found = 0;
    for (uint32_t kind = 0; kind < 4; kind++) {
        if (v.contains(kinds[kind])) {
            rule.match = kind;
            found++;
        }
    }
    if (found != 1)
        Fail(path, "expected one of \"command\", \"variable\", \"service\" or \"function\"");
    const json *command = r.Take("command");
    if (command && command->is_string()) {
        const DriverCommand *known = FindDriverCommandByName(command->get<std::string>());
        if (!known)
            Fail(r.Path("command"), "unknown command \"" + command->get<std::string>() + "\"");
        rule.commandCode = known->code;
    } else if (command) {
        ReadValue(*command, r.Path("command"), rule.commandCode);
    }
    r.Read("variable", rule.name);
    r.Read("function", rule.name);
    if (const json *service = r.Take("service")) {
        if (*service != true)
            Fail(r.Path("service"), "expected true");
    }
    if (rule.match <= ZYMSIM_MATCH_VARIABLE) {
        std::string direction = "any";
        r.Read("direction", direction);
        const char *const directions[] = {"any", "get", "set"};
        auto it = std::find(std::begin(directions), std::end(directions), direction);
        if (it == std::end(directions))
            Fail(r.Path("direction"), "expected \"get\", \"set\" or \"any\"");
        rule.direction = (uint32_t)(it - std::begin(directions));
    }
    r.Finish();
}

/* Each action's own fields (zymsim.h lists them). */
void ReadActionFields(ObjectReader &r, const std::string &action, Rule &rule)
{
    std::string why = "for action \"" + action + "\"";
    switch (rule.action) {
    case ZYMSIM_ACT_ERROR:
        r.Need("error", rule.error, why);
        break;
    case ZYMSIM_ACT_ERROR_WITH_LENGTH:
        r.Need("error", rule.error, why);
        r.Need("length", rule.value, why);
        break;
    case ZYMSIM_ACT_REPLY:
        r.Need("data", rule.data, why);
        break;
    case ZYMSIM_ACT_CUT_REPLY:
        r.Need("length", rule.value, why);
        break;
    case ZYMSIM_ACT_PAD_REPLY:
    case ZYMSIM_ACT_OVERSTATE_LENGTH:
    case ZYMSIM_ACT_GROW_AFTER_PROBE:
        r.Need("bytes", rule.value, why);
        break;
    case ZYMSIM_ACT_PEER_RANGE: {
        bool inRange = false;
        r.Need("peer", rule.address, why);
        r.Need("inRange", inRange, why);
        rule.value = inRange;
        break;
    }
    default:
        break;
    }
}

/* "times": a count from 1, or "always". */
void ReadTimes(const json *v, const std::string &path, uint32_t &times)
{
    if (!v)
        return;
    if (*v == "always") {
        times = ZYMSIM_ALWAYS;
        return;
    }
    if (!v->is_number_integer())
        Fail(path, "expected a count or \"always\"");
    times = (uint32_t)ReadInteger(*v, path, 1, ZYMSIM_ALWAYS - 1);
}

void ReadValue(const json &v, const std::string &path, Rule &rule)
{
    ObjectReader r(v, path);
    const json *match = r.Take("match");
    if (!match)
        Fail(r.Path("match"), "required");
    ReadMatch(*match, r.Path("match"), rule);
    std::string action;
    r.Need("action", action, "");
    if (!ActionByName(action, rule.action))
        Fail(r.Path("action"), "unknown action \"" + action + "\"");
    ReadActionFields(r, action, rule);
    r.Read("after", rule.skip);
    ReadTimes(r.Take("times"), r.Path("times"), rule.times);
    r.Finish();
    std::string error;
    if (!CheckRule(rule, error))
        Fail(path, error);
}

/* A rule that moves a peer names one of the scenario's. */
void CheckRulePeers(const Scenario &s, const std::string &path)
{
    for (size_t i = 0; i < s.rules.size(); i++) {
        if (s.rules[i].action == ZYMSIM_ACT_PEER_RANGE && !FindPeer(s, s.rules[i].address))
            Fail(Member(Element(path, i), "peer"),
                 FormatAddress(s.rules[i].address) + " is no peer of the scenario");
    }
}

const char *const kInterfaceStates[] = {
    "not-ready",    "connected",   "ad-hoc-network-formed", "disconnecting",
    "disconnected", "associating", "discovering",           "authenticating",
};

/* UTF-8 (checked by the JSON parser) to UTF-16. */
std::u16string Utf16(const std::string &text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t point = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra && i + k < text.size(); k++)
            point = point << 6 | ((unsigned char)text[i + k] & 0x3F);
        i += 1 + extra;
        if (point >= 0x10000) {
            point -= 0x10000;
            out.push_back((char16_t)(0xD800 | point >> 10));
            out.push_back((char16_t)(0xDC00 | (point & 0x3FF)));
        } else {
            out.push_back((char16_t)point);
        }
    }
    return out;
}

void ReadValue(const json &v, const std::string &path, InterfaceSpec &i)
{
    ObjectReader r(v, path);
    r.Need("guid", i.guid, "");
    std::string description;
    r.Read("description", description);
    i.description = Utf16(description);
    if (i.description.size() >= WLAN_MAX_NAME_LENGTH)
        Fail(r.Path("description"), "at most 255 UTF-16 units");
    std::string state = "connected";
    r.Read("state", state);
    auto it = std::find(std::begin(kInterfaceStates), std::end(kInterfaceStates), state);
    if (it == std::end(kInterfaceStates))
        Fail(r.Path("state"), "unknown interface state \"" + state + "\"");
    i.state = (uint32_t)(it - std::begin(kInterfaceStates));
    r.Read("vendor", i.vendor);
    r.Finish();
}

InterfaceSpec AdapterInterface(const AdapterSpec &adapter)
{
    InterfaceSpec own;
    own.guid = adapter.interfaceGuid;
    own.description = u"ZYM Wireless Adapter";
    own.vendor = true;
    return own;
}

/* GUIDs differ, and only the adapter's interface is the vendor's. */
void CheckInterfaces(const Scenario &s, const std::string &path)
{
    for (size_t i = 0; i < s.interfaces.size(); i++) {
        const InterfaceSpec &listed = s.interfaces[i];
        for (size_t j = 0; j < i; j++) {
            if (SameGuid(listed.guid, s.interfaces[j].guid))
                Fail(Member(Element(path, i), "guid"), "the GUID of " + Element(path, j) + " too");
        }
        if (listed.vendor != SameGuid(listed.guid, s.adapter.interfaceGuid))
            Fail(Member(Element(path, i), "vendor"),
                 "true for the adapter's interface (adapter.interfaceGuid) and no other");
    }
}

/* Two peers with one device address would answer the IE request and the
 * device list as two different peers. */
void CheckPeerAddresses(const std::vector<PeerSpec> &peers, const std::string &path)
{
    for (size_t i = 0; i < peers.size(); i++) {
        for (size_t j = 0; j < i; j++) {
            if (peers[i].deviceAddress == peers[j].deviceAddress)
                Fail(Member(Element(path, i), "deviceAddress"),
                     FormatAddress(peers[i].deviceAddress) + " is the address of " +
                         Element(path, j) + " too");
        }
    }
}

void ReadValue(const json &v, const std::string &path, Scenario &s)
{
    ObjectReader r(v, path);
    r.Read("adapter", s.adapter);
    r.Read("networkAdapters", s.networkAdapters);
    r.Read("deviceNodes", s.deviceNodes);
    r.Read("peers", s.peers);
    r.Read("rules", s.rules);
    bool listed = r.Take("interfaces") != nullptr;
    r.Read("interfaces", s.interfaces);
    r.Finish();
    if (listed)
        CheckInterfaces(s, r.Path("interfaces"));
    else
        s.interfaces = {AdapterInterface(s.adapter)};
    CheckPeerAddresses(s.peers, r.Path("peers"));
    CheckRulePeers(s, r.Path("rules"));
}

}  // namespace

bool ParseScenario(const std::string &text, Scenario &out, std::string &error)
{
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "scenario: not valid JSON";
        return false;
    }
    try {
        Scenario scenario;
        ReadValue(document, "", scenario);
        if (!CompleteScenario(scenario, document.contains("networkAdapters"), error))
            return false;
        out = scenario;
        return true;
    } catch (const ScenarioError &e) {
        error = e.what();
        return false;
    }
}

}  // namespace zymsim

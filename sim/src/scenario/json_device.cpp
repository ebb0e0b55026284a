/* What a described peer is: its "device" object. */
#include "scenario/json_reader.h"

namespace zymsim {
namespace scenario_json {

namespace {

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
    {"usba", 0x0001},
    {"ethernet", 0x0002},
    {"label", 0x0004},
    {"display", 0x0008},
    {"external-nfc", 0x0010},
    {"integrated-nfc", 0x0020},
    {"nfc-interface", 0x0040},
    {"push-button", 0x0080},
    {"keypad", 0x0100},
    {"virtual-push-button", 0x0280},
    {"physical-push-button", 0x0480},
    {"virtual-display", 0x2008},
    {"physical-display", 0x4008},
};

const BitName kDeviceCapabilityNames[] = {
    {"service-discovery", 0x01},    {"client-discoverability", 0x02},
    {"concurrent-operation", 0x04}, {"infrastructure-managed", 0x08},
    {"device-limit", 0x10},         {"invitation-procedure", 0x20},
};

const BitName kGroupCapabilityNames[] = {
    {"group-owner", 0x01},      {"persistent-group", 0x02},
    {"group-limit", 0x04},      {"intra-bss-distribution", 0x08},
    {"cross-connection", 0x10}, {"persistent-reconnect", 0x20},
    {"group-formation", 0x40},  {"ip-address-allocation", 0x80},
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

}  // namespace

void CheckDeviceName(const std::string &name, const std::string &path)
{
    if (name.size() > kMaxDeviceName)
        Fail(path, "at most " + std::to_string(kMaxDeviceName) + " bytes in UTF-8, got " +
                       std::to_string(name.size()));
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
    d.deviceCapability = (uint8_t)ReadBits(deviceCapability, r.Path("deviceCapability"),
                                           kDeviceCapabilityNames, 0xff);
    d.groupCapability = (uint8_t)ReadBits(groupCapability, r.Path("groupCapability"),
                                          kGroupCapabilityNames, 0xff);
    CheckDeviceName(d.name, r.Path("name"));
    if (d.ssid.size() > 32)
        Fail(r.Path("ssid"), "at most 32 bytes in UTF-8, got " + std::to_string(d.ssid.size()));
    if (d.intent > 15)
        Fail(r.Path("intent"), "expected an integer from 0 to 15");
    if (d.secondaryDeviceTypes.size() > 16)
        Fail(r.Path("secondaryDeviceTypes"), "at most 16");
    if (!uuid.empty() && uuid.size() != 16)
        Fail(r.Path("uuid"), "expected 16 bytes");
    std::copy(uuid.begin(), uuid.end(), d.uuid.begin());
    d.uuidGiven = !uuid.empty();
}

}  // namespace scenario_json
}  // namespace zymsim

/* The adapter, the network adapters, the device nodes and the WLAN
 * interfaces of a scenario. */
#include <map>

#include "scenario/json_reader.h"

#include <algorithm>
#include <iterator>

#include "base/guid.h"

namespace zymsim {
namespace scenario_json {

namespace {

// The order is significant: a name's position is stored as the state number, following
// WLAN_INTERFACE_STATE, so "disconnected" becomes 4. Reordering or inserting names changes what
// scenarios mean.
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
        // The lead byte tells how many continuation bytes follow, and the mask keeps its payload
        // bits. For C3 A9, extra is 1, C3 & 1F gives 3, and 3 << 6 | 29 (hex) gives U+00E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t point = extra ? c & (0x3F >> extra) : c;
        // The bound on i + k keeps a sequence cut short at the end of the text from being read
        // past it.
        for (int k = 1; k <= extra && i + k < text.size(); k++)
            point = point << 6 | ((unsigned char)text[i + k] & 0x3F);
        i += 1 + extra;
        // Points beyond the 16-bit range become a surrogate pair, ten bits in each half. U+1F600
        // less 0x10000 is 0xF600, which gives D83D and then DE00.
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

}  // namespace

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
    // Shorter addresses are accepted, an empty one included; only the upper limit is enforced.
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

void ReadValue(const json &v, const std::string &path, InterfaceSpec &i)
{
    ObjectReader r(v, path);
    r.Need("guid", i.guid, "");
    std::string description;
    r.Read("description", description);
    i.description = Utf16(description);
    // The limit of 256 counts the terminating null, hence >= here. It is measured after
    // conversion, so a character that needs a surrogate pair uses two units.
    if (i.description.size() >= WLAN_MAX_NAME_LENGTH)
        Fail(r.Path("description"), "at most 255 UTF-16 units");
    std::string state = "connected";
    r.Read("state", state);
    // An absent "state" goes through the same lookup as "connected", giving 1.
    auto it = std::find(std::begin(kInterfaceStates), std::end(kInterfaceStates), state);
    if (it == std::end(kInterfaceStates))
        Fail(r.Path("state"), "unknown interface state \"" + state + "\"");
    i.state = (uint32_t)(it - std::begin(kInterfaceStates));
    r.Read("vendor", i.vendor);
    r.Finish();
}

InterfaceSpec AdapterInterface(const AdapterSpec &adapter)
{
    // Fields not set here keep InterfaceSpec's defaults. The vendor flag has to be true, because
    // ReadScenario does not run CheckInterfaces on this entry and the adapter's GUID requires it.
    InterfaceSpec own;
    own.guid = adapter.interfaceGuid;
    own.description = u"ZYM Wireless Adapter";
    own.vendor = true;
    return own;
}

void CheckInterfaces(const Scenario &s, const std::string &path)
{
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < s.surroundings.interfaces.size(); i++) {
        const InterfaceSpec &listed = s.surroundings.interfaces[i];
        // GUID has no ordering for std::map, so its raw bytes serve as the key. The explicit
        // length matters, since a GUID may contain zero bytes that would end a C string early.
        std::string key(reinterpret_cast<const char *>(&listed.guid), sizeof listed.guid);
        auto placed = first.emplace(key, i);
        if (!placed.second)
            Fail(Member(Element(path, i), "guid"),
                 "the GUID of " + Element(path, placed.first->second) + " too");
        // Fails both ways: the adapter's GUID without the vendor flag, and the flag on any other
        // GUID. A list that omits the adapter's interface altogether still passes.
        if (listed.vendor != SameGuid(listed.guid, s.adapter.interfaceGuid))
            Fail(Member(Element(path, i), "vendor"),
                 "true for the adapter's interface (adapter.interfaceGuid) and no other");
    }
}

}  // namespace scenario_json
}  // namespace zymsim

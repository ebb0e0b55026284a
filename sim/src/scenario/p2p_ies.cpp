#include "scenario/p2p_ies.h"

#include <algorithm>

namespace zymsim {

namespace {

const uint8_t kWfaOui[3] = {0x50, 0x6f, 0x9a};
const uint8_t kCountry[3] = {'X', 'X', 0x04}; /* no country; table E-4 classes */
const size_t kElementMax = 255;

void AppendBe16(Bytes &out, uint16_t v)
{
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

Bytes Text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

/* The global operating class of a 20 MHz channel. */
uint8_t OperatingClass(uint8_t channel)
{
    // The tests rise and check upper bounds only, so their order matters: channel 36 passes the
    // first two and gets 115, channel 149 falls through to 124.
    if (channel <= 13)
        return 81;
    if (channel == 14)
        return 82;
    if (channel <= 48)
        return 115;
    if (channel <= 64)
        return 118;
    if (channel <= 144)
        return 121;
    return 124;
}

}  // namespace

void AppendP2pAttribute(Bytes &out, uint8_t id, const Bytes &body)
{
    out.push_back(id);
    // Low byte first: a body of 300 bytes (0x012c) gets the length bytes 2c 01. The body must not
    // exceed 65535 bytes, or the length would no longer match it.
    out.push_back((uint8_t)body.size());
    out.push_back((uint8_t)(body.size() >> 8));
    out.insert(out.end(), body.begin(), body.end());
}

void AppendWpsAttribute(Bytes &out, uint16_t type, const Bytes &body)
{
    AppendBe16(out, type);
    // High byte first, unlike a P2P attribute: 300 bytes give 01 2c. The same limit of 65535 bytes
    // holds.
    AppendBe16(out, (uint16_t)body.size());
    out.insert(out.end(), body.begin(), body.end());
}

Bytes CapabilityBody(const PeerDescription &d)
{
    return {d.deviceCapability, d.groupCapability};
}

Bytes DeviceInfoBody(const PeerDescription &d, const PeerIdentity &who)
{
    Bytes body(who.deviceAddress.begin(), who.deviceAddress.end());
    AppendBe16(body, d.configMethods);
    body.insert(body.end(), d.primaryDeviceType.bytes.begin(), d.primaryDeviceType.bytes.end());
    // The count tells a reader where the secondary types end and the name begins. It is one byte,
    // so it can express at most 255 types.
    body.push_back((uint8_t)d.secondaryDeviceTypes.size());
    for (const DeviceType &t : d.secondaryDeviceTypes)
        body.insert(body.end(), t.bytes.begin(), t.bytes.end());
    // The name is a whole WPS attribute nested in the P2P body, so its type and length are
    // big-endian even here.
    AppendWpsAttribute(body, kWpsDeviceName, Text(d.name));
    return body;
}

Bytes ChannelBody(uint8_t channel)
{
    Bytes body(kCountry, kCountry + 3);
    body.push_back(OperatingClass(channel));
    body.push_back(channel);
    return body;
}

Bytes ChannelListBody(const PeerDescription &d)
{
    Bytes body(kCountry, kCountry + 3);
    uint8_t channels[2] = {d.operatingChannel, d.listenChannel};
    size_t count = d.operatingChannel == d.listenChannel ? 1 : 2;
    // The body holds a single operating class entry, so the listen channel is listed only if it
    // shares the class. Channels 6 and 11 give class 81, count 2, both channels; operating 36 with
    // listen 6 gives class 115, count 1, channel 36 alone.
    if (count == 2 && OperatingClass(channels[0]) != OperatingClass(channels[1]))
        count = 1;
    body.push_back(OperatingClass(d.operatingChannel));
    body.push_back((uint8_t)count);
    body.insert(body.end(), channels, channels + count);
    return body;
}

Bytes GroupIdBody(const PeerDescription &d, const PeerIdentity &who)
{
    Bytes body(who.deviceAddress.begin(), who.deviceAddress.end());
    // The SSID has no length of its own and runs to the end of the attribute, so nothing may be
    // added after it.
    body.insert(body.end(), d.ssid.begin(), d.ssid.end());
    return body;
}

void AppendWpsDevice(Bytes &out, const PeerDescription &d)
{
    Bytes methods;
    AppendBe16(methods, d.configMethods);
    AppendWpsAttribute(out, kWpsConfigMethods, methods);
    AppendWpsAttribute(out, kWpsUuidE, Bytes(d.uuid.begin(), d.uuid.end()));
    AppendWpsAttribute(out, kWpsManufacturer, Text(d.manufacturer));
    AppendWpsAttribute(out, kWpsModelName, Text(d.modelName));
    AppendWpsAttribute(out, kWpsModelNumber, Text(d.modelNumber));
    AppendWpsAttribute(out, kWpsSerialNumber, Text(d.serialNumber));
    AppendWpsAttribute(out, kWpsPrimaryDeviceType,
                       Bytes(d.primaryDeviceType.bytes.begin(), d.primaryDeviceType.bytes.end()));
    AppendWpsAttribute(out, kWpsDeviceName, Text(d.name));
}

void AppendWpsVersion2(Bytes &out)
{
    /* WFA vendor extension: OUI 00:37:2a, subelement version2 = 2.0 */
    AppendWpsAttribute(out, kWpsVendorExtension, {0x00, 0x37, 0x2a, 0x00, 0x01, 0x20});
}

Bytes P2pIeBody(const Bytes &attributes)
{
    Bytes body(kP2pOuiType, kP2pOuiType + 4);
    body.insert(body.end(), attributes.begin(), attributes.end());
    return body;
}

Bytes WpsIeBody(const Bytes &attributes)
{
    Bytes body(kWpsOuiType, kWpsOuiType + 4);
    body.insert(body.end(), attributes.begin(), attributes.end());
    return body;
}

Bytes WfdIeBody(const WfdDescription &wfd)
{
    Bytes body = {kWfaOui[0], kWfaOui[1], kWfaOui[2], 0x0a};
    /* Device information: type in bits 0-1, session available in bits 4-5. */
    uint16_t info = (uint16_t)(wfd.deviceType & 3) | (wfd.sessionAvailable ? 0x10 : 0);
    // Subelement 0 has a 6-byte body, the three 16-bit values that follow. Device type 1 with a
    // session available makes info 0x0011, written as 00 11.
    body.push_back(0);
    AppendBe16(body, 6);
    AppendBe16(body, info);
    AppendBe16(body, wfd.controlPort);
    AppendBe16(body, wfd.maxThroughputMbps);
    // Subelement 1 is left out entirely when there is no associated BSSID.
    if (wfd.associatedBssid) {
        body.push_back(1);
        AppendBe16(body, 6);
        body.insert(body.end(), wfd.associatedBssid->begin(), wfd.associatedBssid->end());
    }
    return body;
}

void AppendElement(Bytes &out, uint8_t id, const Bytes &body)
{
    out.push_back(id);
    // The length byte and the copy below use the same cap, so they agree even for a long body,
    // whose bytes past 255 are dropped. AppendVendorElements splits such a body instead.
    out.push_back((uint8_t)std::min(body.size(), kElementMax));
    out.insert(out.end(), body.begin(), body.begin() + (long)std::min(body.size(), kElementMax));
}

void AppendVendorElements(Bytes &out, const Bytes &body)
{
    const size_t head = 4;
    const size_t room = kElementMax - head;
    if (body.size() <= kElementMax) {
        AppendElement(out, 221, body);
        return;
    }
    // Starts past the first 4 bytes because each part gets its own copy of them. A body of 600
    // bytes leaves 596 to spread at up to 251 per element: 251, 251 and 94, so the elements have
    // lengths 255, 255 and 98.
    size_t at = head;
    while (at < body.size()) {
        size_t take = std::min(room, body.size() - at);
        Bytes part(body.begin(), body.begin() + head);
        part.insert(part.end(), body.begin() + (long)at, body.begin() + (long)(at + take));
        AppendElement(out, 221, part);
        at += take;
    }
}

}  // namespace zymsim

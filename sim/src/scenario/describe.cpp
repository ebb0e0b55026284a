/* What a described peer sends: its device record blocks, its IE records,
 * and the bodies of its probe requests and responses, beacons (as group
 * owner) and P2P public action frames. */
#include "scenario/describe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "scenario/p2p_ies.h"

namespace zymsim {

namespace {

/* Frame bits of the IE records: those of the adapter's own vendor IEs. */
enum : uint16_t {
    kBitBeacon = 0x01,
    kBitProbeResponse = 0x02,
    kBitProbeRequest = 0x10,
};

/* P2P public action frames by OUI subtype. */
enum : int {
    // The values go out as the subtype byte of the frame, and DescribedFrameBody also compares
    // them as ranges, so they must not be renumbered.
    kGoNegotiationRequest = 0,
    kGoNegotiationResponse = 1,
    kGoNegotiationConfirm = 2,
    kInvitationRequest = 3,
    kInvitationResponse = 4,
    kDeviceDiscoverabilityRequest = 5,
    kDeviceDiscoverabilityResponse = 6,
    kProvisionDiscoveryRequest = 7,
    kProvisionDiscoveryResponse = 8,
};

/* A plain array: the simulator's thread may still look kinds up while the
 * process exits. */
const FrameKindInfo kFrameKinds[] = {
    {"probe-request", 4, true, -1},
    {"probe-response", 5, false, -1},
    {"beacon", 8, true, -1},
    {"action", 13, false, -1},
    {"go-negotiation-request", 13, false, kGoNegotiationRequest},
    {"go-negotiation-response", 13, false, kGoNegotiationResponse},
    {"go-negotiation-confirm", 13, false, kGoNegotiationConfirm},
    {"invitation-request", 13, false, kInvitationRequest},
    {"invitation-response", 13, false, kInvitationResponse},
    {"device-discoverability-request", 13, false, kDeviceDiscoverabilityRequest},
    {"device-discoverability-response", 13, false, kDeviceDiscoverabilityResponse},
    {"provision-discovery-request", 13, false, kProvisionDiscoveryRequest},
    {"provision-discovery-response", 13, false, kProvisionDiscoveryResponse},
};

const uint8_t kSupportedRates[] = {0x8c, 0x12, 0x98, 0x24, 0xb0, 0x48, 0x60, 0x6c}; /* OFDM only */
const char kWildcardP2pSsid[] = "DIRECT-";
/* RSN: CCMP group and pairwise cipher, PSK key management. */
const uint8_t kRsn[] = {0x01, 0x00, 0x00, 0x0f, 0xac, 0x04, 0x01, 0x00, 0x00, 0x0f,
                        0xac, 0x04, 0x01, 0x00, 0x00, 0x0f, 0xac, 0x02, 0x0c, 0x00};

// High byte first, as WPS attributes want it: 0x1234 becomes 12 34. The 802.11 fixed fields go the
// other way round, see AppendFixedFields.
Bytes Word(uint16_t v)
{
    return {(uint8_t)(v >> 8), (uint8_t)v};
}

Bytes Address6(const Address &a)
{
    return Bytes(a.begin(), a.end());
}

Bytes WpsHead(uint8_t stateOrType, uint16_t type)
{
    Bytes out;
    AppendWpsAttribute(out, kWpsVersion, {0x10});
    AppendWpsAttribute(out, type, {stateOrType});
    return out;
}

Bytes WpsOfProbeRequest(const PeerDescription &d)
{
    Bytes out = WpsHead(0, kWpsRequestType); /* enrollee, information only */
    AppendWpsDevice(out, d);
    AppendWpsAttribute(out, kWpsRfBands, {0x01});
    AppendWpsAttribute(out, kWpsAssociationState, Word(0));
    AppendWpsAttribute(out, kWpsConfigError, Word(0));
    AppendWpsAttribute(out, kWpsDevicePasswordId, Word(d.devicePasswordId));
    AppendWpsVersion2(out);
    return out;
}

Bytes WpsOfProbeResponse(const PeerDescription &d)
{
    Bytes out;
    AppendWpsAttribute(out, kWpsVersion, {0x10});
    // A group owner shows as configured (2) and answers as an access point (3); another peer shows
    // as not configured (1) and as an enrollee giving information only (0).
    AppendWpsAttribute(out, kWpsState, {(uint8_t)(d.groupOwner ? 2 : 1)});
    AppendWpsAttribute(out, kWpsResponseType, {(uint8_t)(d.groupOwner ? 3 : 0)});
    AppendWpsDevice(out, d);
    AppendWpsVersion2(out);
    return out;
}

// Provision discovery is about the config method, so its frames carry the methods; the other
// subtypes carry the device password ID. DescribedFrameBody does not call this for the
// discoverability frames.
Bytes WpsOfAction(const PeerDescription &d, int subtype)
{
    Bytes out;
    AppendWpsAttribute(out, kWpsVersion, {0x10});
    if (subtype == kProvisionDiscoveryRequest || subtype == kProvisionDiscoveryResponse)
        AppendWpsAttribute(out, kWpsConfigMethods, Word(d.configMethods));
    else
        AppendWpsAttribute(out, kWpsDevicePasswordId, Word(d.devicePasswordId));
    AppendWpsVersion2(out);
    return out;
}

/* The P2P attributes of one public action frame. */
Bytes P2pOfAction(const PeerDescription &d, const PeerIdentity &who, int subtype)
{
    Bytes a;
    auto put = [&a](uint8_t id, const Bytes &body) { AppendP2pAttribute(a, id, body); };
    const Bytes success = {0};
    const Bytes timeouts = {10, 20}; /* group owner 100 ms, client 200 ms */
    // The intent sits above the tie breaker bit, which is always set here: intent 7 gives 14 | 1 =
    // 15.
    const uint8_t intentAndTieBreaker = (uint8_t)(d.intent << 1 | 1);
    switch (subtype) {
    case kGoNegotiationRequest:
    case kGoNegotiationResponse:
        // Request and response share the rest: only the response has a status in front, and only
        // the request names a listen channel.
        if (subtype == kGoNegotiationResponse)
            put(kP2pStatus, success);
        put(kP2pCapability, CapabilityBody(d));
        put(kP2pGroupOwnerIntent, {intentAndTieBreaker});
        put(kP2pConfigTimeout, timeouts);
        if (subtype == kGoNegotiationRequest)
            put(kP2pListenChannel, ChannelBody(d.listenChannel));
        put(kP2pInterfaceAddress, Address6(who.interfaceAddress));
        put(kP2pChannelList, ChannelListBody(d));
        put(kP2pDeviceInfo, DeviceInfoBody(d, who));
        put(kP2pOperatingChannel, ChannelBody(d.operatingChannel));
        break;
    case kGoNegotiationConfirm:
        put(kP2pStatus, success);
        put(kP2pCapability, CapabilityBody(d));
        put(kP2pOperatingChannel, ChannelBody(d.operatingChannel));
        put(kP2pChannelList, ChannelListBody(d));
        if (d.groupOwner)
            put(kP2pGroupId, GroupIdBody(d, who));
        break;
    case kInvitationRequest:
        put(kP2pConfigTimeout, timeouts);
        put(kP2pInvitationFlags, {0});
        put(kP2pOperatingChannel, ChannelBody(d.operatingChannel));
        // The interface address serves as the group's BSSID only when this peer runs the group
        // itself. The group ID below goes out either way.
        if (d.groupOwner)
            put(kP2pGroupBssid, Address6(who.interfaceAddress));
        put(kP2pChannelList, ChannelListBody(d));
        put(kP2pGroupId, GroupIdBody(d, who));
        put(kP2pDeviceInfo, DeviceInfoBody(d, who));
        break;
    case kInvitationResponse:
        put(kP2pStatus, success);
        put(kP2pConfigTimeout, timeouts);
        put(kP2pOperatingChannel, ChannelBody(d.operatingChannel));
        put(kP2pChannelList, ChannelListBody(d));
        break;
    case kDeviceDiscoverabilityRequest:
        put(kP2pDeviceId, Address6(who.deviceAddress));
        put(kP2pGroupId, GroupIdBody(d, who));
        break;
    case kDeviceDiscoverabilityResponse:
        put(kP2pStatus, success);
        break;
    case kProvisionDiscoveryRequest:
        put(kP2pCapability, CapabilityBody(d));
        put(kP2pDeviceInfo, DeviceInfoBody(d, who));
        if (d.groupOwner)
            put(kP2pGroupId, GroupIdBody(d, who));
        break;
    // Provision discovery responses end here with no attributes, and DescribedFrameBody then
    // leaves the P2P element out.
    default:
        break;
    }
    return a;
}

// The listen channel goes only into the request form. DescribedIes uses the response form even for
// the record that covers both kinds of probe.
Bytes P2pOfProbe(const PeerDescription &d, const PeerIdentity &who, bool request)
{
    Bytes a;
    AppendP2pAttribute(a, kP2pCapability, CapabilityBody(d));
    if (request)
        AppendP2pAttribute(a, kP2pListenChannel, ChannelBody(d.listenChannel));
    AppendP2pAttribute(a, kP2pDeviceInfo, DeviceInfoBody(d, who));
    return a;
}

Bytes P2pOfBeacon(const PeerDescription &d, const PeerIdentity &who)
{
    Bytes a;
    AppendP2pAttribute(a, kP2pCapability, CapabilityBody(d));
    AppendP2pAttribute(a, kP2pDeviceId, Address6(who.deviceAddress));
    return a;
}

/* Timestamp, beacon interval (100 TU) and capability information. */
void AppendFixedFields(Bytes &out, const PeerDescription &d)
{
    // The timestamp stays zero. Both two-byte fields are little-endian: 100 goes out as 64 00, an
    // owner's 0x0411 as 11 04.
    out.insert(out.end(), 8, 0);
    out.push_back(100);
    out.push_back(0);
    uint16_t capability = d.groupOwner ? 0x0411 : 0x0400; /* ESS, privacy; short slot */
    out.push_back((uint8_t)capability);
    out.push_back((uint8_t)(capability >> 8));
}

/* SSID, rates and channel: what every probe and beacon starts with. */
void AppendBasics(Bytes &out, const std::string &ssid, uint8_t channel)
{
    // Elements go in ascending ID order (0, 1, 3), and callers that add RSN (48) do so right
    // afterwards to keep it.
    AppendElement(out, 0, Bytes(ssid.begin(), ssid.end()));
    AppendElement(out, 1, Bytes(std::begin(kSupportedRates), std::end(kSupportedRates)));
    AppendElement(out, 3, {channel});
}

void AppendWfd(Bytes &out, const PeerDescription &d)
{
    if (d.wfd)
        AppendVendorElements(out, WfdIeBody(*d.wfd));
}

std::string Ssid(const PeerDescription &d)
{
    return d.groupOwner ? d.ssid : kWildcardP2pSsid;
}

// An owner is found on the channel its group runs on, any other peer where it listens.
uint8_t Channel(const PeerDescription &d)
{
    return d.groupOwner ? d.operatingChannel : d.listenChannel;
}

}  // namespace

// Run it before any block, IE or frame is built, and once the device address and name are known,
// because the derived values are made from them. An SSID or UUID that was given is kept.
void CompleteDescription(PeerDescription &d, const PeerIdentity &who)
{
    if (d.groupOwner) {
        // Set even when the given groupCapability lacks it, so that the capability agrees with the
        // groupOwner flag.
        d.groupCapability |= 0x01;
        if (d.ssid.empty()) {
            char tag[4];
            std::snprintf(tag, sizeof tag, "%02X", who.deviceAddress[5]);
            // An address ending in 02 and the name TV-C give DIRECT-02-TV-C. Prefix, tag and dash
            // take 10 bytes, so the 32-byte SSID limit leaves 22 for the name.
            d.ssid = std::string(kWildcardP2pSsid) + tag + "-" + d.name;
            d.ssid.resize(std::min<size_t>(d.ssid.size(), 32));
        }
    }
    if (!d.uuidGiven) {
        /* A version 4 layout around the device address. */
        d.uuid = {0x5a, 0x79, 0x6d, 0x73, 0x69, 0x6d, 0x40, 0x00, 0x80, 0x00};
        // Ten fixed bytes plus the six of the address fill the UUID, so peers with different
        // addresses differ and a peer keeps its UUID from run to run.
        std::copy(who.deviceAddress.begin(), who.deviceAddress.end(), d.uuid.begin() + 10);
    }
}

// Reads category, OUI and subcategory, decimal numbers around eight hex digits: 10-0050F204-5
// gives 00 0a 00 50 f2 04 00 05. `out` is written only on success.
bool ParseDeviceType(const std::string &text, DeviceType &out)
{
    size_t first = text.find('-');
    size_t second = first == std::string::npos ? first : text.find('-', first + 1);
    // A distance of 9 means exactly eight characters between the dashes. Without a first dash,
    // `second` is npos as well.
    if (second == std::string::npos || second - first != 9)
        return false;
    std::string category = text.substr(0, first);
    std::string oui = text.substr(first + 1, 8);
    std::string subcategory = text.substr(second + 1);
    for (const std::string *part : {&category, &subcategory}) {
        // Five digits at most keep strtoul far from overflow, so the range test holds: 65535
        // passes, 65536 fails. A third dash lands in the subcategory and fails the digit test.
        if (part->empty() || part->size() > 5 ||
            part->find_first_not_of("0123456789") != std::string::npos ||
            std::strtoul(part->c_str(), nullptr, 10) > 0xffff)
            return false;
    }
    Bytes ouiBytes;
    if (!ParseHex(oui, ouiBytes) || ouiBytes.size() != 4)
        return false;
    unsigned long c = std::strtoul(category.c_str(), nullptr, 10);
    unsigned long s = std::strtoul(subcategory.c_str(), nullptr, 10);
    out.bytes = {(uint8_t)(c >> 8), (uint8_t)c,  ouiBytes[0],       ouiBytes[1],
                 ouiBytes[2],       ouiBytes[3], (uint8_t)(s >> 8), (uint8_t)s};
    return true;
}

// Names must match exactly, case included. The result points into the static table and must not be
// freed.
const FrameKindInfo *FindFrameKind(const std::string &name)
{
    for (const FrameKindInfo &kind : kFrameKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

// The attributes are left bare; DescribedIes and the frame bodies are what pass theirs through
// P2pIeBody.
Bytes DescribedBlock1(const PeerDescription &d, const PeerIdentity &who)
{
    Bytes out;
    AppendP2pAttribute(out, kP2pCapability, CapabilityBody(d));
    AppendP2pAttribute(out, kP2pDeviceInfo, DeviceInfoBody(d, who));
    return out;
}

Bytes DescribedBlock2(const PeerDescription &d)
{
    Bytes out;
    AppendWpsAttribute(out, kWpsVersion, {0x10});
    AppendWpsAttribute(out, kWpsState, {(uint8_t)(d.groupOwner ? 2 : 1)});
    AppendWpsDevice(out, d);
    return out;
}

std::vector<DescribedIe> DescribedIes(const PeerDescription &d, const PeerIdentity &who)
{
    // 0x10 | 0x02 gives 0x12 for both probes; an owner's WFD record adds the beacon bit and has
    // 0x13.
    uint16_t probes = kBitProbeRequest | kBitProbeResponse;
    uint16_t all = (uint16_t)(probes | (d.groupOwner ? kBitBeacon : 0));
    std::vector<DescribedIe> ies = {
        {probes, P2pIeBody(P2pOfProbe(d, who, false))},
        {probes, WpsIeBody(WpsOfProbeResponse(d))},
    };
    // The beacon gets its own, shorter P2P record, so the probe record must not carry the beacon
    // bit.
    if (d.groupOwner)
        ies.push_back({kBitBeacon, P2pIeBody(P2pOfBeacon(d, who))});
    if (d.wfd)
        ies.push_back({all, WfdIeBody(*d.wfd)});
    return ies;
}

// False for an unknown kind, which leaves `out` alone; for plain "action", which has no body to
// build from a description; and for a beacon of a peer that is not group owner. The last two leave
// `out` empty. An owner's SSID must already have been filled in by CompleteDescription.
bool DescribedFrameBody(const PeerDescription &d, const PeerIdentity &who, const std::string &kind,
                        uint8_t dialogToken, Bytes &out)
{
    const FrameKindInfo *info = FindFrameKind(kind);
    if (!info)
        return false;
    out.clear();
    if (info->p2pPublicAction >= 0) {
        /* Public action, vendor specific, WFA P2P, subtype, dialog token. */
        out = {0x04, 0x09, 0x50, 0x6f, 0x9a, 0x09, (uint8_t)info->p2pPublicAction, dialogToken};
        Bytes p2p = P2pOfAction(d, who, info->p2pPublicAction);
        if (!p2p.empty())
            AppendVendorElements(out, P2pIeBody(p2p));
        // Leaves out subtypes 5 and 6, the device discoverability pair, which get no WPS element.
        if (info->p2pPublicAction <= kInvitationResponse ||
            info->p2pPublicAction >= kProvisionDiscoveryRequest)
            AppendVendorElements(out, WpsIeBody(WpsOfAction(d, info->p2pPublicAction)));
        AppendWfd(out, d);
        return true;
    }
    switch (info->subtype) {
    case 4:
        // A probe request searches, so even a group owner sends the wildcard SSID and its listen
        // channel here.
        AppendBasics(out, kWildcardP2pSsid, d.listenChannel);
        AppendVendorElements(out, WpsIeBody(WpsOfProbeRequest(d)));
        AppendVendorElements(out, P2pIeBody(P2pOfProbe(d, who, true)));
        AppendWfd(out, d);
        return true;
    case 5:
        AppendFixedFields(out, d);
        AppendBasics(out, Ssid(d), Channel(d));
        if (d.groupOwner)
            AppendElement(out, 48, Bytes(std::begin(kRsn), std::end(kRsn)));
        AppendVendorElements(out, WpsIeBody(WpsOfProbeResponse(d)));
        AppendVendorElements(out, P2pIeBody(P2pOfProbe(d, who, false)));
        AppendWfd(out, d);
        return true;
    case 8:
        if (!d.groupOwner)
            return false;
        AppendFixedFields(out, d);
        AppendBasics(out, Ssid(d), Channel(d));
        AppendElement(out, 48, Bytes(std::begin(kRsn), std::end(kRsn)));
        // Version and state 2 (configured) only; the device details are left to the probe
        // responses.
        AppendVendorElements(out, WpsIeBody(WpsHead(2, kWpsState)));
        AppendVendorElements(out, P2pIeBody(P2pOfBeacon(d, who)));
        AppendWfd(out, d);
        return true;
    default:
        return false;
    }
}

}  // namespace zymsim

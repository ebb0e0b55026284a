/*
 * A peer described by what it is, and the bytes it says that with: its P2P,
 * WPS and Wi-Fi Display IEs, the two byte blocks of its device record, and
 * the bodies of the frames it sends.
 */
#ifndef ZYMSIM_DESCRIBE_H
#define ZYMSIM_DESCRIBE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"

namespace zymsim {

/* Category (BE16), OUI and type (4 bytes), subcategory (BE16). */
struct DeviceType {
    std::array<uint8_t, 8> bytes{};
};

struct WfdDescription {
    uint8_t deviceType = 0; /* 0 source, 1 primary sink, 2 secondary sink, 3 dual role */
    bool sessionAvailable = true;
    uint16_t controlPort = 7236;
    uint16_t maxThroughputMbps = 300;
    std::optional<Address> associatedBssid;
};

struct PeerDescription {
    std::string name;
    DeviceType primaryDeviceType{};
    std::vector<DeviceType> secondaryDeviceTypes;
    uint16_t configMethods = 0;
    uint8_t deviceCapability = 0;
    uint8_t groupCapability = 0;
    bool groupOwner = false;
    std::string ssid; /* the group's, when group owner */
    uint8_t listenChannel = 6;
    uint8_t operatingChannel = 6;
    uint8_t intent = 7;            /* group owner intent, 0-15 */
    uint16_t devicePasswordId = 4; /* push button */
    std::string manufacturer, modelName, modelNumber, serialNumber;
    std::array<uint8_t, 16> uuid{};
    bool uuidGiven = false;
    std::optional<WfdDescription> wfd;
};

/* Who the peer is on the air. */
struct PeerIdentity {
    Address deviceAddress{};
    Address interfaceAddress{};
};

/* Fills what the description leaves to the peer's identity: a group
 * owner's SSID and group capability bit, and the UUID. */
void CompleteDescription(PeerDescription &d, const PeerIdentity &who);

/* "10-0050F204-5": category, OUI with type (8 hex digits), subcategory. */
bool ParseDeviceType(const std::string &text, DeviceType &out);

/* The kinds of frame a described peer can build, with the 802.11 subtype. */
struct FrameKindInfo {
    const char *name;
    uint8_t subtype;
    bool broadcast;      /* addressed to everyone */
    int p2pPublicAction; /* OUI subtype of a P2P public action frame, or -1 */
};
const FrameKindInfo *FindFrameKind(const std::string &name);

/* Block 1: P2P attributes (capability, device info). */
Bytes DescribedBlock1(const PeerDescription &d, const PeerIdentity &who);
/* Block 2: WPS attributes (version, state, device type, name, ...). */
Bytes DescribedBlock2(const PeerDescription &d);

/* IE records (element id 221) as the service extension answers them: the
 * P2P, WPS and (with Wi-Fi Display information) WFD IE bodies, from the OUI
 * on, each with the frame bits of the frames that carry it. */
struct DescribedIe {
    uint16_t frameMask;
    Bytes data;
};
std::vector<DescribedIe> DescribedIes(const PeerDescription &d, const PeerIdentity &who);

/* The body, after the MAC header, of a frame of that kind; false for a kind
 * that the description cannot build (a beacon of a peer that is not group
 * owner). */
bool DescribedFrameBody(const PeerDescription &d, const PeerIdentity &who, const std::string &kind,
                        uint8_t dialogToken, Bytes &out);

}  // namespace zymsim

#endif

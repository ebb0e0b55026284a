/* Builders of the P2P, WPS and Wi-Fi Display IEs of a described peer. */
#ifndef ZYMSIM_P2P_IES_H
#define ZYMSIM_P2P_IES_H

#include "scenario/describe.h"

namespace zymsim {

/* P2P attribute ids. */
enum : uint8_t {
    kP2pStatus = 0,
    kP2pCapability = 2,
    kP2pDeviceId = 3,
    kP2pGroupOwnerIntent = 4,
    kP2pConfigTimeout = 5,
    kP2pListenChannel = 6,
    kP2pGroupBssid = 7,
    kP2pInterfaceAddress = 9,
    kP2pChannelList = 11,
    kP2pDeviceInfo = 13,
    kP2pGroupId = 15,
    kP2pOperatingChannel = 17,
    kP2pInvitationFlags = 18,
};

/* WPS attribute types. */
enum : uint16_t {
    kWpsAssociationState = 0x1002,
    kWpsConfigMethods = 0x1008,
    kWpsConfigError = 0x1009,
    kWpsDeviceName = 0x1011,
    kWpsDevicePasswordId = 0x1012,
    kWpsManufacturer = 0x1021,
    kWpsModelName = 0x1023,
    kWpsModelNumber = 0x1024,
    kWpsRequestType = 0x103a,
    kWpsResponseType = 0x103b,
    kWpsRfBands = 0x103c,
    kWpsSerialNumber = 0x1042,
    kWpsState = 0x1044,
    kWpsUuidE = 0x1047,
    kWpsUuidR = 0x1048,
    kWpsVendorExtension = 0x1049,
    kWpsVersion = 0x104a,
    kWpsPrimaryDeviceType = 0x1054,
};

/* Appends one P2P attribute: id, LE16 length, body. */
void AppendP2pAttribute(Bytes &out, uint8_t id, const Bytes &body);
/* Appends one WPS attribute: BE16 type, BE16 length, body. */
void AppendWpsAttribute(Bytes &out, uint16_t type, const Bytes &body);

/* P2P attributes of one kind, ready for AppendP2pAttribute. */
Bytes CapabilityBody(const PeerDescription &d);
Bytes DeviceInfoBody(const PeerDescription &d, const PeerIdentity &who);
Bytes ChannelBody(uint8_t channel); /* listen or operating channel */
Bytes ChannelListBody(const PeerDescription &d);
Bytes GroupIdBody(const PeerDescription &d, const PeerIdentity &who);

/* WPS attributes of the device: config methods, UUID-E, manufacturer and
 * model, primary device type, device name. */
void AppendWpsDevice(Bytes &out, const PeerDescription &d);
/* The version 2 vendor extension. */
void AppendWpsVersion2(Bytes &out);

/* The OUI and type that begin a P2P and a WPS IE body. */
const uint8_t kP2pOuiType[4] = {0x50, 0x6f, 0x9a, 0x09};
const uint8_t kWpsOuiType[4] = {0x00, 0x50, 0xf2, 0x04};

/* IE bodies from the OUI on: P2P (50:6f:9a:09), WPS (00:50:f2:04), WFD
 * (50:6f:9a:0a) around the attributes given. */
Bytes P2pIeBody(const Bytes &attributes);
Bytes WpsIeBody(const Bytes &attributes);
Bytes WfdIeBody(const WfdDescription &wfd);

/* Appends vendor-specific elements (id 221) carrying `body`: a body longer
 * than one element holds is split over consecutive elements, each repeating
 * the OUI and type (its first 4 bytes). */
void AppendVendorElements(Bytes &out, const Bytes &body);
void AppendElement(Bytes &out, uint8_t id, const Bytes &body);

}  // namespace zymsim

#endif

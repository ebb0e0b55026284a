/* The built-in scenario: one adapter with a P2P device, a local Wi-Fi Direct
 * interface serving one connected peer, and three described peers in range:
 * a phone (linked), a tablet that sends probe requests every half second, and
 * a TV that is group owner.  Their other frames go out on demand. */
#include "scenario/scenario.h"

namespace zymsim {

// Hands out a string literal, so the text lives as long as the process and callers must not free
// it. The entries refer to one another by spelled-out text: the adapter's interfaceGuid is the
// name of the second network adapter, and the phone's servingInterface is the name of the third,
// the one with a p2pIfIndex. Change such a pair together, since CompleteServingInterface takes a
// named interface as given and does not look for its adapter.
const char *DefaultScenarioJson()
{
    // The raw string needs no escapes, and its text starts directly at the brace. Frame kinds must
    // be spelled as in kFrameKinds, and DescribedFrameBody builds a beacon only for a group owner,
    // so only the TV can list one. The TV gives no SSID; CompleteDescription would derive
    // DIRECT-02-TV-C from its last address byte and its name. The tablet's and the TV's interface
    // addresses equal what CompleteInterfaceAddress would derive (01 becomes 81), but the phone's,
    // 56 after 55, does not and has to be spelled out.
    return R"json({
  "adapter": {
    "interfaceGuid": "{6B29FC40-CA47-1067-B31D-00DD010662DA}",
    "version": "zym-p2p 7.35.180.11",
    "p2pDevice": true,
    "p2pDeviceIndex": 1,
    "eventMask": "00000000000000000000000000000000",
    "ampdumac": 0,
    "wmeTxParams": "070104020a00 070104020a00 0a0106020500 0f0108020200",
    "tidRetryLimits": [10, 11, 12, 13, 14, 15, 16, 17],
    "discoveryDurationMs": 1000,
    "refuseDiscoveryCancel": false,
    "periodicFrames": true
  },
  "networkAdapters": [
    {"name": "loopback", "physicalAddress": ""},
    {"name": "{6B29FC40-CA47-1067-B31D-00DD010662DA}", "physicalAddress": "5a:79:6d:00:00:01"},
    {"name": "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "physicalAddress": "5a:79:6d:00:00:02",
     "p2pIfIndex": 2}
  ],
  "deviceNodes": [
    {"present": true}
  ],
  "peers": [
    {
      "deviceAddress": "02:11:22:33:44:55",
      "interfaceAddress": "02:11:22:33:44:56",
      "servingInterface": "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}",
      "inRange": true,
      "connected": true,
      "deviceWord": 392,
      "device": {
        "name": "Phone-A",
        "primaryDeviceType": "10-0050F204-5",
        "configMethods": ["display", "push-button", "keypad"],
        "deviceCapability": ["service-discovery", "concurrent-operation", "invitation-procedure"],
        "groupCapability": 0,
        "listenChannel": 6,
        "operatingChannel": 6,
        "manufacturer": "Example Devices",
        "modelName": "Phone",
        "modelNumber": "A1",
        "serialNumber": "0001",
        "wfd": {"deviceType": "source", "sessionAvailable": true, "controlPort": 7236,
                "maxThroughput": 300}
      },
      "rssi": -48,
      "frames": [
        {"kind": "probe-response"},
        {"kind": "go-negotiation-request", "dialogToken": 1},
        {"kind": "invitation-request", "dialogToken": 2},
        {"kind": "provision-discovery-request", "dialogToken": 3}
      ]
    },
    {
      "deviceAddress": "02:aa:bb:cc:dd:01",
      "interfaceAddress": "02:aa:bb:cc:dd:81",
      "inRange": true,
      "connected": false,
      "deviceWord": 264,
      "device": {
        "name": "Tablet-B",
        "primaryDeviceType": "1-0050F204-9",
        "secondaryDeviceTypes": ["7-0050F204-1"],
        "configMethods": ["display", "keypad"],
        "deviceCapability": ["service-discovery", "invitation-procedure"],
        "groupCapability": 0,
        "listenChannel": 1,
        "operatingChannel": 1,
        "manufacturer": "Example Devices",
        "modelName": "Tablet",
        "modelNumber": "B2",
        "serialNumber": "0002",
        "wfd": {"deviceType": "primary-sink", "sessionAvailable": true, "controlPort": 7236,
                "maxThroughput": 150}
      },
      "rssi": -67,
      "frames": [
        {"kind": "probe-request", "intervalMs": 500}
      ]
    },
    {
      "deviceAddress": "02:aa:bb:cc:dd:02",
      "interfaceAddress": "02:aa:bb:cc:dd:82",
      "inRange": true,
      "connected": false,
      "deviceWord": 128,
      "device": {
        "name": "TV-C",
        "primaryDeviceType": "7-0050F204-1",
        "configMethods": ["push-button"],
        "deviceCapability": ["invitation-procedure"],
        "groupCapability": ["group-owner", "persistent-group"],
        "groupOwner": true,
        "listenChannel": 11,
        "operatingChannel": 11,
        "manufacturer": "Example Devices",
        "modelName": "TV",
        "modelNumber": "C3",
        "serialNumber": "0003"
      },
      "rssi": -75,
      "frames": [
        {"kind": "beacon"},
        {"kind": "probe-response"},
        {"kind": "provision-discovery-response", "dialogToken": 3}
      ]
    }
  ]
})json";
}

}  // namespace zymsim

/* The built-in scenario: one adapter with a P2P device, a local Wi-Fi Direct
 * interface serving one connected peer, and three peers in range. */
#include "scenario/scenario.h"

namespace zymsim {

// Returns a string literal that callers must not free. The peers give their record blocks and IE
// records as ready hex text, so nothing ties these to the readable fields: the phone's device
// address 02:11:22:33:44:55 also stands inside its block1 and its second IE record and has to be
// changed there too.
const char *DefaultScenarioJson()
{
    // The phone is the only peer marked connected, and it names the network adapter with
    // p2pIfIndex 2 as its servingInterface. Without that name CompleteServingInterface would pick
    // the first adapter that has an index and a GUID for a name, which is the same one. Only the
    // tablet lists a frame, a probe request with its body given byte for byte.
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
      "block1": "020200250d1b0002112233445501880007005068 6f6e652d41",
      "block2": "104a000110 1044000102 1011000750686f6e652d41",
      "ies": [
        {"elementId": 221, "frameMask": 1, "data": "506f9a0902020025000d"},
        {"elementId": 221, "frameMask": 2, "data": "506f9a090d1b00021122334455"},
        {"elementId": 1, "frameMask": 3, "data": "8c129824b048606c"}
      ],
      "rssi": -48,
      "frames": []
    },
    {
      "deviceAddress": "02:aa:bb:cc:dd:01",
      "interfaceAddress": "02:aa:bb:cc:dd:81",
      "inRange": true,
      "connected": false,
      "deviceWord": 264,
      "block1": "0202002100",
      "block2": "1011000654616273",
      "ies": [
        {"elementId": 221, "frameMask": 1, "data": "506f9a0902020021"}
      ],
      "rssi": -67,
      "frames": [
        {"kind": "probe-request", "intervalMs": 500,
         "body": "0007444952454354 2d01088c129824b048606c dd08506f9a0902020021"}
      ]
    },
    {
      "deviceAddress": "02:aa:bb:cc:dd:02",
      "interfaceAddress": "02:aa:bb:cc:dd:82",
      "inRange": true,
      "connected": false,
      "deviceWord": 128,
      "block1": "0202000000",
      "block2": "101100045461626c",
      "ies": [
        {"elementId": 221, "frameMask": 3, "data": "506f9a0902020000"}
      ],
      "rssi": -75,
      "frames": []
    }
  ]
})json";
}

}  // namespace zymsim

/*
 * The scenario: everything the simulated platform is made of, as plain data.
 * Loaded from JSON (the field comments give the JSON names); the built-in
 * default scenario is JSON text too.
 */
#ifndef ZYMSIM_SCENARIO_H
#define ZYMSIM_SCENARIO_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/sim_platform.h"
#include "rules/rule.h"
#include "rules/table.h"
#include "scenario/describe.h"

namespace zymsim {

/* The defaults are the built-in adapter's. */
struct AdapterSpec {
    GUID interfaceGuid = {
        0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}};
    /* "interfaceGuid": "{...}" */
    std::string version = "zym-p2p 7.35.180.11"; /* "version": text of "ver" */
    bool hasP2pDevice = true;                    /* "p2pDevice" */
    uint32_t p2pDeviceIndex = 1;                 /* "p2pDeviceIndex": "p2p_dev" value */
    std::array<uint8_t, 16> eventMask{};         /* "eventMask": hex, 16 bytes */
    std::optional<uint32_t> ampdumac = 0;        /* "ampdumac": null = the read fails */
    std::array<uint8_t, 24> wmeTxParams = {7,  1, 4, 2, 10, 0, 7,  1, 4, 2, 10, 0,
                                           10, 1, 6, 2, 5,  0, 15, 1, 8, 2, 2,  0};
    /* "wmeTxParams": hex, 4 records of 6 bytes */
    std::array<uint8_t, 8> tidRetryLimits = {10, 11, 12, 13, 14, 15, 16, 17};
    /* "tidRetryLimits": 8 numbers, TIDs 0..7 */
    uint32_t discoveryDurationMs = 1000; /* "discoveryDurationMs" */
    bool refuseDiscoveryCancel = false;  /* "refuseDiscoveryCancel" */
    bool periodicFrames = true;          /* "periodicFrames": peers send their
                                                frames at their intervals */
};

/* One entry of the IP helper's adapter list. */
struct NetworkAdapterSpec {
    std::string name;              /* "name": a GUID string or any other text */
    Bytes physicalAddress;         /* "physicalAddress": 0 to 8 bytes */
    std::optional<uint32_t> p2pIf; /* "p2pIfIndex": BSS configuration index that
                                        "p2p_if" gives for this address (local
                                        Wi-Fi Direct interfaces only) */
};

/* A device node with the Wi-Fi Direct properties, each absent or raw bytes. */
struct DeviceNodeSpec {
    bool present = true;                   /* "present" */
    std::optional<Bytes> deviceAddress;    /* "deviceAddress" */
    std::optional<Bytes> interfaceAddress; /* "interfaceAddress" */
    std::optional<Bytes> interfaceGuid;    /* "interfaceGuid": hex or "{...}" */
};

/* The operating system's Wi-Fi Direct property keys, under which a node's
 * properties are read. */
extern const GUID kWiFiDirectProperties;
const uint32_t kDeviceAddressProperty = 1;
const uint32_t kInterfaceAddressProperty = 2;
const uint32_t kInterfaceGuidProperty = 3;
/* The node's property that the key names, or null for another key. */
const std::optional<Bytes> *DeviceNodeProperty(const DeviceNodeSpec &node, const GUID &fmtid,
                                               uint32_t pid);
inline std::optional<Bytes> *DeviceNodeProperty(DeviceNodeSpec &node, const GUID &fmtid,
                                                uint32_t pid)
{
    const DeviceNodeSpec &constant = node;
    return const_cast<std::optional<Bytes> *>(DeviceNodeProperty(constant, fmtid, pid));
}

struct IeRecordSpec {
    uint8_t elementId = 0;  /* "elementId" */
    uint16_t frameMask = 0; /* "frameMask" */
    Bytes data;             /* "data": hex */
};

/* Frame kinds a peer can send: kFrameKinds in scenario/describe.cpp. */
struct FrameSpec {
    std::string kind;        /* "kind": "probe-request", "provision-discovery-request", ... */
    uint32_t intervalMs = 0; /* "intervalMs": 0 = only on demand */
    uint8_t dialogToken = 1; /* "dialogToken": of a P2P public action frame */
    Bytes body;              /* "body": hex, the frame body after the MAC header; without it
                                a described peer builds the body of its kind */
    bool bodyGiven = false;  /* "body" was given (or the kind builds none) */
    bool sending = true;     /* "sending": its interval runs from the start */
};

struct PeerSpec {
    Address deviceAddress{};               /* "deviceAddress": "02:11:22:33:44:55" */
    Address interfaceAddress{};            /* "interfaceAddress"; default: the device
                                             address with bit 7 of its last byte flipped */
    std::optional<GUID> servingInterface;  /* "servingInterface": local adapter GUID;
                                             default for a connected peer: the first
                                             network adapter with a "p2pIfIndex" */
    bool inRange = true;                   /* "inRange" */
    bool connected = false;                /* "connected": the peer gets a device node */
    uint32_t deviceWord = 0;               /* "deviceWord" */
    Bytes block1;                          /* "block1": hex */
    Bytes block2;                          /* "block2": hex */
    std::vector<IeRecordSpec> ies;         /* "ies" */
    int32_t rssi = -60;                    /* "rssi" */
    std::vector<FrameSpec> frames;         /* "frames" */
    std::optional<PeerDescription> device; /* "device": what the peer is; it gives block1,
                                             block2, ies and frame bodies not given as hex */
    bool block1Given = false, block2Given = false, iesGiven = false; /* as hex */
};

/* Builds what a described peer was not given as hex from its description
 * (once read, and again when the timeline changes the description).  False
 * with `badFrame` set for a frame kind that the description cannot build. */
bool DescribePeer(PeerSpec &peer, size_t &badFrame);

/* One timed change of a peer: "atMs" after the scenario is put in force.
 * Each change is optional; an entry makes at least one. */
struct TimelineEntry {
    uint32_t atMs = 0;                    /* "atMs": 0 to ZYMSIM_TIMELINE_MAX_MS */
    Address peer{};                       /* "peer": one of the scenario's peers */
    std::optional<bool> inRange;          /* "arrive": true / "leave": true */
    bool remove = false;                  /* "remove": true, gone from the world */
    std::optional<std::string> name;      /* "name": a described peer's new name */
    std::optional<DeviceType> deviceType; /* "deviceType": its new primary type */
    std::optional<Bytes> block1, block2;  /* "block1", "block2": its device record's blocks */
    std::optional<std::vector<IeRecordSpec>> ies; /* "ies": its IE records */
    std::optional<int32_t> rssi;                  /* "rssi" */
    std::optional<uint32_t> startFrame;           /* "startFrame": index into its frames */
    std::optional<uint32_t> stopFrame;            /* "stopFrame" */
};

/* A WLAN interface as WlanEnumInterfaces lists it. */
struct InterfaceSpec {
    GUID guid{};                /* "guid" */
    std::u16string description; /* "description": UTF-8 in JSON, at most 255 units */
    uint32_t state = 1;         /* "state": "connected", "disconnected", ... (1: connected) */
    bool vendor = false;        /* "vendor": the adapter's own, served by the driver model */
};

/* What is around the adapter: the host's network adapters, device nodes and
 * WLAN interfaces, and the peers on the air.  The world keeps them as the
 * scenario gave them, changed since by zymsim_* and by rules. */
struct Surroundings {
    std::vector<NetworkAdapterSpec> networkAdapters; /* "networkAdapters"; default: the
                                                        adapter's own and one local
                                                        Wi-Fi Direct interface */
    std::vector<DeviceNodeSpec> deviceNodes;         /* "deviceNodes" */
    std::vector<PeerSpec> peers;                     /* "peers": device addresses differ */
    std::vector<InterfaceSpec> interfaces;           /* "interfaces": absent = the
                                                        adapter's own only */
};

struct Scenario {
    AdapterSpec adapter;                 /* "adapter" */
    Surroundings surroundings;           /* the other members but "rules" */
    std::vector<Rule> rules;             /* "rules" (zymsim.h) */
    bool manualClock = false;            /* "clock": "wall" or "manual" */
    std::vector<TimelineEntry> timeline; /* "timeline", in the order given */
};

/* The driver's answer to "ver": the scenario's version, and in the test kit
 * " (simulated)" after it.  It must fit the library's 256-byte field. */
std::string DriverVersionText(const AdapterSpec &adapter);
const size_t kVersionFieldSize = 256;

/* Parses scenario JSON; false with `error` naming the JSON path at fault. */
bool ParseScenario(const std::string &json, Scenario &out, std::string &error);
/* Parses one rule as a scenario's "rules" hold it (zymsim_add_rule_json);
 * false with `error` naming the JSON path ("rule.action") at fault.  Its
 * peer is checked where it is added. */
bool ParseRule(const std::string &json, Rule &out, std::string &error);

/* Fills in what the document left out (the defaults above) and checks that
 * the parts fit together; false with `error` naming the JSON path. */
bool CompleteScenario(Scenario &scenario, bool networkAdaptersGiven, std::string &error);
/* A peer without an interface address (all zero) gets the default one. */
void CompleteInterfaceAddress(PeerSpec &peer);

/* Reads and parses a scenario file; false with `error` set. */
bool LoadScenarioFile(const std::string &path, Scenario &out, std::string &error);

/* The peer with this device address, or null. */
/* A rule that moves a peer must name one of the surroundings' peers: false
 * with `error` saying so.  Loads and zymsim_add_rule check alike. */
bool RulePeerKnown(const Rule &rule, const Surroundings &surroundings, std::string &error);

PeerSpec *FindPeer(Surroundings &surroundings, const Address &address);
const PeerSpec *FindPeer(const Surroundings &surroundings, const Address &address);

/* Puts the peers that rules move into or out of range. */
void MovePeers(Surroundings &surroundings, const std::vector<PeerMove> &moves);

/* The listed interface with this GUID, or null. */
const InterfaceSpec *FindInterface(const Surroundings &surroundings, const GUID &guid);

/* The built-in scenario as JSON text, and parsed. */
const char *DefaultScenarioJson();
const Scenario &DefaultScenario();

/* The device nodes the platform reports: the scenario's own, then one for
 * each connected peer. */
std::vector<DeviceNodeSpec> DeviceNodes(const Surroundings &surroundings);

}  // namespace zymsim

#endif

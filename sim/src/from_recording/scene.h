/* What a recording saw of the adapter and its peers, as a scenario holds
 * it (docs/recording.md, "A scenario from a recording"): read from the
 * recording (scene.cpp), anonymized (anonymize.cpp), written as JSON
 * (scene_json.cpp). */
#ifndef ZYMSIM_FROM_RECORDING_SCENE_H
#define ZYMSIM_FROM_RECORDING_SCENE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "replay/recording.h"

namespace zymsim {

/* The trailing zeros that a recording leaves out of requests and replies,
 * given back in all, at most (docs/reliability.md): only what the scenario
 * takes is given back, and a recording that would need more is refused. */
const uint64_t kMaxRestoredZeros = 16u << 20;

struct SceneIe {
    uint32_t elementId, frameMask;
    Bytes data;
};

/* One frame body that a peer sent, with the times it came (microseconds
 * since the recording's start); the interval it repeated at, 0 when it came
 * once. */
struct SceneFrame {
    std::string kind;
    Bytes body;
    std::vector<uint64_t> times;
    uint64_t intervalMicros = 0;
    bool waits = false; /* sends only from a timeline entry's startFrame on */
};

/* A peer's device record as a listing gave it. */
struct SceneRecord {
    uint32_t word = 0;
    Bytes block1, block2;
};

struct ScenePeer {
    Address deviceAddress{};
    std::optional<Address> interfaceAddress;
    bool listed = false; /* in a device list */
    bool inRange = true; /* at the recording's start */
    uint32_t word = 0;
    Bytes block1, block2;
    std::optional<std::vector<SceneIe>> ies;
    std::optional<int32_t> rssi;
    std::vector<SceneFrame> frames;
    std::map<std::pair<std::string, Bytes>, size_t> frameAt; /* by kind and body */
};

/* A timed change of a peer (a timeline entry), `micros` after the
 * recording's start. */
struct SceneChange {
    uint64_t micros = 0;
    size_t peer = 0; /* index into Scene::peers */
    std::optional<bool> inRange;
    std::optional<SceneRecord> record;
    std::optional<std::vector<SceneIe>> ies;
    std::optional<int32_t> rssi;
    std::optional<uint32_t> startFrame, stopFrame;
};

/* The peers in range as one device list gave them (a discovery's completion
 * or a device-list reply), and when. */
struct SceneListing {
    uint64_t micros = 0;
    std::vector<std::pair<Address, SceneRecord>> peers;
    bool whole = true; /* false: a record that does not fit, or fewer than it counts */
};

/* An IE reply for a peer, to a query of these bytes (its filters): a
 * later one differs from an earlier one of the same query only by what
 * the peer sent. */
struct SceneIeReply {
    uint64_t micros;
    Address peer;
    Bytes query;
    std::vector<SceneIe> ies;
};

/* A peer's signal strength, by its interface address. */
struct SceneRssi {
    uint64_t micros;
    Address interfaceAddress;
    int32_t rssi;
};

struct SceneAdapter {
    std::optional<std::array<uint8_t, 16>> guid;
    std::optional<std::string> version;
    std::optional<bool> p2pDevice;
    std::optional<uint32_t> p2pDeviceIndex;
    std::optional<Bytes> eventMask, wmeTxParams;
    bool ampdumacRead = false;
    std::optional<uint32_t> ampdumac;
    std::map<uint8_t, uint8_t> tidLimits;
};

struct Scene {
    SceneAdapter adapter;
    /* From a discovery's start to its completion, the first one recorded. */
    std::optional<uint64_t> discoveryMicros;
    std::vector<ScenePeer> peers;
    std::map<Address, size_t> peerAt;
    std::vector<SceneChange> timeline; /* in time order, within the timeline's bounds */
    /* What the recording left unsaid, one line each. */
    std::string notes;
};

/* The peers' state at the start from the first listing, and the changes
 * that the later listings, IE replies, RSSI readings and frames show, as the
 * scene's timeline: at most ZYMSIM_TIMELINE_MAX_ENTRIES of them, none later
 * than ZYMSIM_TIMELINE_MAX_MS (what is left out is said in the notes). */
struct SceneHistory {
    std::vector<SceneListing> listings;
    std::vector<SceneIeReply> ieReplies;
    std::vector<SceneRssi> readings;
};
void BuildTimeline(Scene &scene, const SceneHistory &history, uint64_t endMicros);

/* The scene that `recording` saw; false with `error` when it would take
 * more than kMaxRestoredZeros of the zeros it leaves out, or a record does
 * not fit. */
bool SceneFromRecording(const Recording &recording, Scene *out, std::string *error);
struct ScenarioOptions {
    bool anonymize = false;
    /* The text re-read: refused when it holds any of the scene's originals. */
    bool verify = false;
};

/* The scenario's JSON text of the recording in `data`, with `notes`; false
 * with `error` when the bytes are no recording of the library, the scene
 * cannot be read from them, or a verified text holds an original. */
bool ScenarioFromRecording(const uint8_t *data, size_t size, const ScenarioOptions &options,
                           std::string *text, std::string *notes, std::string *error);
/* The fixed fields before the elements of a frame body of `kind`, at most
 * the body. */
size_t FrameFixedFields(const std::string &kind, const Bytes &body);
/* Replaces every device and interface address and every device name. */
void AnonymizeScene(Scene &scene);
/* What anonymizing must leave nowhere: every device and interface address,
 * and each name, WPS serial number, model number and UUID that the P2P and
 * WPS attributes carry, read with the attributes of one IE list or frame
 * joined across its IEs. */
std::vector<Bytes> SceneOriginals(const Scene &scene);
/* Re-reads a scenario's JSON text: "" when none of `originals` is in it,
 * else the first one found, and where.  An original is looked for as text,
 * as hex in any case, in the data of each IE and frame and in the attributes
 * joined across them. */
std::string FindOriginal(const std::string &text, const std::vector<Bytes> &originals);
/* The scenario's JSON text, ending in a newline. */
std::string SceneJson(const Scene &scene);

}  // namespace zymsim

#endif

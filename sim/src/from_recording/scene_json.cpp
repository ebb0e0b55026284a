/* A scene as scenario JSON (docs/scenario.md): the adapter's answers, then
 * the peers in the order in which they first appear. */
#include <algorithm>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "from_recording/scene.h"

namespace zymsim {

namespace {

std::string Quoted(const Bytes &b)
{
    return "\"" + FormatHex(b.data(), b.size()) + "\"";
}

/* Microseconds as the nearest whole milliseconds, at most what the
 * scenario's 32-bit fields hold. */
uint64_t Millis(uint64_t micros)
{
    // Halves round up: 1499 becomes 1 and 1500 becomes 2. Testing the remainder, rather than
    // adding 500 first, cannot overflow for times near the top of 64 bits.
    return std::min<uint64_t>(micros / 1000 + (micros % 1000 >= 500), UINT32_MAX);
}

/* IE records, each on a line of its own after `indent`. */
std::string Ies(const std::vector<SceneIe> &ies, const char *indent)
{
    std::ostringstream o;
    o << "[";
    // Empty before the first record, a comma after it, so an empty list comes out as "[]".
    const char *sep = "";
    for (const SceneIe &ie : ies) {
        o << sep << indent << "{\"elementId\": " << ie.elementId
          << ", \"frameMask\": " << ie.frameMask << ", \"data\": " << Quoted(ie.data) << "}";
        sep = ",";
    }
    o << "]";
    return o.str();
}

void Timeline(std::ostream &o, const Scene &scene)
{
    o << ",\n  \"timeline\": [";
    const char *sep = "\n";
    for (const SceneChange &c : scene.timeline) {
        // Cut down to whole milliseconds, not rounded with Millis, because Bound kept entries by
        // the same division. Rounding could lift an entry kept at the limit plus 600 microseconds
        // to one millisecond past it.
        o << sep << "    {\"atMs\": " << c.micros / 1000 << ", \"peer\": \""
          << FormatAddress(scene.peers[c.peer].deviceAddress) << "\"";
        sep = ",\n";
        if (c.inRange)
            o << (*c.inRange ? ", \"arrive\": true" : ", \"leave\": true");
        // The record's word is not written; SameBlocks ignores it too, so a changed word alone
        // makes no entry.
        if (c.record)
            o << ", \"block1\": " << Quoted(c.record->block1)
              << ", \"block2\": " << Quoted(c.record->block2);
        if (c.ies)
            o << ", \"ies\": " << Ies(*c.ies, "\n       ");
        if (c.rssi)
            o << ", \"rssi\": " << *c.rssi;
        // The frame numbers are positions in the peer's frames, so Json must write that list
        // complete and in its own order.
        if (c.stopFrame)
            o << ", \"stopFrame\": " << *c.stopFrame;
        if (c.startFrame)
            o << ", \"startFrame\": " << *c.startFrame;
        o << "}";
    }
    o << "\n  ]";
}

// Optional values that the scene lacks leave their key out. Buffers in verify.cpp looks the text
// up by these same key names, so a key renamed here must be renamed there, or its bytes go
// unsearched.
std::string Json(const Scene &scene)
{
    std::ostringstream o;
    const SceneAdapter &a = scene.adapter;
    o << "{\n  \"adapter\": {";
    const char *sep = "\n";
    // Returns the stream so that the caller appends the value at once. The separator changes after
    // the first key, so whichever keys are present, no comma is stray or missing.
    auto key = [&](const char *name) -> std::ostream & {
        o << sep << "    \"" << name << "\": ";
        sep = ",\n";
        return o;
    };
    if (a.guid) {
        char text[40];
        const uint8_t *g = a.guid->data();
        // The first three groups are little-endian numbers, so g[4], g[5] of 34 12 print as 1234;
        // the last eight bytes print in order. The text takes 38 characters and its terminator,
        // within the 40.
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                      LoadLe32(g), g[4] | g[5] << 8, g[6] | g[7] << 8, g[8], g[9], g[10], g[11],
                      g[12], g[13], g[14], g[15]);
        key("interfaceGuid") << "\"" << text << "\"";
    }
    if (a.version) /* the driver's bytes: those that are not UTF-8 become U+FFFD */
        key("version") << nlohmann::json(*a.version)
                              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (a.p2pDevice)
        key("p2pDevice") << (*a.p2pDevice ? "true" : "false");
    if (a.p2pDeviceIndex)
        key("p2pDeviceIndex") << *a.p2pDeviceIndex;
    if (a.eventMask)
        key("eventMask") << Quoted(*a.eventMask);
    // Three cases: never read leaves the key out, read without a value gives null, read with one
    // gives the number.
    if (a.ampdumacRead) {
        if (a.ampdumac)
            key("ampdumac") << *a.ampdumac;
        else
            key("ampdumac") << "null";
    }
    if (a.wmeTxParams)
        key("wmeTxParams") << Quoted(*a.wmeTxParams);
    if (scene.discoveryMicros)
        key("discoveryDurationMs") << Millis(*scene.discoveryMicros);
    // The array is by position, so TIDs without a recorded limit are filled in: only TID 3 at 20
    // gives 10, 11, 12, 20, 14 and so on. The cast keeps a uint8_t from printing as a character.
    if (!a.tidLimits.empty()) {
        const uint8_t defaults[8] = {10, 11, 12, 13, 14, 15, 16, 17};
        key("tidRetryLimits") << "[";
        for (uint8_t tid = 0; tid < 8; tid++)
            o << (tid ? ", " : "")
              << (unsigned)(a.tidLimits.count(tid) ? a.tidLimits.at(tid) : defaults[tid]);
        o << "]";
    }
    o << "\n  },\n  \"peers\": [";
    sep = "\n";
    for (const ScenePeer &p : scene.peers) {
        o << sep << "    {\"deviceAddress\": \"" << FormatAddress(p.deviceAddress) << "\"";
        sep = ",\n";
        if (p.interfaceAddress)
            o << ", \"interfaceAddress\": \"" << FormatAddress(*p.interfaceAddress) << "\"";
        // Left out only for a peer both listed and in range.
        if (!p.listed || !p.inRange)
            o << ", \"inRange\": " << (p.inRange ? "true" : "false");
        if (p.rssi)
            o << ", \"connected\": true, \"rssi\": " << *p.rssi;
        if (p.listed)
            o << ",\n     \"deviceWord\": " << p.word << ", \"block1\": " << Quoted(p.block1)
              << ", \"block2\": " << Quoted(p.block2);
        // A reply with no elements still writes an empty list, unlike a peer without a reply.
        if (p.ies)
            o << ",\n     \"ies\": " << Ies(*p.ies, "\n       ");
        if (!p.frames.empty()) {
            o << ",\n     \"frames\": [";
            const char *s = "";
            for (const SceneFrame &f : p.frames) {
                o << s << "\n       {\"kind\": \"" << f.kind << "\"";
                // An interval of 400 microseconds would round to 0, which in the scene means a
                // frame that came once, so it is raised to 1.
                if (f.intervalMicros)
                    o << ", \"intervalMs\": " << std::max<uint64_t>(1, Millis(f.intervalMicros));
                if (f.waits)
                    o << ", \"sending\": false";
                o << ", \"body\": " << Quoted(f.body) << "}";
                s = ",";
            }
            o << "]";
        }
        o << "}";
    }
    o << "\n  ]";
    if (!scene.timeline.empty())
        Timeline(o, scene);
    o << "\n}";
    return o.str();
}

}  // namespace

std::string SceneJson(const Scene &scene)
{
    return Json(scene) + "\n";
}

}  // namespace zymsim

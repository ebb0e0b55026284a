/* zymdecode: 802.11 management frames, information elements and the P2P,
 * WPS and Wi-Fi Display attributes they carry, decoded into a tree of named
 * fields.  Bytes in, fields out; nothing here reads outside the span given.
 *
 * Every item is checked against what remains of its span.  An item whose
 * declared length runs past the end is marked Truncated, one whose body is too
 * short for its layout Malformed, one with bytes beyond its layout Overlong
 * (the extra bytes as a child "extra"), one with an unknown id Unknown; each
 * keeps its raw bytes.
 *
 * P2P, WPS and Wi-Fi Display attributes may continue from one vendor element
 * to the next of the same kind: the bodies of all such elements of a stream
 * are joined in order and decoded once, under the first of them.  A field
 * decoded from joined bytes reports the input range from its first to its last
 * byte (which then includes the element headers in between); its raw bytes
 * are the joined ones.
 */
#ifndef ZYMDECODE_FIELDS_H
#define ZYMDECODE_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zymdecode {

enum class FieldStatus {
    Ok,
    Truncated,
    Overlong,
    Unknown,
    Malformed
};

/* "ok", "truncated", "overlong", "unknown", "malformed". */
const char *StatusName(FieldStatus status);

struct Field {
    std::string key;          /* stable lower_snake id: "device_name", "p2p_capability" */
    std::string name;         /* label: "Device Name" */
    std::string value;        /* display text; "" for most containers */
    std::string text;         /* text from the air: its bytes as they came (value shows
                                  them escaped); "" for other fields */
    size_t offset = 0;        /* of the item, in the span given to the top-level call */
    size_t length = 0;        /* bytes of the item present in that span */
    std::vector<uint8_t> raw; /* those bytes: for leaves and for items not decoded */
    FieldStatus status = FieldStatus::Ok;
    std::vector<Field> children;

    /* Depth-first, this field included; nullptr if absent. */
    const Field *Find(std::string_view key) const;
};

/* An 802.11 management frame, MAC header first, no FCS. */
Field DecodeFrame(const uint8_t *data, size_t size);
/* A stream of elements: id, length, body. */
Field DecodeElements(const uint8_t *data, size_t size);
/* One element body without its two-byte header (for id 221 from the OUI on). */
Field DecodeElement(uint8_t id, const uint8_t *body, size_t size);
/* A P2P attribute stream: id, little-endian 16-bit length, body. */
Field DecodeP2pAttributes(const uint8_t *data, size_t size);
/* A WPS attribute stream: big-endian 16-bit type and length, body. */
Field DecodeWpsAttributes(const uint8_t *data, size_t size);

/* The parts of a frame that its summary shows, nullptr where absent: the
 * subtype, the P2P frame type and dialog token, and the device name, this
 * only from the sender's own description (not a group client's) and only
 * when whole. */
struct SummaryParts {
    const Field *subtype = nullptr;
    const Field *p2pFrameType = nullptr;
    const Field *dialogToken = nullptr;
    const Field *deviceName = nullptr;
};
SummaryParts FindSummaryParts(const Field &frame);

/* One line for a decoded frame: its subtype; for P2P action frames the frame
 * name and dialog token; the device name where the frame carries one, in
 * double quotes (a quote within it as \"). */
std::string FrameSummary(const Field &frame);

/* What a peer view shows, gathered from decoded trees (device record blocks,
 * elements, frames).  Display text, "" while unknown.  The descriptors of a
 * group's clients are not the peer's own and are skipped. */
struct PeerFacts {
    std::string deviceName, primaryDeviceType, configMethods, deviceCapability, groupCapability;
    std::string deviceNameText; /* the device name's bytes as they came */
};
/* Fills what is still empty in facts. */
void CollectPeerFacts(const Field &tree, PeerFacts &facts);

}  // namespace zymdecode

#endif

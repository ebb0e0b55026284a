/*
 * Rebuilds device nodes and network adapters from the records of a recording. CollectPlatform goes
 * through the records in order and stops at the first one that fails to parse. A property belongs
 * to the member enumerated last, so NodeWalk carries that position from one record to the next and
 * the order of records matters. Device nodes reach the output only after the whole walk, while
 * adapters are written as soon as their list is met.
 */
#include "replay/platform.h"

#include <cstring>

namespace zymsim {

namespace {

/* More member indexes than any device list holds: a higher one is left out. */
const uint32_t kMaxNodes = 4096;

/* The node's property that the record's key names, or null for another key. */
std::optional<Bytes> *PropertyOf(DeviceNodeSpec &node, const PropertyRecord &property)
{
    GUID fmtid;
    std::memcpy(&fmtid, property.fmtid, sizeof fmtid);
    return DeviceNodeProperty(node, fmtid, property.pid);
}

/* The state of the walk over the device-list records. */
struct NodeWalk {
    // Indexed by member index; an index that was skipped stays a default node.
    std::vector<DeviceNodeSpec> nodes;
    bool seen = false;          /* a list was opened */
    std::optional<uint32_t> at; /* the member index last enumerated */
};

bool TakeDeviceRecord(const DialogueRecord &record, NodeWalk &walk, std::string *error)
{
    if (record.kind == kRecordDeviceProperty) {
        PropertyRecord property;
        if (!ParseDeviceProperty(record, &property, error))
            return false;
        // Without a current member the property is still parsed, so errors show, but its value is
        // dropped.
        std::optional<Bytes> *value = walk.at ? PropertyOf(walk.nodes[*walk.at], property)
                                              : nullptr;
        // A failed query leaves a value recorded earlier in place.
        if (value && property.succeeded)
            *value = property.value;
        return true;
    }
    DeviceCallRecord call;
    if (!ParseDeviceCall(record, &call, error))
        return false;
    if (record.kind == kRecordDeviceListOpen) {
        walk.seen = walk.seen || call.succeeded;
        // A new list starts without a current member but keeps the nodes, so its index 0 updates
        // the same node as before.
        walk.at.reset();
    } else if (call.succeeded && call.word < kMaxNodes) {
        // Grows only: index 3 on an empty list makes four nodes. The kMaxNodes check also keeps
        // the + 1 from overflowing.
        if (walk.nodes.size() <= call.word)
            walk.nodes.resize(call.word + 1);
        walk.at = call.word;
    } else {
        // After a failed enumeration or too high an index, the properties that follow must not
        // land on the previous member.
        walk.at.reset();
    }
    return true;
}

bool TakeAdapterList(const DialogueRecord &record, RecordedPlatform *out, std::string *error)
{
    bool succeeded = false;
    std::vector<AdapterRecord> adapters;
    if (!ParseAdapterList(record, &succeeded, &adapters, error))
        return false;
    // The first successful list wins; later ones are only parsed.
    if (!succeeded || out->networkAdapters)
        return true;
    // Set before the loop, so a successful but empty list differs from no list.
    out->networkAdapters.emplace();
    for (const AdapterRecord &adapter : adapters) {
        NetworkAdapterSpec spec;
        spec.name = adapter.name;
        spec.physicalAddress = adapter.physicalAddress;
        out->networkAdapters->push_back(spec);
    }
    return true;
}

}  // namespace

bool CollectPlatform(const Recording &recording, RecordedPlatform *out, std::string *error)
{
    NodeWalk walk;
    for (const DialogueRecord &record : recording.records) {
        bool ok = true;
        if (record.kind == kRecordDeviceListOpen || record.kind == kRecordDeviceEnum ||
            record.kind == kRecordDeviceProperty)
            ok = TakeDeviceRecord(record, walk, error);
        else if (record.kind == kRecordAdapterList)
            ok = TakeAdapterList(record, out, error);
        // On failure the device nodes in the output are untouched, but adapters may already be
        // set.
        if (!ok)
            return false;
    }
    if (walk.seen)
        out->deviceNodes = std::move(walk.nodes);
    return true;
}

}  // namespace zymsim

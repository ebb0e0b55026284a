// What a monitor line and a peer view show of decoded trees.
#include "zymdecode_fields.h"

namespace zymdecode {
namespace {

// Descriptors of a group's clients describe other devices than the sender.
bool OwnField(const Field &f) { return f.key != "p2p_client_info"; }

const Field *FindOwn(const Field &f, std::string_view key) {
    if (f.key == key) return &f;
    if (!OwnField(f)) return nullptr;
    for (const Field &c : f.children)
        if (const Field *found = FindOwn(c, key)) return found;
    return nullptr;
}

// The innermost field of the first problem: the item itself, not its containers.
const Field *FirstProblem(const Field &f) {
    for (const Field &c : f.children)
        if (const Field *p = FirstProblem(c)) return p;
    return f.status != FieldStatus::Ok ? &f : nullptr;
}

void Fill(std::string &fact, const Field &tree, std::string_view key) {
    if (!fact.empty()) return;
    const Field *f = FindOwn(tree, key);
    if (f && f->status == FieldStatus::Ok) fact = f->value;
}

}  // namespace

std::string FrameSummary(const Field &frame) {
    const Field *subtype = frame.Find("subtype");
    std::string line = subtype ? subtype->value : frame.name;
    if (const Field *p2p = frame.Find("p2p_frame_type")) {
        line += ", " + p2p->value;
        if (const Field *token = frame.Find("dialog_token")) line += ", dialog token " + token->value;
    }
    const Field *name = FindOwn(frame, "device_name");
    if (name && name->status == FieldStatus::Ok) line += ", \"" + name->value + "\"";
    if (const Field *problem = FirstProblem(frame))
        line += std::string(" [") + StatusName(problem->status) + " " + problem->name + "]";
    return line;
}

void CollectPeerFacts(const Field &tree, PeerFacts &facts) {
    Fill(facts.deviceName, tree, "device_name");
    Fill(facts.primaryDeviceType, tree, "primary_device_type");
    Fill(facts.configMethods, tree, "config_methods");
    Fill(facts.deviceCapability, tree, "device_capability");
    Fill(facts.groupCapability, tree, "group_capability");
}

}  // namespace zymdecode

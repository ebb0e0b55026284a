// What a monitor line and a peer view show of decoded trees.
#include "zymdecode_fields.h"

namespace zymdecode {
namespace {

// Descriptors of a group's clients describe other devices than the sender.
bool OwnField(const Field &f)
{
    return f.key != "p2p_client_info";
}

const Field *FindOwn(const Field &f, std::string_view key)
{
    if (f.key == key)
        return &f;
    if (!OwnField(f))
        return nullptr;
    for (const Field &c : f.children)
        if (const Field *found = FindOwn(c, key))
            return found;
    return nullptr;
}

// The innermost field of the first problem: the item itself, not its containers.
const Field *FirstProblem(const Field &f)
{
    for (const Field &c : f.children)
        if (const Field *p = FirstProblem(c))
            return p;
    return f.status != FieldStatus::Ok ? &f : nullptr;
}

// The sender's own field of that key, when whole: what a summary or a fact takes.
const Field *FindFact(const Field &tree, std::string_view key)
{
    const Field *f = FindOwn(tree, key);
    return f && f->status == FieldStatus::Ok ? f : nullptr;
}

// Fills an empty fact, and with it the text's bytes where asked.
void Fill(std::string &fact, const Field &tree, std::string_view key, std::string *text = nullptr)
{
    if (!fact.empty())
        return;
    const Field *f = FindFact(tree, key);
    if (!f)
        return;
    fact = f->value;
    if (text)
        *text = f->text;
}

// Display text (backslashes already doubled) within double quotes.
std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

SummaryParts FindSummaryParts(const Field &frame)
{
    SummaryParts parts;
    parts.subtype = frame.Find("subtype");
    parts.p2pFrameType = frame.Find("p2p_frame_type");
    parts.dialogToken = frame.Find("dialog_token");
    parts.deviceName = FindFact(frame, "device_name");
    return parts;
}

std::string FrameSummary(const Field &frame)
{
    SummaryParts parts = FindSummaryParts(frame);
    std::string line = parts.subtype ? parts.subtype->value : frame.name;
    if (parts.p2pFrameType) {
        line += ", " + parts.p2pFrameType->value;
        if (parts.dialogToken)
            line += ", dialog token " + parts.dialogToken->value;
    }
    if (parts.deviceName)
        line += ", " + Quoted(parts.deviceName->value);
    if (const Field *problem = FirstProblem(frame))
        line += std::string(" [") + StatusName(problem->status) + " " + problem->name + "]";
    return line;
}

void CollectPeerFacts(const Field &tree, PeerFacts &facts)
{
    Fill(facts.deviceName, tree, "device_name", &facts.deviceNameText);
    Fill(facts.primaryDeviceType, tree, "primary_device_type");
    Fill(facts.configMethods, tree, "config_methods");
    Fill(facts.deviceCapability, tree, "device_capability");
    Fill(facts.groupCapability, tree, "group_capability");
}

}  // namespace zymdecode

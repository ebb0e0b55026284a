// What a monitor line and a peer view show of decoded trees.
#include "zymdecode_fields.h"

namespace zymdecode {
namespace {

// The first field after `from` (itself included) up to `end` with `key`,
// skipping the descriptors of a group's clients, which describe other
// devices than the sender.
const Field *FindOwn(const Field *from, const Field *end, std::string_view key)
{
    for (const Field *f = from; f != end; f++) {
        if (f->Is(key))
            return f;
        if (f->Is("p2p_client_info"))
            f += f->descendants;
    }
    return nullptr;
}

// The first bad field (not Ok) in [from, end), or null.
const Field *FirstBad(const Field *from, const Field *end)
{
    for (const Field *f = from; f != end; f++)
        if (f->status != FieldStatus::Ok)
            return f;
    return nullptr;
}

// The innermost field of the first problem: the item itself, not its containers.
const Field *FirstProblem(const Tree &tree)
{
    const Field *end = &tree.root() + tree.size();
    const Field *problem = FirstBad(&tree.root(), end);
    while (problem) {
        const Field *inner = FirstBad(problem + 1, problem + 1 + problem->descendants);
        if (!inner)
            break;
        problem = inner;
    }
    return problem;
}

// The sender's own field of that key, when whole: what a summary or a fact takes.
const Field *FindFact(const Tree &tree, std::string_view key)
{
    const Field *f = FindOwn(&tree.root(), &tree.root() + tree.size(), key);
    return f && f->status == FieldStatus::Ok ? f : nullptr;
}

// Fills an empty fact, and with it the text's bytes where asked.
void Fill(std::string &fact, const Tree &tree, std::string_view key, std::string *text = nullptr)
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
std::string Quoted(std::string_view text)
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

// One pass: the first of each key, the device name only outside the
// descriptors of a group's clients (as FindOwn).
SummaryParts FindSummaryParts(const Tree &frame)
{
    SummaryParts parts;
    const Field *publicType = nullptr, *actionType = nullptr, *name = nullptr;
    const Field *end = &frame.root() + frame.size();
    const Field *own = &frame.root();  // the first field past the clients' descriptors seen
    for (const Field *f = &frame.root(); f != end; f++) {
        switch (f->key[0]) {
        case 's':
            if (!parts.subtype && f->Is("subtype"))
                parts.subtype = f;
            break;
        case 'p':
            if (!publicType && f->Is("p2p_public_action_subtype"))
                publicType = f;
            else if (!actionType && f->Is("p2p_action_subtype"))
                actionType = f;
            else if (f >= own && f->Is("p2p_client_info"))
                own = f + f->descendants + 1;
            break;
        case 'd':
            if (!parts.dialogToken && f->Is("dialog_token"))
                parts.dialogToken = f;
            else if (!name && f >= own && f->Is("device_name"))
                name = f;
            break;
        }
    }
    parts.p2pFrameType = publicType ? publicType : actionType;
    parts.deviceName = name && name->status == FieldStatus::Ok ? name : nullptr;
    return parts;
}

std::string FrameSummary(const Tree &frame)
{
    return FrameSummary(frame, FindSummaryParts(frame));
}

std::string FrameSummary(const Tree &frame, const SummaryParts &parts)
{
    std::string line(parts.subtype ? parts.subtype->value : frame.root().name);
    if (parts.p2pFrameType) {
        line += ", ";
        line += parts.p2pFrameType->value;
        if (parts.dialogToken) {
            line += ", dialog token ";
            line += parts.dialogToken->value;
        }
    }
    if (parts.deviceName)
        line += ", " + Quoted(parts.deviceName->value);
    if (const Field *problem = FirstProblem(frame))
        line += std::string(" [") + StatusName(problem->status) + " " + problem->name + "]";
    return line;
}

void CollectPeerFacts(const Tree &tree, PeerFacts &facts)
{
    Fill(facts.deviceName, tree, "device_name", &facts.deviceNameText);
    Fill(facts.primaryDeviceType, tree, "primary_device_type");
    Fill(facts.configMethods, tree, "config_methods");
    Fill(facts.deviceCapability, tree, "device_capability");
    Fill(facts.groupCapability, tree, "group_capability");
}

}  // namespace zymdecode

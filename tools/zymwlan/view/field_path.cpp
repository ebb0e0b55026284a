#include "view/field_path.h"

#include <cstdio>
#include <cstring>

#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

const struct {
    const char *name;
    const char *key; /* of the tree's container; "" for the whole frame */
} kScopes[] = {
    {"frame", ""}, {"wlan", ""}, {"p2p", "ie_p2p"}, {"wps", "ie_wps"}, {"wfd", "ie_wfd"},
};

/* tshark's names of fields that the tree keys otherwise. */
const struct {
    const char *name;
    const char *path;
} kAliases[] = {
    {"wlan.seq", "frame.sequence_number"},
    {"wlan.frag", "frame.fragment_number"},
};

/* The record's own fields, by their whole names, in the order of
 * FrameFields::MakeRecordFields. */
enum RecordField {
    kNumber,
    kTimeEpoch,
    kTimeRelative,
    kTimeDelta,
    kLength,
    kCapturedLength,
    kWlanLength,
    kPeer,
    kKind,
    kRecordFields
};
const char *const kRecordFieldNames[kRecordFields] = {
    "frame.number",  "frame.time_epoch", "frame.time_relative", "frame.time_delta", "frame.len",
    "frame.cap_len", "frame.wlan_len",   "frame.peer",          "frame.kind"};

/* "-1.250000000": seconds with nine decimals, its sign first. */
std::string Seconds(int64_t nanos)
{
    uint64_t magnitude = nanos < 0 ? 0 - (uint64_t)nanos : (uint64_t)nanos;
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu.%09llu", nanos < 0 ? "-" : "",
                  (unsigned long long)(magnitude / 1000000000),
                  (unsigned long long)(magnitude % 1000000000));
    return text;
}

bool IsKey(const std::string &word)
{
    if (word.empty())
        return false;
    for (char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

std::vector<std::string> Split(const std::string &text)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        words.push_back(text.substr(start, dot - start));
        if (dot == std::string::npos)
            return words;
        start = dot + 1;
    }
}

/* A group client's descriptor: its fields describe another device than the
 * frame's sender, and are found only beneath it. */
const char kClientKey[] = "p2p_client_info";

/* The fields keyed `key` beneath the field at `from` (itself included),
 * depth-first, passing over the inside of a client's descriptor below it. */
void Collect(const DecodedTree &tree, uint32_t from, const std::string &key,
             std::vector<uint32_t> &out)
{
    for (uint32_t i = from, end = tree.End(from); i < end; i++) {
        if (key == tree[i].key)
            out.push_back(i);
        if (i != from && std::strcmp(tree[i].key, kClientKey) == 0)
            i = tree.End(i) - 1;
    }
}

}  // namespace

bool ParseFieldPath(const std::string &text, FieldPath &out, std::string &error)
{
    out = FieldPath();
    out.text = text;
    std::string path = text;
    for (const auto &alias : kAliases) {
        if (text == alias.name)
            path = alias.path;
    }
    std::vector<std::string> words = Split(path);
    const char *scope = nullptr;
    for (const auto &entry : kScopes) {
        if (words[0] == entry.name) {
            scope = entry.key;
            break;
        }
    }
    bool keysOk = words.size() >= 2;
    for (size_t i = 1; i < words.size(); i++)
        keysOk = keysOk && IsKey(words[i]);
    if (!scope || !keysOk) {
        error = "'" + text +
                "' names no field: a field is frame.KEY, wlan.KEY, p2p.KEY, wps.KEY or "
                "wfd.KEY, with the keys of the decoded tree (lower case, digits, '_')";
        return false;
    }
    out.scopeKey = scope;
    out.keys.assign(words.begin() + 1, words.end());
    for (int i = 0; i < kRecordFields; i++) {
        if (text == kRecordFieldNames[i])
            out.recordField = i;
    }
    return true;
}

void FrameFields::Find(const FieldPath &path, std::vector<const ZymDecodeField *> &out)
{
    out.clear();
    if (path.recordField >= 0) {
        if (recordFields_.empty())
            MakeRecordFields();
        const ZymDecodeField &field = recordFields_[(size_t)path.recordField];
        if (*field.value)
            out.push_back(&field);
        return;
    }
    if (!tree_.size())
        return;
    std::vector<uint32_t> found;
    if (path.scopeKey.empty())
        found.push_back(0);
    else
        Collect(tree_, 0, path.scopeKey, found);
    for (const std::string &key : path.keys) {
        std::vector<uint32_t> next;
        for (uint32_t from : found)
            Collect(tree_, from, key, next);
        found.swap(next);
    }
    for (uint32_t index : found)
        out.push_back(&tree_[index]);
}

void FrameFields::MakeRecordFields()
{
    recordText_ = {std::to_string(number_),
                   Seconds(record_.unixNanos),
                   Seconds(record_.relativeNanos),
                   Seconds(record_.deltaNanos),
                   std::to_string(record_.wireLength),
                   std::to_string(record_.capturedLength),
                   std::to_string(record_.originalSize),
                   record_.peer ? FormatAddress(record_.peer) : "",
                   record_.hasKind ? std::to_string(record_.frameKind) : ""};
    for (int i = 0; i < kRecordFields; i++) {
        ZymDecodeField field = {sizeof field};
        field.key = kRecordFieldNames[i];
        field.name = kRecordFieldNames[i];
        field.value = recordText_[(size_t)i].c_str();
        recordFields_.push_back(field);
    }
}

}  // namespace cli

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

std::string Flag(bool set)
{
    return set ? "1" : "0";
}

/* The record's own fields: the text of each, "" where the frame has none. */
using RecordText = std::string (*)(uint64_t number, const FrameRecord &r);
const struct {
    const char *name;
    RecordText text;
} kRecordFields[] = {
    {"frame.number", [](uint64_t n, const FrameRecord &) { return std::to_string(n); }},
    {"frame.time_epoch", [](uint64_t, const FrameRecord &r) { return Seconds(r.unixNanos); }},
    {"frame.time_relative",
     [](uint64_t, const FrameRecord &r) { return Seconds(r.relativeNanos); }},
    {"frame.time_delta", [](uint64_t, const FrameRecord &r) { return Seconds(r.deltaNanos); }},
    {"frame.len", [](uint64_t, const FrameRecord &r) { return std::to_string(r.wireLength); }},
    {"frame.cap_len",
     [](uint64_t, const FrameRecord &r) { return std::to_string(r.capturedLength); }},
    {"frame.wlan_len",
     [](uint64_t, const FrameRecord &r) { return std::to_string(r.originalSize); }},
    {"frame.peer",
     [](uint64_t, const FrameRecord &r) { return r.peer ? FormatAddress(r.peer) : ""; }},
    {"frame.kind",
     [](uint64_t, const FrameRecord &r) { return r.hasKind ? std::to_string(r.frameKind) : ""; }},
    {"radiotap.dbm_antsignal",
     [](uint64_t, const FrameRecord &r) {
         return r.radiotap && r.radiotap->hasSignal ? std::to_string(r.radiotap->signalDbm) : "";
     }},
    {"radiotap.channel.freq",
     [](uint64_t, const FrameRecord &r) {
         return r.radiotap && r.radiotap->hasFrequency ? std::to_string(r.radiotap->frequencyMhz)
                                                       : "";
     }},
    {"radiotap.datarate",
     [](uint64_t, const FrameRecord &r) {
         if (!r.radiotap || !r.radiotap->hasRate)
             return std::string();
         return std::to_string(r.radiotap->rate / 2) + (r.radiotap->rate % 2 ? ".5" : "");
     }},
    {"radiotap.flags",
     [](uint64_t, const FrameRecord &r) {
         return r.radiotap && r.radiotap->hasFlags ? "0x" + Hex(&r.radiotap->flags, 1) : "";
     }},
    {"radiotap.flags.fcs",
     [](uint64_t, const FrameRecord &r) {
         bool set = r.radiotap && r.radiotap->flags & capture::kRadiotapFcsAtEnd;
         return r.radiotap && r.radiotap->hasFlags ? Flag(set) : "";
     }},
    {"radiotap.flags.badfcs",
     [](uint64_t, const FrameRecord &r) {
         bool set = r.radiotap && r.radiotap->flags & capture::kRadiotapBadFcs;
         return r.radiotap && r.radiotap->hasFlags ? Flag(set) : "";
     }},
    {"wlan.fcs",
     [](uint64_t, const FrameRecord &r) {
         char text[16];
         std::snprintf(text, sizeof text, "0x%08lx", r.fcs ? (unsigned long)r.fcs->fcs : 0ul);
         return r.fcs ? std::string(text) : "";
     }},
    {kFcsStatusKey,
     [](uint64_t, const FrameRecord &r) {
         return r.fcs ? std::string(r.fcs->good ? "good" : "bad") : "";
     }},
};
const size_t kRecordFieldCount = sizeof kRecordFields / sizeof *kRecordFields;

bool IsKey(const std::string &word)
{
    // An empty word is refused, which rules out "p2p." and "p2p..ssid".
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
        // At the last word dot is npos; the length is then larger than what remains, and substr
        // stops at the end of the text. The result holds at least one word, even for an empty
        // text, so callers may read words[0].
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
    const char *wanted = key.c_str();
    for (uint32_t i = from, end = tree.End(from); i < end; i++) {
        const char *at = tree.Key(i);
        if (at[0] == wanted[0] && std::strcmp(at, wanted) == 0)
            out.push_back(i);
        if (i != from && at[0] == kClientKey[0] && std::strcmp(at, kClientKey) == 0)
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
    for (size_t i = 0; i < kRecordFieldCount; i++) {
        if (text == kRecordFields[i].name) {
            out.recordField = int(i);
            return true;
        }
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
    return true;
}

void FrameFields::Find(const FieldPath &path, std::vector<const ZymDecodeField *> &out)
{
    out.clear();
    if (path.recordField >= 0) {
        const ZymDecodeField &field = RecordField((size_t)path.recordField);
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

bool FrameFields::CutShort(const ZymDecodeField &field) const
{
    if (field.status != ZymDecodeFieldTruncated || !tree_.size())
        return false;
    const ZymDecodeField *first = &tree_[0];
    if (&field < first || &field >= first + tree_.size())
        return false; /* one of the record's own */
    uint32_t index = (uint32_t)(&field - first);
    return tree_.End(index) == index + 1;
}

const ZymDecodeField &FrameFields::RecordField(size_t i)
{
    if (recordFields_.empty()) {
        recordText_.resize(kRecordFieldCount);
        recordFields_.resize(kRecordFieldCount);
    }
    ZymDecodeField &field = recordFields_[i];
    if (field.size)
        return field;
    recordText_[i] = kRecordFields[i].text(number_, record_);
    field.size = sizeof field;
    field.key = kRecordFields[i].name;
    field.name = kRecordFields[i].name;
    field.value = recordText_[i].c_str();
    if (std::strcmp(field.key, kFcsStatusKey) == 0) {
        fcsStatus_ = record_.fcs && record_.fcs->good ? kFcsGood : kFcsBad;
        field.raw = &fcsStatus_;
        field.rawLength = 1;
    }
    return field;
}

}  // namespace cli

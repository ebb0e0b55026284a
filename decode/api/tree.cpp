// Decoded trees for C callers: the fields of zymdecode_fields.h stored
// depth first, with their depth, parent and scope.
#include <cstring>
#include <new>
#include <string_view>

#include "api.h"
#include "zymdecode_fields.h"

namespace zymdecode {
namespace {

// Attribute streams that a key may name as its scope: "p2p.device_name".
struct Scope {
    const char *name;
    const char *containers[2];  // keys of the fields that hold such attributes
};
const Scope kScopes[] = {
    {"p2p", {"ie_p2p", "p2p_attributes"}},
    {"wps", {"ie_wps", "wps_attributes"}},
    {"wfd", {"ie_wfd", nullptr}},
};
constexpr uint32_t kNoScope = UINT32_MAX;

uint32_t ScopeOf(const Field &f, uint32_t inherited)
{
    for (uint32_t i = 0; i < sizeof kScopes / sizeof *kScopes; i++)
        for (const char *key : kScopes[i].containers)
            if (key && f.key == key)
                return i;
    return inherited;
}

struct Entry {
    const Field *field;
    uint32_t depth;
    uint32_t parent;
    uint32_t scope;  // of the nearest container that names one, or kNoScope
};

Field Decode(const ZymDecodeSource &s)
{
    switch (s.kind) {
    case ZymDecodeFrame:
        return DecodeFrame(s.data, s.length);
    case ZymDecodeElements:
        return DecodeElements(s.data, s.length);
    case ZymDecodeElement:
        return DecodeElement(uint8_t(s.elementId), s.data, s.length);
    case ZymDecodeP2pAttributes:
        return DecodeP2pAttributes(s.data, s.length);
    default:
        return DecodeWpsAttributes(s.data, s.length);
    }
}

}  // namespace
}  // namespace zymdecode

struct ZymDecodeTree {
    zymdecode::Field root;
    std::vector<zymdecode::Entry> entries;

    // The index of a field of this tree, or ZYMDECODE_NO_FIELD for nullptr.
    uint32_t IndexOf(const zymdecode::Field *f) const
    {
        for (size_t i = 0; f && i < entries.size(); i++)
            if (entries[i].field == f)
                return uint32_t(i);
        return ZYMDECODE_NO_FIELD;
    }

    void Add(const zymdecode::Field &f, uint32_t depth, uint32_t parent, uint32_t scope)
    {
        uint32_t index = uint32_t(entries.size());
        scope = zymdecode::ScopeOf(f, scope);
        entries.push_back({&f, depth, parent, scope});
        for (const zymdecode::Field &c : f.children)
            Add(c, depth + 1, index, scope);
    }
};

using namespace zymdecode;

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeCreate(const ZymDecodeSource *source,
                                                              ZymDecodeTree **treeOut)
{
    if (!treeOut)
        return ZymDecodeInvalidParameter;
    *treeOut = nullptr;
    if (!source || !ValidSources(source, 1) ||
        (source->kind == ZymDecodeElement && source->elementId > 255))
        return ZymDecodeInvalidParameter;
    try {
        ZymDecodeTree *tree = new ZymDecodeTree{Decode(*source), {}};
        try {
            tree->Add(tree->root, 0, UINT32_MAX, kNoScope);
        } catch (const std::bad_alloc &) {
            delete tree;
            throw;
        }
        *treeOut = tree;
        return ZymDecodeSuccess;
    } catch (const std::bad_alloc &) {
        return ZymDecodeOutOfMemory;
    }
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeDestroy(ZymDecodeTree *tree)
{
    delete tree;
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFieldCount(const ZymDecodeTree *tree,
                                                                  uint32_t *count)
{
    if (!tree || !count)
        return ZymDecodeInvalidParameter;
    *count = uint32_t(tree->entries.size());
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetField(const ZymDecodeTree *tree,
                                                                uint32_t index,
                                                                ZymDecodeField *field)
{
    if (!tree || !field || field->size != sizeof *field)
        return ZymDecodeInvalidParameter;
    if (index >= tree->entries.size())
        return ZymDecodeNotFound;
    const Entry &e = tree->entries[index];
    const Field &f = *e.field;
    field->key = f.key.c_str();
    field->name = f.name.c_str();
    field->value = f.value.c_str();
    field->offset = uint32_t(f.offset);
    field->length = uint32_t(f.length);
    field->raw = f.raw.empty() ? nullptr : f.raw.data();
    field->rawLength = uint32_t(f.raw.size());
    field->status = uint32_t(f.status);
    field->depth = e.depth;
    field->parent = e.parent;
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFind(const ZymDecodeTree *tree,
                                                            const char *key, uint32_t from,
                                                            uint32_t *index)
{
    if (!tree || !key || !index)
        return ZymDecodeInvalidParameter;
    std::string_view wanted = key;
    uint32_t scope = kNoScope;
    if (size_t dot = wanted.find('.'); dot != std::string_view::npos) {
        for (uint32_t i = 0; i < sizeof kScopes / sizeof *kScopes; i++)
            if (wanted.substr(0, dot) == kScopes[i].name)
                scope = i;
        if (scope == kNoScope)
            return ZymDecodeNotFound;
        wanted.remove_prefix(dot + 1);
    }
    for (size_t i = from; i < tree->entries.size(); i++) {
        const Entry &e = tree->entries[i];
        if (e.field->key == wanted && (scope == kNoScope || e.scope == scope)) {
            *index = uint32_t(i);
            return ZymDecodeSuccess;
        }
    }
    return ZymDecodeNotFound;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeSummary(const ZymDecodeTree *tree,
                                                               char *text, uint32_t size,
                                                               uint32_t *needed)
{
    if (!tree || (size && !text))
        return ZymDecodeInvalidParameter;
    std::string line;
    try {
        line = FrameSummary(tree->root);
    } catch (const std::bad_alloc &) {
        return ZymDecodeOutOfMemory;
    }
    uint32_t need = uint32_t(line.size() + 1);
    if (needed)
        *needed = need;
    if (size < need) {
        if (size)
            text[0] = '\0';
        return ZymDecodeBufferTooSmall;
    }
    std::memcpy(text, line.c_str(), need);
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetText(const ZymDecodeTree *tree,
                                                               uint32_t index, const uint8_t **text,
                                                               uint32_t *length)
{
    if (!tree || !text || !length)
        return ZymDecodeInvalidParameter;
    *text = nullptr;
    *length = 0;
    if (index >= tree->entries.size())
        return ZymDecodeNotFound;
    const std::string &bytes = tree->entries[index].field->text;
    if (bytes.empty())
        return ZymDecodeNotFound;
    *text = reinterpret_cast<const uint8_t *>(bytes.data());
    *length = uint32_t(bytes.size());
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetSummaryParts(const ZymDecodeTree *tree,
                                                                       ZymDecodeSummaryParts *parts)
{
    if (!tree || !parts || parts->size != sizeof *parts)
        return ZymDecodeInvalidParameter;
    SummaryParts found = FindSummaryParts(tree->root);
    parts->subtype = tree->IndexOf(found.subtype);
    parts->p2pFrameType = tree->IndexOf(found.p2pFrameType);
    parts->dialogToken = tree->IndexOf(found.dialogToken);
    parts->deviceName = tree->IndexOf(found.deviceName);
    return ZymDecodeSuccess;
}

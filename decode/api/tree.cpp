// Decoded trees for C callers: the fields of zymdecode_fields.h, stored
// depth first with their depth and parent.
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>

#include "api.h"
#include "../src/bytes.h"
#include "zymdecode_fields.h"

namespace zymdecode {
namespace {

// Attribute streams that a key may name as its scope: "p2p.device_name".
struct Scope {
    const char *name;
    const char *containers[2];  // keys of the fields that hold such attributes
};
// An entry's position is the scope number that ScopeOf returns and ZymDecodeTreeFind compares. A
// null container fills an unused slot, and ScopeOf skips it before calling strcmp.
const Scope kScopes[] = {
    {"p2p", {"ie_p2p", "p2p_attributes"}},
    {"wps", {"ie_wps", "wps_attributes"}},
    {"wfd", {"ie_wfd", nullptr}},
};
constexpr uint32_t kNoScope = UINT32_MAX;
// ZymDecodeTreeGetField hands the parent index to C callers unchanged, so this value is part of
// the C interface.
static_assert(kNoParent == 0xFFFFFFFFu, "ZymDecodeField::parent of the root");

// The scope of the nearest container of the field at `index` (itself
// included) that names one, or kNoScope.
uint32_t ScopeOf(const Tree &tree, size_t index)
{
    // Climbs the parent links and stops at the first match, so with nested containers the
    // innermost one decides. The root's parent is kNoParent, which ends the walk.
    for (size_t at = index; at != kNoParent; at = tree[at].parent)
        for (uint32_t i = 0; i < sizeof kScopes / sizeof *kScopes; i++)
            for (const char *key : kScopes[i].containers)
                if (key && std::strcmp(tree[at].key, key) == 0)
                    return i;
    return kNoScope;
}

// Decodes `data`, the tree's own copy, and takes only the kind, length and element id from `s`;
// passing s.data on would leave fields pointing into the caller's buffer.
Tree Decode(const ZymDecodeSource &s, const uint8_t *data)
{
    switch (s.kind) {
    case ZymDecodeFrame:
        return DecodeFrame(data, s.length);
    case ZymDecodeElements:
        return DecodeElements(data, s.length);
    case ZymDecodeElement:
        // The cast loses nothing because ZymDecodeTreeCreate refuses element ids above 255.
        return DecodeElement(uint8_t(s.elementId), data, s.length);
    case ZymDecodeP2pAttributes:
        return DecodeP2pAttributes(data, s.length);
    // Stands for ZymDecodeWpsAttributes alone, since ValidSources has already refused kinds
    // outside the known range.
    default:
        return DecodeWpsAttributes(data, s.length);
    }
}

}  // namespace
}  // namespace zymdecode

// The fields point into the tree's own copy of the source's bytes.  With
// textsOnRead the tree is decoded without display texts, and a value left
// out is read from a second decoding with them, made once, at the first such
// read.  Both stay until the tree is destroyed, so that every pointer given
// out stays valid.
struct ZymDecodeTree {
    ZymDecodeSource source;
    // Must be declared before `tree`: members are initialised in declaration order, and the
    // decoder reads this copy. It must not be resized afterwards, as raw and text views point into
    // it.
    std::vector<uint8_t> bytes;
    zymdecode::Tree tree;

    ZymDecodeTree(const ZymDecodeSource &s, bool textsOnRead)
        : source(s), bytes(s.data, s.data + s.length), tree(Decode(!textsOnRead))
    {
        source.data = bytes.data();
    }

    // The tree that holds the values of the fields at `index` and after (all
    // of them for kAll), or null when out of memory.
    static constexpr uint32_t kAll = UINT32_MAX;
    const zymdecode::Tree *Shown(uint32_t index = kAll) const
    {
        if (index != kAll && !tree[index].deferred)
            return &tree;
        try {
            std::call_once(once_, [this] { full_ = Decode(true); });
        } catch (const std::bad_alloc &) {
            return nullptr;
        }
        return &full_;
    }

    // The index of a field of this tree, or ZYMDECODE_NO_FIELD for nullptr.
    uint32_t IndexOf(const zymdecode::Field *f) const
    {
        // The index comes from pointer subtraction, so `f` must lie in this very tree's array.
        return f ? uint32_t(tree.IndexOf(*f)) : ZYMDECODE_NO_FIELD;
    }

  private:
    zymdecode::Tree Decode(bool texts) const
    {
        zymdecode::TextsMade made(texts);
        return zymdecode::Decode(source, bytes.data());
    }

    mutable std::once_flag once_;
    mutable zymdecode::Tree full_;
};

using namespace zymdecode;

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeCreate(const ZymDecodeSource *source,
                                                              ZymDecodeTree **treeOut)
{
    return ZymDecodeTreeCreateEx(source, 0, treeOut);
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeCreateEx(const ZymDecodeSource *source,
                                                                uint32_t flags,
                                                                ZymDecodeTree **treeOut)
{
    if (!treeOut)
        return ZymDecodeInvalidParameter;
    *treeOut = nullptr;
    if (!source || !ValidSources(source, 1) ||
        (source->kind == ZymDecodeElement && source->elementId > 255) ||
        (flags & ~ZYMDECODE_TEXTS_ON_READ))
        return ZymDecodeInvalidParameter;
    try {
        *treeOut = new ZymDecodeTree(*source, flags & ZYMDECODE_TEXTS_ON_READ);
        return ZymDecodeSuccess;
    } catch (const std::bad_alloc &) {
        return ZymDecodeOutOfMemory;
    }
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeDestroy(ZymDecodeTree *tree)
{
    // Deleting null does nothing, so a null tree also succeeds. Pointers obtained from the tree's
    // fields must not be used after this.
    delete tree;
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFieldCount(const ZymDecodeTree *tree,
                                                                  uint32_t *count)
{
    if (!tree || !count)
        return ZymDecodeInvalidParameter;
    *count = uint32_t(tree->tree.size());
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetKey(const ZymDecodeTree *tree,
                                                              uint32_t index, const char **key,
                                                              uint32_t *depth)
{
    if (!tree || !key || !depth)
        return ZymDecodeInvalidParameter;
    if (index >= tree->tree.size())
        return ZymDecodeNotFound;
    *key = tree->tree[index].key;
    *depth = tree->tree[index].depth;
    return ZymDecodeSuccess;
}

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetField(const ZymDecodeTree *tree,
                                                                uint32_t index,
                                                                ZymDecodeField *field)
{
    if (!tree || !field || field->size != sizeof *field)
        return ZymDecodeInvalidParameter;
    if (index >= tree->tree.size())
        return ZymDecodeNotFound;
    const Tree *shown = tree->Shown(index);
    if (!shown)
        return ZymDecodeOutOfMemory;
    const Field &f = (*shown)[index];
    field->key = f.key;
    field->name = f.name;
    field->value = f.value.data();
    field->offset = uint32_t(f.offset);
    field->length = uint32_t(f.length);
    field->raw = f.raw.empty() ? nullptr : f.raw.data;
    field->rawLength = uint32_t(f.raw.size);
    field->status = uint32_t(f.status);
    field->depth = f.depth;
    field->parent = f.parent;  // kNoParent for the root
    return ZymDecodeSuccess;
}

// Searches depth first starting at `from` itself, so a caller continues after a hit with the
// returned index + 1. When nothing matches, *index is left untouched.
extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFind(const ZymDecodeTree *tree,
                                                            const char *key, uint32_t from,
                                                            uint32_t *index)
{
    if (!tree || !key || !index)
        return ZymDecodeInvalidParameter;
    std::string_view wanted = key;
    uint32_t scope = kNoScope;
    // With "p2p.device_name" the part before the dot selects scope 0 and "device_name" remains as
    // the key to match. An unknown prefix ends the search at once. A key without a dot matches in
    // any container.
    if (size_t dot = wanted.find('.'); dot != std::string_view::npos) {
        for (uint32_t i = 0; i < sizeof kScopes / sizeof *kScopes; i++)
            if (wanted.substr(0, dot) == kScopes[i].name)
                scope = i;
        if (scope == kNoScope)
            return ZymDecodeNotFound;
        wanted.remove_prefix(dot + 1);
    }
    for (size_t i = from; i < tree->tree.size(); i++) {
        // The cheap key comparison runs first, so the climb through the parents happens only for
        // fields whose key fits. ScopeOf includes the field itself, so "p2p.ie_p2p" finds the
        // container.
        if (tree->tree[i].Is(wanted) && (scope == kNoScope || ScopeOf(tree->tree, i) == scope)) {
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
        const Tree *shown = &tree->tree;
        SummaryParts parts = FindSummaryParts(*shown);
        // The texts of the parts the line shows (a dialog token only after a P2P frame type).
        const Field *token = parts.p2pFrameType ? parts.dialogToken : nullptr;
        bool deferred = false;
        for (const Field *f : {parts.subtype, parts.p2pFrameType, token, parts.deviceName})
            deferred |= f && f->deferred;
        if (deferred) {
            if (!(shown = tree->Shown()))
                return ZymDecodeOutOfMemory;
            parts = FindSummaryParts(*shown);
        }
        line = FrameSummary(*shown, parts);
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

// Gives the bytes as they came, without the escapes shown in the value. They carry no promise of a
// closing NUL, so callers must use the length.
extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetText(const ZymDecodeTree *tree,
                                                               uint32_t index, const uint8_t **text,
                                                               uint32_t *length)
{
    if (!tree || !text || !length)
        return ZymDecodeInvalidParameter;
    *text = nullptr;
    *length = 0;
    if (index >= tree->tree.size())
        return ZymDecodeNotFound;
    std::string_view bytes = tree->tree[index].text;
    // Fields that hold no text and text fields of zero length look the same here; both give
    // ZymDecodeNotFound with null and 0 already stored.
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
    // The parts point into this tree's array, as IndexOf requires; absent ones become
    // ZYMDECODE_NO_FIELD and the call still succeeds.
    SummaryParts found = FindSummaryParts(tree->tree);
    parts->subtype = tree->IndexOf(found.subtype);
    parts->p2pFrameType = tree->IndexOf(found.p2pFrameType);
    parts->dialogToken = tree->IndexOf(found.dialogToken);
    parts->deviceName = tree->IndexOf(found.deviceName);
    return ZymDecodeSuccess;
}

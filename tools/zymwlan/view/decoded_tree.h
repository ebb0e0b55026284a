/* A tree of decoded fields from the decoding library (zymdecode.h), walked
 * by index: field 0 is the root, each field is followed by its descendants.
 * The fields are read out of the library when first asked for, so that a
 * summary line or a search by key reads none of them. */
#ifndef ZYMWLAN_DECODED_TREE_H
#define ZYMWLAN_DECODED_TREE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zymdecode.h"

namespace cli {

constexpr uint32_t kNoField = ZYMDECODE_NO_FIELD;

class DecodedTree {
  public:
    /* A tree of no fields when the library cannot decode the source (no
     * memory left); `problem` then says so. */
    explicit DecodedTree(const ZymDecodeSource &source, uint32_t flags = 0);
    /* textsOnRead: for a caller that reads few fields (ZYMDECODE_TEXTS_ON_READ). */
    static DecodedTree OfFrame(const uint8_t *data, size_t size, bool textsOnRead = false);

    uint32_t size() const
    {
        return count_;
    }
    /* The field at `index` (below size()), read out of the library once. */
    const ZymDecodeField &operator[](uint32_t index) const;
    /* One field, read out of the library alone (a walk reads them all); empty
     * texts for an index that names none. */
    ZymDecodeField Field(uint32_t index) const;
    /* The key and depth of the field at `index` (below size()), its display
     * text left unmade. */
    const char *Key(uint32_t index) const;
    uint32_t Depth(uint32_t index) const;
    /* One past the last descendant of the field at `index`. */
    uint32_t End(uint32_t index) const;
    /* The first field at or after `from` with `key` (a scope allowed:
     * "p2p.device_name"), or kNoField. */
    uint32_t Find(const char *key, uint32_t from = 0) const;
    /* The monitor's line for a frame (ZymDecodeTreeSummary). */
    std::string Summary() const;
    /* The fields that line shows. */
    ZymDecodeSummaryParts SummaryParts() const;
    /* What JSON carries of a field: text from the air as its bytes, else
     * its display text. */
    std::string JsonValue(uint32_t index) const;
    const char *problem() const
    {
        return problem_;
    }

  private:
    struct Destroy {
        void operator()(ZymDecodeTree *tree) const
        {
            ZymDecodeTreeDestroy(tree);
        }
    };
    std::unique_ptr<ZymDecodeTree, Destroy> tree_;
    uint32_t count_ = 0;
    mutable std::vector<ZymDecodeField> fields_; /* size 0: not read yet */
    const char *problem_ = nullptr;
};

/* Whether a field is decoded as its layout says. */
inline bool Whole(const ZymDecodeField &field)
{
    return field.status == ZymDecodeFieldOk;
}

}  // namespace cli

#endif

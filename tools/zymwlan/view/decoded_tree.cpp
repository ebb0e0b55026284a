#include "view/decoded_tree.h"

#include <cstring>

namespace cli {

DecodedTree::DecodedTree(const ZymDecodeSource &source, uint32_t flags)
{
    ZymDecodeTree *tree = nullptr;
    ZymDecodeStatus status = ZymDecodeTreeCreateEx(&source, flags, &tree);
    tree_.reset(tree);
    if (status != ZymDecodeSuccess || ZymDecodeTreeFieldCount(tree, &count_) != ZymDecodeSuccess) {
        count_ = 0;
        problem_ = ZymDecodeStatusName(status);
    }
}

const ZymDecodeField &DecodedTree::operator[](uint32_t index) const
{
    if (fields_.empty())
        fields_.resize(count_);
    ZymDecodeField &field = fields_[index];
    if (field.size)
        return field;
    field.size = sizeof field;
    if (ZymDecodeTreeGetField(tree_.get(), index, &field) != ZymDecodeSuccess)
        field.key = field.name = field.value = "";
    return field;
}

ZymDecodeField DecodedTree::Field(uint32_t index) const
{
    ZymDecodeField field = {sizeof field};
    // The texts become "" rather than null, so callers can read them without a check.
    if (ZymDecodeTreeGetField(tree_.get(), index, &field) != ZymDecodeSuccess)
        field.key = field.name = field.value = "";
    return field;
}

DecodedTree DecodedTree::OfFrame(const uint8_t *data, size_t size, bool textsOnRead)
{
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, data, (uint32_t)size};
    return DecodedTree(source, textsOnRead ? ZYMDECODE_TEXTS_ON_READ : 0);
}

const char *DecodedTree::Key(uint32_t index) const
{
    const char *key = "";
    uint32_t depth;
    ZymDecodeTreeGetKey(tree_.get(), index, &key, &depth);
    return key;
}

uint32_t DecodedTree::Depth(uint32_t index) const
{
    const char *key;
    uint32_t depth = 0;
    ZymDecodeTreeGetKey(tree_.get(), index, &key, &depth);
    return depth;
}

uint32_t DecodedTree::End(uint32_t index) const
{
    if (index == 0)
        return size(); /* the root holds every other field */
    uint32_t depth = Depth(index);
    uint32_t end = index + 1;
    while (end < size() && Depth(end) > depth)
        end++;
    return end;
}

uint32_t DecodedTree::Find(const char *key, uint32_t from) const
{
    uint32_t index;
    if (!tree_ || ZymDecodeTreeFind(tree_.get(), key, from, &index) != ZymDecodeSuccess)
        return kNoField;
    return index;
}

std::string DecodedTree::Summary() const
{
    if (!tree_)
        return std::string("[") + problem_ + "]";
    char line[256];
    uint32_t needed = 0;
    if (ZymDecodeTreeSummary(tree_.get(), line, sizeof line, &needed) == ZymDecodeSuccess)
        return line;
    // The size the library asks for includes the NUL, which pop_back then drops: needed = 300
    // leaves 299 characters.
    std::string longer(needed, '\0');
    if (ZymDecodeTreeSummary(tree_.get(), &longer[0], needed, nullptr) != ZymDecodeSuccess)
        return "";
    longer.pop_back();
    return longer;
}

ZymDecodeSummaryParts DecodedTree::SummaryParts() const
{
    // Filled with kNoField first, so that without a tree every part reads as not shown.
    ZymDecodeSummaryParts parts = {sizeof parts, kNoField, kNoField, kNoField, kNoField};
    if (tree_)
        ZymDecodeTreeGetSummaryParts(tree_.get(), &parts);
    return parts;
}

std::string DecodedTree::JsonValue(uint32_t index) const
{
    const uint8_t *text = nullptr;
    uint32_t length = 0;
    // Built from pointer and length, so a NUL inside the text does not cut it short.
    if (ZymDecodeTreeGetText(tree_.get(), index, &text, &length) == ZymDecodeSuccess)
        return std::string(reinterpret_cast<const char *>(text), length);
    return Field(index).value;
}

}  // namespace cli

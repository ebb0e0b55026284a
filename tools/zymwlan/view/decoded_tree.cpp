#include "view/decoded_tree.h"

#include <cstring>

namespace cli {

DecodedTree::DecodedTree(const ZymDecodeSource &source)
{
    ZymDecodeTree *tree = nullptr;
    ZymDecodeStatus status = ZymDecodeTreeCreate(&source, &tree);
    tree_.reset(tree);
    if (status != ZymDecodeSuccess || ZymDecodeTreeFieldCount(tree, &count_) != ZymDecodeSuccess) {
        count_ = 0;
        problem_ = ZymDecodeStatusName(status);
    }
}

const std::vector<ZymDecodeField> &DecodedTree::ReadFields() const
{
    fields_.resize(count_);
    for (uint32_t i = 0; i < count_; i++) {
        fields_[i].size = sizeof fields_[i];
        ZymDecodeTreeGetField(tree_.get(), i, &fields_[i]);
    }
    return fields_;
}

ZymDecodeField DecodedTree::Field(uint32_t index) const
{
    ZymDecodeField field = {sizeof field};
    if (ZymDecodeTreeGetField(tree_.get(), index, &field) != ZymDecodeSuccess)
        field.key = field.name = field.value = "";
    return field;
}

DecodedTree DecodedTree::OfFrame(const uint8_t *data, size_t size)
{
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, data, (uint32_t)size};
    return DecodedTree(source);
}

uint32_t DecodedTree::End(uint32_t index) const
{
    if (index == 0)
        return size(); /* the root holds every other field */
    const std::vector<ZymDecodeField> &fields = Fields();
    uint32_t depth = fields[index].depth;
    uint32_t end = index + 1;
    while (end < size() && fields[end].depth > depth)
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
    std::string longer(needed, '\0');
    if (ZymDecodeTreeSummary(tree_.get(), &longer[0], needed, nullptr) != ZymDecodeSuccess)
        return "";
    longer.pop_back();
    return longer;
}

ZymDecodeSummaryParts DecodedTree::SummaryParts() const
{
    ZymDecodeSummaryParts parts = {sizeof parts, kNoField, kNoField, kNoField, kNoField};
    if (tree_)
        ZymDecodeTreeGetSummaryParts(tree_.get(), &parts);
    return parts;
}

std::string DecodedTree::JsonValue(uint32_t index) const
{
    const uint8_t *text = nullptr;
    uint32_t length = 0;
    if (ZymDecodeTreeGetText(tree_.get(), index, &text, &length) == ZymDecodeSuccess)
        return std::string(reinterpret_cast<const char *>(text), length);
    return Field(index).value;
}

}  // namespace cli

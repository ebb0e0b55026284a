#include <cstring>

#include "bytes.h"

namespace zymdecode {

const char *StatusName(FieldStatus status)
{
    switch (status) {
    case FieldStatus::Ok:
        return "ok";
    case FieldStatus::Truncated:
        return "truncated";
    case FieldStatus::Overlong:
        return "overlong";
    case FieldStatus::Unknown:
        return "unknown";
    case FieldStatus::Malformed:
        return "malformed";
    }
    return "unknown";
}

const Field *Field::Find(std::string_view wanted) const
{
    for (const Field *f = this; f <= this + descendants; f++)
        if (f->Is(wanted))
            return f;
    return nullptr;
}

size_t Children::size() const
{
    size_t n = 0;
    for (Iterator c = begin(); c != end(); ++c)
        n++;
    return n;
}

// Walks from the first child, so index must be below size().
const Field &Children::operator[](size_t index) const
{
    Iterator c = begin();
    while (index--)
        ++c;
    return *c;
}

// Display texts of a frame take some hundred bytes.
constexpr size_t kBlockSize = 2048;

Item Item::Root(Tree &tree, const Span &s, const char *key, const char *name)
{
    tree.fields_.reserve(32 + s.size / 2);
    tree.fields_.emplace_back();
    Field &root = tree.fields_.back();
    root.key = key;
    root.name = name;
    root.offset = s.base;
    root.length = s.size;
    return Item(tree, 0);
}

Item Item::Add(const Span &part, const char *key, const char *name) const
{
    std::vector<Field> &fields = tree_->fields_;
    size_t index = fields.size();
    uint32_t depth = fields[index_].depth + 1;
    Field &child = fields.emplace_back();
    child.key = key;
    child.name = name;
    child.offset = part.base;
    child.length = part.size;
    child.depth = depth;
    child.parent = uint32_t(index_);
    return Item(*tree_, index);
}

size_t Item::Descendants() const
{
    return tree_->fields_.size() - 1 - index_;
}

void Item::Finish(Tree &tree)
{
    std::vector<Field> &fields = tree.fields_;
    for (size_t i = fields.size() - 1; i > 0; i--)
        fields[fields[i].parent].descendants += fields[i].descendants + 1;
}

uint8_t *Item::Allocate(size_t n) const
{
    Tree &t = *tree_;
    // What remains of the previous block is given up; blocks never move, so earlier pointers stay
    // valid.
    if (n > t.left_) {
        size_t size = n > kBlockSize ? n : kBlockSize;
        t.blocks_.emplace_back(new char[size]);
        t.free_ = t.blocks_.back().get();
        t.left_ = size;
    }
    char *p = t.free_;
    t.free_ += n;
    t.left_ -= n;
    return reinterpret_cast<uint8_t *>(p);
}

std::string_view Item::Keep(std::string_view text) const
{
    // Empty text takes no space; other text gets a terminating NUL that the view leaves out.
    if (text.empty())
        return "";
    char *p = reinterpret_cast<char *>(Allocate(text.size() + 1));
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return std::string_view(p, text.size());
}

}  // namespace zymdecode

// Shared checks of the decoder's tests.
#ifndef ZYMDECODE_TEST_DECODE_TEST_H
#define ZYMDECODE_TEST_DECODE_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder.h"
#include "zymdecode_fields.h"

namespace zymtest {

using zymdecode::Field;
using zymdecode::FieldStatus;
using zymdecode::Tree;

inline std::string Value(const Field &within, const char *key)
{
    const Field *f = within.Find(key);
    return f ? std::string(f->value) : "<absent>";
}
inline std::string Value(const Tree &tree, const char *key)
{
    return Value(tree.root(), key);
}

inline FieldStatus StatusOf(const Tree &tree, const char *key)
{
    const Field *f = tree.Find(key);
    return f ? f->status : FieldStatus::Ok;
}

inline std::vector<uint8_t> Raw(const Field &f)
{
    return std::vector<uint8_t>(f.raw.begin(), f.raw.end());
}

// Every field lies inside the input and inside its parent's place in the
// tree, one level down; the raw bytes of one whose range is contiguous are
// the input's bytes there.
inline void ExpectInside(const Tree &tree, const Bytes &input)
{
    for (size_t i = 0; i < tree.size(); i++) {
        const Field &f = tree[i];
        ASSERT_LE(f.offset, input.size()) << f.key;
        ASSERT_LE(f.length, input.size() - f.offset) << f.key;
        if (!f.raw.empty() && f.raw.size == f.length) {
            EXPECT_TRUE(std::equal(f.raw.begin(), f.raw.end(), input.data() + f.offset)) << f.key;
        }
        ASSERT_LE(i + f.descendants, tree.size() - 1) << f.key;
        if (i == 0) {
            EXPECT_EQ(f.parent, zymdecode::kNoParent);
            continue;
        }
        ASSERT_LT(f.parent, i) << f.key;
        const Field &parent = tree[f.parent];
        EXPECT_EQ(f.depth, parent.depth + 1) << f.key;
        EXPECT_LE(i + f.descendants, f.parent + parent.descendants) << f.key;
    }
}

// The first field whose status is not Ok, or null.
inline const Field *FirstProblem(const Tree &tree)
{
    for (size_t i = 0; i < tree.size(); i++)
        if (tree[i].status != FieldStatus::Ok)
            return &tree[i];
    return nullptr;
}

// Table rows: an input whose tree holds key with value, and one whose key is
// marked with a status.
struct ValueCase {
    Bytes input;
    const char *key;
    const char *value;
};

struct BadCase {
    const char *what;
    Bytes input;
    const char *key;
    FieldStatus status;
};

inline void ExpectValue(const Tree &tree, const ValueCase &c)
{
    EXPECT_EQ(Value(tree, c.key), c.value) << c.key;
    EXPECT_EQ(FirstProblem(tree), nullptr) << c.key;
    ExpectInside(tree, c.input);
}

// The marked field keeps exactly the bytes of its range that are present.
inline void ExpectMarked(const Tree &tree, const BadCase &c)
{
    const Field *bad = tree.Find(c.key);
    ASSERT_NE(bad, nullptr) << c.what;
    EXPECT_EQ(bad->status, c.status) << c.what;
    if (c.status != FieldStatus::Ok) {
        EXPECT_EQ(bad->raw.size, bad->length) << c.what;
    }
    ExpectInside(tree, c.input);
}

}  // namespace zymtest

#endif

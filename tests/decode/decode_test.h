// Shared checks of the decoder's tests.
#ifndef ZYMDECODE_TEST_DECODE_TEST_H
#define ZYMDECODE_TEST_DECODE_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "builder.h"
#include "zymdecode_fields.h"

namespace zymtest {

using zymdecode::Field;
using zymdecode::FieldStatus;

inline std::string Value(const Field &tree, const char *key)
{
    const Field *f = tree.Find(key);
    return f ? f->value : "<absent>";
}

inline FieldStatus StatusOf(const Field &tree, const char *key)
{
    const Field *f = tree.Find(key);
    return f ? f->status : FieldStatus::Ok;
}

// Every field lies inside the input, and the raw bytes of one whose range is
// contiguous are the input's bytes there.
inline void ExpectInside(const Field &f, const Bytes &input)
{
    ASSERT_LE(f.offset, input.size()) << f.key;
    ASSERT_LE(f.length, input.size() - f.offset) << f.key;
    if (!f.raw.empty() && f.raw.size() == f.length) {
        EXPECT_TRUE(std::equal(f.raw.begin(), f.raw.end(), input.data() + f.offset)) << f.key;
    }
    for (const Field &c : f.children)
        ExpectInside(c, input);
}

// The first field whose status is not Ok, or null.
inline const Field *FirstProblem(const Field &f)
{
    if (f.status != FieldStatus::Ok)
        return &f;
    for (const Field &c : f.children)
        if (const Field *p = FirstProblem(c))
            return p;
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

inline void ExpectValue(const Field &tree, const ValueCase &c)
{
    EXPECT_EQ(Value(tree, c.key), c.value) << c.key;
    EXPECT_EQ(FirstProblem(tree), nullptr) << c.key;
    ExpectInside(tree, c.input);
}

// The marked field keeps exactly the bytes of its range that are present.
inline void ExpectMarked(const Field &tree, const BadCase &c)
{
    const Field *bad = tree.Find(c.key);
    ASSERT_NE(bad, nullptr) << c.what;
    EXPECT_EQ(bad->status, c.status) << c.what;
    if (c.status != FieldStatus::Ok) {
        EXPECT_EQ(bad->raw.size(), bad->length) << c.what;
    }
    ExpectInside(tree, c.input);
}

}  // namespace zymtest

#endif

// Shared checks of the decoder's tests.
#ifndef ZYMDECODE_TEST_DECODE_TEST_H
#define ZYMDECODE_TEST_DECODE_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "builder.h"
#include "zymdecode.h"

namespace zymtest {

using zymdecode::Field;
using zymdecode::FieldStatus;

inline std::string Value(const Field &tree, const char *key) {
    const Field *f = tree.Find(key);
    return f ? f->value : "<absent>";
}

inline FieldStatus StatusOf(const Field &tree, const char *key) {
    const Field *f = tree.Find(key);
    return f ? f->status : FieldStatus::Ok;
}

// Every field lies inside the input, and the raw bytes of one whose range is
// contiguous are the input's bytes there.
inline void ExpectInside(const Field &f, const Bytes &input) {
    ASSERT_LE(f.offset, input.size()) << f.key;
    ASSERT_LE(f.length, input.size() - f.offset) << f.key;
    if (!f.raw.empty() && f.raw.size() == f.length) {
        EXPECT_TRUE(std::equal(f.raw.begin(), f.raw.end(), input.data() + f.offset)) << f.key;
    }
    for (const Field &c : f.children) ExpectInside(c, input);
}

// The first field whose status is not Ok, or null.
inline const Field *FirstProblem(const Field &f) {
    if (f.status != FieldStatus::Ok) return &f;
    for (const Field &c : f.children)
        if (const Field *p = FirstProblem(c)) return p;
    return nullptr;
}

}  // namespace zymtest

#endif

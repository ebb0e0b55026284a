/* --filter: which frames a run shows, by their decoded fields.
 *
 *   expr    := and { ("or" | "||") and }
 *   and     := unary { ("and" | "&&") unary }
 *   unary   := ("not" | "!") unary | "(" expr ")" | "exists" FIELD
 *            | FIELD [ OP VALUE | "in" "{" ITEM { [","] ITEM } "}" ]
 *   OP      := "==" | "!=" | "<" | "<=" | ">" | ">=" | "contains" | "matches" | "&"
 *   VALUE   := NUMBER | "STRING" | ADDRESS
 *   ITEM    := VALUE | NUMBER..NUMBER
 *   NUMBER  := [-] decimal digits [. up to 9 digits] | 0x hex
 *
 * FIELD is a field path (field_path.h); a FIELD alone is "exists FIELD".  A
 * leaf cut short by the end of the bytes is not there (FrameFields::CutShort).  A
 * comparison holds when some occurrence of the field satisfies it ("!=":
 * the field is there and no occurrence equals).  A number compares with a
 * field's number, exactly, fractions and signs included; a string with its
 * display text or its bytes (== exactly, contains a part of either); an
 * address (02:aa:bb:cc:dd:01 or with '-') is the string of its usual form.
 * In a string \xNN is a byte, \n \r \t what they are in C, and a backslash
 * before any other character that character.  <, <=, > and >= take numbers
 * only; "&" a whole number, holding when the field's number has one of its
 * bits; "in" holds when the field equals one of the set's values or lies
 * in one of its ranges (both ends included).  "matches" takes an ECMAScript
 * regular expression of at most kFilterMaxPattern bytes, found anywhere in
 * the display text, letters of either case alike (as tshark matches); a
 * text longer than kFilterMaxMatchText bytes matches no expression.  A
 * repetition may repeat no repetition and no '|' ((a+)+, a** and (a|b)*
 * are refused): their backtracking takes time exponential in the text; and
 * it holds one open repetition at most (*, +, ?, {n,}, {n,m}; {n} is none),
 * since two over the same text (.*.*) take time that grows with a power of
 * its length.  The
 * expression with each {n,m} written out as m copies of what it repeats
 * is at most kFilterMaxUnrolled bytes, as the engine unrolls it; a
 * back-reference (\1 to \9) is refused, as groups are not kept.
 *
 * '(' and 'not' nest at most kFilterMaxNesting levels deep, far below what
 * a thread's stack holds; a deeper expression is refused with its column.
 * Chains of 'and' and 'or' cost no depth, however long. */
#ifndef ZYMWLAN_FILTER_H
#define ZYMWLAN_FILTER_H

#include <memory>
#include <string>
#include <vector>

#include "view/field_path.h"

namespace cli {

const int kFilterMaxNesting = 64;
/* Bounds of "matches": what a regular expression engine that recurses on
 * the stack is given. */
const size_t kFilterMaxPattern = 256;
const size_t kFilterMaxMatchText = 1024;
const uint64_t kFilterMaxUnrolled = 1024;

class Filter {
  public:
    /* False with `error` ("column N: expected ..., found ...") for a bad
     * expression. */
    bool Parse(const std::string &text, std::string &error);
    bool Matches(FrameFields &frame) const;
    /* The fields the expression names. */
    const std::vector<FieldPath> &fields() const
    {
        return fields_;
    }

    struct Node;

  private:
    std::shared_ptr<const Node> root_;
    std::vector<FieldPath> fields_;
};

}  // namespace cli

#endif

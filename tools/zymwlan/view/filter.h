/* --filter: which frames a run shows, by their decoded fields.
 *
 *   expr    := and { ("or" | "||") and }
 *   and     := unary { ("and" | "&&") unary }
 *   unary   := ("not" | "!") unary | "(" expr ")" | "exists" FIELD
 *            | FIELD [ OP VALUE ]
 *   OP      := "==" | "!=" | "<" | "<=" | ">" | ">=" | "contains"
 *   VALUE   := NUMBER (decimal, or hex after 0x) | "STRING" | ADDRESS
 *
 * FIELD is a field path (field_path.h); a FIELD alone is "exists FIELD".  A
 * comparison holds when some occurrence of the field satisfies it ("!=":
 * the field is there and no occurrence equals).  A number compares with a
 * field's number, a string with its display text (== exactly, contains a
 * part of it); an address (02:aa:bb:cc:dd:01 or with '-') is the string of
 * its usual form.  <, <=, > and >= take numbers only.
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

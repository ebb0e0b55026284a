/* Decoded fields as values: the number a field stands for, where it is one,
 * beside its display text. */
#ifndef ZYMWLAN_FIELD_VALUES_H
#define ZYMWLAN_FIELD_VALUES_H

#include <cstdint>
#include <string>

#include "zymdecode.h"

namespace cli {

/* A number as a filter and a field's text write it: a sign, a whole part
 * of up to 64 bits and up to nine decimals ("-48", "0x0188",
 * "1700000000.005").  Zero is never negative. */
struct Number {
    bool negative = false;
    uint64_t whole = 0;
    uint32_t billionths = 0;

    bool IsWhole() const
    {
        return !negative && billionths == 0;
    }
};
const int kMaxDecimals = 9;

/* True for the whole of `text` as a number: [-] then decimal digits with
 * up to kMaxDecimals after a '.', or 0x hex. */
bool ParseNumber(const std::string &text, Number &out);
/* <0, 0 or >0 as a is below, equal to or above b. */
int CompareNumbers(const Number &a, const Number &b);

/* True with `out` set for a whole field that holds a number: one shown by
 * name (the frame's type and subtype, the P2P public action and action
 * subtypes) or one whose text
 * leads with it ("10", "0x0188 (display, ...)", "100 TU", "-48", "0.250000000"):
 * decimals without leading zeros, or 0x hex.  Text and byte
 * strings are no numbers, even of digits only. */
bool FieldNumber(const ZymDecodeField &field, Number &out);
/* The same for a whole number that is not negative. */
bool FieldNumber(const ZymDecodeField &field, uint64_t &out);

/* What a column shows of a field: its number as the text writes it
 * ("0x0188", "100"), else the display text.  A field not decoded whole
 * (its bytes cut, or more than its layout holds) never passes for whole:
 * its text is followed by its status as the tree marks it, " [overlong]". */
std::string FieldColumnText(const ZymDecodeField &field);

}  // namespace cli

#endif

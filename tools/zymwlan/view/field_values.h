/* Decoded fields as values: the number a field stands for, where it is one,
 * beside its display text. */
#ifndef ZYMWLAN_FIELD_VALUES_H
#define ZYMWLAN_FIELD_VALUES_H

#include <cstdint>
#include <string>

#include "zymdecode.h"

namespace cli {

/* True with `out` set for a whole field that holds a number: one shown by
 * name (the frame's type and subtype, the P2P public action and action
 * subtypes) or one whose text
 * leads with it ("10", "0x0188 (display, ...)", "100 TU").  Text and byte
 * strings are no numbers, even of digits only. */
bool FieldNumber(const ZymDecodeField &field, uint64_t &out);

/* What a column shows of a field: its number as the text writes it
 * ("0x0188", "100"), else the display text.  A field not decoded whole
 * (its bytes cut, or more than its layout holds) never passes for whole:
 * its text is followed by its status as the tree marks it, " [overlong]". */
std::string FieldColumnText(const ZymDecodeField &field);

}  // namespace cli

#endif

/* The decoded tree as JSON text, written straight into a string: the hot
 * path of `--json --verbose` over a whole capture.  FieldJson (decoded_view.h)
 * is this text parsed. */
#ifndef ZYMWLAN_FIELD_JSON_H
#define ZYMWLAN_FIELD_JSON_H

#include <string>

#include "zymdecode_fields.h"

namespace cli {

/* Appends the field as FieldJson describes it, on one line, no spaces. */
void AppendFieldJson(std::string &out, const zymdecode::Field &field);

}  // namespace cli

#endif

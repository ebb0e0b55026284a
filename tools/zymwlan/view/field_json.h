/* The decoded tree as JSON text, written straight into a string: the hot
 * path of `--json --verbose` over a whole capture.  FieldJson (decoded_view.h)
 * is this text parsed. */
#ifndef ZYMWLAN_FIELD_JSON_H
#define ZYMWLAN_FIELD_JSON_H

#include <string>

#include "view/decoded_tree.h"

namespace cli {

/* Appends the tree as FieldJson describes it, on one line, no spaces ("{}"
 * for a tree of no fields). */
void AppendFieldJson(std::string &out, const DecodedTree &tree);

}  // namespace cli

#endif

/* Decoded fields as the tool shows them: an indented tree, or JSON. */
#ifndef ZYMWLAN_DECODED_VIEW_H
#define ZYMWLAN_DECODED_VIEW_H

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "view/decoded_tree.h"

namespace cli {

/* One line per field, "name: value", two more spaces for each level; a
 * field that is not whole says so and shows its bytes. */
void PrintTree(std::ostream &out, const DecodedTree &tree, int indent);
/* The same lines, appended to `out`. */
void AppendTree(std::string &out, const DecodedTree &tree, int indent);

/* {"key", "name", "value", "offset", "length", "status", "raw", "children"}:
 * a value that is a number as a number with "display", its text, beside it,
 * text from the air as its bytes (not escaped for display);
 * status only when not "ok", raw for leaves and for fields not whole,
 * children for containers.  The whole tree, from its root. */
nlohmann::ordered_json FieldJson(const DecodedTree &tree);

/* JSON text on one line: UTF-8 as it is, JSON's escapes for '"', '\' and
 * control characters; each byte that is not part of well-formed UTF-8 (a
 * sequence cut short counts as one) becomes U+FFFD. */
std::string JsonText(const nlohmann::ordered_json &value);

}  // namespace cli

#endif

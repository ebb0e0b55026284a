/* Decoded fields as the tool shows them: an indented tree, or JSON. */
#ifndef ZYMWLAN_DECODED_VIEW_H
#define ZYMWLAN_DECODED_VIEW_H

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "zymdecode.h"

namespace cli {

/* One line per field, "name: value", two more spaces for each level; a
 * field that is not whole says so and shows its bytes. */
void PrintTree(std::ostream &out, const zymdecode::Field &field, int indent);

/* {"key", "name", "value", "offset", "length", "status", "raw", "children"}:
 * a value that is a number as a number with "display", its text, beside it;
 * status only when not "ok", raw for leaves and for fields not whole,
 * children for containers. */
nlohmann::ordered_json FieldJson(const zymdecode::Field &field);

/* JSON text on one line; bytes that are not UTF-8 become U+FFFD. */
std::string JsonText(const nlohmann::ordered_json &value);

}  // namespace cli

#endif

#include "view/field_json.h"

#include <nlohmann/json.hpp>

#include "text/text.h"
#include "view/field_values.h"

namespace cli {

namespace {

/* A JSON string: ASCII by the tool's own escaping; text with other bytes
 * through the JSON library, which also replaces what is not UTF-8. */
void AppendString(std::string &out, std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) {
            out += nlohmann::json(std::string(text))
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    AppendJsonString(out, text);
}

void AppendMember(std::string &out, const char *name)
{
    // A '{' at the end means the object was just opened, so no comma is due. This works because no
    // member's value ends in a bare '{': each ends in a digit, a quote or ']'. The string must not
    // be empty.
    if (out.back() != '{')
        out.push_back(',');
    out.push_back('"');
    out += name;
    out += "\":";
}

/* The field at `index` and its descendants; returns one past the last. */
uint32_t AppendField(std::string &out, const DecodedTree &tree, uint32_t index)
{
    const ZymDecodeField &field = tree[index];
    uint32_t end = tree.End(index);
    // A field whose run of descendants ends right after it has no children.
    bool leaf = end == index + 1;
    out.push_back('{');
    AppendMember(out, "key");
    AppendString(out, field.key);
    AppendMember(out, "name");
    AppendString(out, field.name);
    AppendMember(out, "value");
    uint64_t number;
    if (FieldNumber(field, number)) {
        out += std::to_string(number);
        AppendMember(out, "display");
        AppendString(out, field.value);
    } else {
        AppendString(out, tree.JsonValue(index));
    }
    AppendMember(out, "offset");
    out += std::to_string(field.offset);
    AppendMember(out, "length");
    out += std::to_string(field.length);
    if (!Whole(field)) {
        AppendMember(out, "status");
        AppendString(out, ZymDecodeFieldStatusName(field.status));
    }
    // A whole container leaves out its bytes; a container that is not whole shows them as well as
    // its children.
    if ((leaf || !Whole(field)) && field.rawLength) {
        AppendMember(out, "raw");
        out += '"' + Hex(field.raw, field.rawLength) + '"';
    }
    if (!leaf) {
        AppendMember(out, "children");
        out.push_back('[');
        // Each call returns one past the child's own descendants, which is the next sibling. If
        // field 1 holds 2 and 3, and field 4 is its sibling, the loop visits 1 and then 4.
        for (uint32_t child = index + 1; child < end;) {
            if (child > index + 1)
                out.push_back(',');
            child = AppendField(out, tree, child);
        }
        out.push_back(']');
    }
    out.push_back('}');
    return end;
}

}  // namespace

void AppendFieldJson(std::string &out, const DecodedTree &tree)
{
    // A tree of no fields has no index 0 to start from.
    if (tree.size())
        AppendField(out, tree, 0);
    else
        out += "{}";
}

}  // namespace cli

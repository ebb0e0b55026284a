#include "view/field_json.h"

#include <nlohmann/json.hpp>

#include "text/text.h"
#include "view/decoded_view.h"
#include "view/field_values.h"

namespace cli {

namespace {

/* A JSON string: ASCII by the tool's own escaping; text with other bytes
 * through the JSON library, which also replaces what is not UTF-8. */
void AppendString(std::string &out, const std::string &text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) {
            out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    out += JsonString(text);
}

void AppendMember(std::string &out, const char *name)
{
    if (out.back() != '{')
        out.push_back(',');
    out.push_back('"');
    out += name;
    out += "\":";
}

}  // namespace

void AppendFieldJson(std::string &out, const zymdecode::Field &field)
{
    bool whole = field.status == zymdecode::FieldStatus::Ok;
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
        AppendString(out, JsonValue(field));
    }
    AppendMember(out, "offset");
    out += std::to_string(field.offset);
    AppendMember(out, "length");
    out += std::to_string(field.length);
    if (!whole) {
        AppendMember(out, "status");
        AppendString(out, zymdecode::StatusName(field.status));
    }
    if ((field.children.empty() || !whole) && !field.raw.empty()) {
        AppendMember(out, "raw");
        out += '"' + Hex(field.raw.data(), field.raw.size()) + '"';
    }
    if (!field.children.empty()) {
        AppendMember(out, "children");
        out.push_back('[');
        for (size_t i = 0; i < field.children.size(); i++) {
            if (i)
                out.push_back(',');
            AppendFieldJson(out, field.children[i]);
        }
        out.push_back(']');
    }
    out.push_back('}');
}

}  // namespace cli

#include "view/decoded_view.h"

#include "text/text.h"
#include "view/field_json.h"

namespace cli {

void AppendTree(std::string &out, const DecodedTree &tree, int indent)
{
    for (uint32_t i = 0; i < tree.size(); i++) {
        const ZymDecodeField &field = tree[i];
        out.append((size_t)indent + 2 * field.depth, ' ');
        out += field.name;
        if (*field.value) {
            out += ": ";
            out += field.value;
        }
        if (!Whole(field)) {
            out += " [";
            out += ZymDecodeFieldStatusName(field.status);
            out += ", " + std::to_string(field.length) + " bytes";
            if (field.rawLength)
                out += ": " + Hex(field.raw, field.rawLength);
            out += "]";
        }
        out += '\n';
    }
}

void PrintTree(std::ostream &out, const DecodedTree &tree, int indent)
{
    std::string text;
    AppendTree(text, tree, indent);
    out << text;
}

nlohmann::ordered_json FieldJson(const DecodedTree &tree)
{
    std::string text;
    AppendFieldJson(text, tree);
    return nlohmann::ordered_json::parse(text);
}

std::string JsonText(const nlohmann::ordered_json &value)
{
    // The replace handler matters: by default dump throws on bytes that are not UTF-8.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cli

/*
 * Turns a decoded tree into output for people or for programs. PrintTree walks the fields by index
 * and needs no recursion, since each field carries its depth. FieldJson builds a JSON value by
 * parsing the text that AppendFieldJson writes, so the layout is defined in one place, and
 * JsonText turns such a value back into a line.
 */
#include "view/decoded_view.h"

#include "text/text.h"
#include "view/field_json.h"

namespace cli {

void PrintTree(std::ostream &out, const DecodedTree &tree, int indent)
{
    for (uint32_t i = 0; i < tree.size(); i++) {
        const ZymDecodeField &field = tree[i];
        // With indent 4, a field at depth 2 starts after 8 spaces.
        out << std::string((size_t)indent + 2 * field.depth, ' ') << field.name;
        if (*field.value)
            out << ": " << field.value;
        if (!Whole(field)) {
            out << " [" << ZymDecodeFieldStatusName(field.status) << ", " << field.length
                << " bytes";
            if (field.rawLength)
                out << ": " << Hex(field.raw, field.rawLength);
            out << "]";
        }
        out << "\n";
    }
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

#include "view/decoded_view.h"

#include "text/text.h"
#include "view/field_json.h"

namespace cli {

namespace {

bool Whole(const zymdecode::Field &field)
{
    return field.status == zymdecode::FieldStatus::Ok;
}

}  // namespace

void PrintTree(std::ostream &out, const zymdecode::Field &field, int indent)
{
    out << std::string((size_t)indent, ' ') << field.name;
    if (!field.value.empty())
        out << ": " << field.value;
    if (!Whole(field)) {
        out << " [" << zymdecode::StatusName(field.status) << ", " << field.length << " bytes";
        if (!field.raw.empty())
            out << ": " << Hex(field.raw.data(), field.raw.size());
        out << "]";
    }
    out << "\n";
    for (const zymdecode::Field &child : field.children)
        PrintTree(out, child, indent + 2);
}

const std::string &JsonValue(const zymdecode::Field &field)
{
    return field.text.empty() ? field.value : field.text;
}

nlohmann::ordered_json FieldJson(const zymdecode::Field &field)
{
    std::string text;
    AppendFieldJson(text, field);
    return nlohmann::ordered_json::parse(text);
}

std::string JsonText(const nlohmann::ordered_json &value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cli

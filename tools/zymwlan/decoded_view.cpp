/*
 * Turns a decoded field and everything below it into output, either as indented text written
 * straight to a stream or as an ordered JSON value. Both forms recurse through the children and
 * leave the field unchanged, and both use the same status test to decide when the status name is
 * shown. The JSON is built as a value and made into text by a separate step, so a caller can nest
 * it in a larger value first.
 */
#include "decoded_view.h"

#include "cli.h"
#include "view/field_values.h"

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

nlohmann::ordered_json FieldJson(const zymdecode::Field &field)
{
    nlohmann::ordered_json out = {{"key", field.key}, {"name", field.name}};
    // Holds a value only when FieldNumber returns true, so nothing outside that branch may read
    // it.
    uint64_t number;
    if (FieldNumber(field, number)) {
        out["value"] = number;
        out["display"] = field.value;
    } else {
        out["value"] = field.value;
    }
    out["offset"] = field.offset;
    out["length"] = field.length;
    if (!Whole(field))
        out["status"] = zymdecode::StatusName(field.status);
    // A whole container leaves its raw bytes out; one that is not whole keeps them even beside
    // children that were decoded.
    if ((field.children.empty() || !Whole(field)) && !field.raw.empty())
        out["raw"] = Hex(field.raw.data(), field.raw.size());
    if (!field.children.empty()) {
        nlohmann::ordered_json children = nlohmann::ordered_json::array();
        for (const zymdecode::Field &child : field.children)
            children.push_back(FieldJson(child));
        out["children"] = std::move(children);
    }
    return out;
}

std::string JsonText(const nlohmann::ordered_json &value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cli

#include "zymdecode_fields.h"

namespace zymdecode {

const char *StatusName(FieldStatus status)
{
    switch (status) {
    case FieldStatus::Ok:
        return "ok";
    case FieldStatus::Truncated:
        return "truncated";
    case FieldStatus::Overlong:
        return "overlong";
    case FieldStatus::Unknown:
        return "unknown";
    case FieldStatus::Malformed:
        return "malformed";
    }
    return "unknown";
}

const Field *Field::Find(std::string_view wanted) const
{
    if (key == wanted)
        return this;
    for (const Field &c : children)
        if (const Field *f = c.Find(wanted))
            return f;
    return nullptr;
}

}  // namespace zymdecode

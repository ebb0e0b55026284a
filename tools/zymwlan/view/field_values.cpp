#include "view/field_values.h"

#include <cstring>

#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

/* Fields whose text is a name: their number is in their one raw byte. */
const struct {
    const char *key;
    unsigned shift;
    unsigned mask;
} kNamedNumbers[] = {
    {"type", 2, 3},
    {"subtype", 4, 15},
    {"p2p_frame_type", 0, 255},
};

bool NamedNumber(const zymdecode::Field &field, uint64_t &out)
{
    for (const auto &named : kNamedNumbers) {
        if (field.key == named.key && field.raw.size() == 1) {
            out = field.raw[0] >> named.shift & named.mask;
            return true;
        }
    }
    return false;
}

/* The length of the number that leads `text` ("0x0188 (...)": 6), else 0:
 * decimal without leading zeros or 0x hex, then the end or a space. */
size_t LeadingNumber(const std::string &text, uint64_t &out)
{
    size_t end = text.find(' ');
    if (end == std::string::npos)
        end = text.size();
    std::string token = text.substr(0, end);
    bool hex = token.size() > 2 && token[1] == 'x';
    if (!hex && token.size() > 1 && token[0] == '0')
        return 0;
    return ParseWhole(token, UINT64_MAX, out) ? end : 0;
}

/* Text that is its own bytes, or the hex of them: a string, not a number. */
bool IsBytesText(const zymdecode::Field &field)
{
    const std::string &v = field.value;
    if (v.size() == field.raw.size() &&
        (v.empty() || std::memcmp(v.data(), field.raw.data(), v.size()) == 0))
        return true;
    return !field.raw.empty() && v == Hex(field.raw.data(), field.raw.size());
}

}  // namespace

bool FieldNumber(const zymdecode::Field &field, uint64_t &out)
{
    if (field.status != zymdecode::FieldStatus::Ok)
        return false;
    if (NamedNumber(field, out))
        return true;
    return !IsBytesText(field) && LeadingNumber(field.value, out) > 0;
}

std::string FieldColumnText(const zymdecode::Field &field)
{
    uint64_t number;
    if (field.status == zymdecode::FieldStatus::Ok && NamedNumber(field, number))
        return std::to_string(number);
    if (field.status == zymdecode::FieldStatus::Ok && !IsBytesText(field)) {
        if (size_t length = LeadingNumber(field.value, number))
            return field.value.substr(0, length);
    }
    return field.value;
}

}  // namespace cli

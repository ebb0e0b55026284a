#include "view/field_values.h"

#include <cstring>

#include "text/parse.h"
#include "text/text.h"
#include "view/field_path.h"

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
    {"p2p_public_action_subtype", 0, 255},
    {"p2p_action_subtype", 0, 255},
    {kFcsStatusKey, 0, 255},
};

bool NamedNumber(const ZymDecodeField &field, uint64_t &out)
{
    for (const auto &named : kNamedNumbers) {
        if (std::strcmp(field.key, named.key) == 0 && field.rawLength == 1) {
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
bool IsBytesText(const ZymDecodeField &field)
{
    size_t size = std::strlen(field.value);
    if (size == field.rawLength && (size == 0 || std::memcmp(field.value, field.raw, size) == 0))
        return true;
    return field.rawLength && field.value == Hex(field.raw, field.rawLength);
}

}  // namespace

bool FieldNumber(const ZymDecodeField &field, uint64_t &out)
{
    if (field.status != ZymDecodeFieldOk)
        return false;
    if (NamedNumber(field, out))
        return true;
    return !IsBytesText(field) && LeadingNumber(field.value, out) > 0;
}

std::string FieldColumnText(const ZymDecodeField &field)
{
    uint64_t number;
    if (field.status == ZymDecodeFieldOk && NamedNumber(field, number))
        return std::to_string(number);
    if (field.status == ZymDecodeFieldOk && !IsBytesText(field)) {
        if (size_t length = LeadingNumber(field.value, number))
            return std::string(field.value, length);
    }
    const char *status = ZymDecodeFieldStatusName(field.status);
    bool cut = field.status == ZymDecodeFieldTruncated || field.status == ZymDecodeFieldOverlong ||
               field.status == ZymDecodeFieldMalformed;
    return cut && status ? std::string(field.value) + " [" + status + "]" : field.value;
}

}  // namespace cli

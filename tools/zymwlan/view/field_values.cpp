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
 * the number then the end or a space; no leading zeros before the point. */
size_t LeadingNumber(const std::string &text, Number &out)
{
    size_t end = text.find(' ');
    if (end == std::string::npos)
        end = text.size();
    std::string token = text.substr(0, end);
    size_t digits = token[0] == '-' ? 1 : 0;
    bool hex = token.size() > digits + 2 && token[digits + 1] == 'x';
    if (!hex && token.size() > digits + 1 && token[digits] == '0' && token[digits + 1] != '.')
        return 0;
    return ParseNumber(token, out) ? end : 0;
}

/* Whether `text` is the hex of the bytes, as Hex() writes it. */
bool IsHexOf(const char *text, size_t size, const uint8_t *bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    if (size != 2 * count)
        return false;
    for (size_t i = 0; i < count; i++) {
        if (text[2 * i] != digits[bytes[i] >> 4] || text[2 * i + 1] != digits[bytes[i] & 15])
            return false;
    }
    return true;
}

/* Text that is its own bytes, or the hex of them: a string, not a number. */
bool IsBytesText(const ZymDecodeField &field)
{
    size_t size = std::strlen(field.value);
    if (size == field.rawLength && (size == 0 || std::memcmp(field.value, field.raw, size) == 0))
        return true;
    return field.rawLength && IsHexOf(field.value, size, field.raw, field.rawLength);
}

}  // namespace

bool ParseNumber(const std::string &text, Number &out)
{
    out = Number();
    size_t at = text.compare(0, 1, "-") == 0 ? 1 : 0;
    std::string whole = text.substr(at), decimals;
    size_t point = whole.find('.');
    if (point != std::string::npos) {
        decimals = whole.substr(point + 1);
        whole.resize(point);
        if (decimals.empty() || decimals.size() > kMaxDecimals ||
            decimals.find_first_not_of("0123456789") != std::string::npos ||
            whole.compare(0, 2, "0x") == 0 || whole.compare(0, 2, "0X") == 0)
            return false;
    }
    if (!ParseWhole(whole, UINT64_MAX, out.whole))
        return false;
    decimals.resize(kMaxDecimals, '0');
    for (char c : decimals)
        out.billionths = out.billionths * 10 + uint32_t(c - '0');
    out.negative = at == 1 && (out.whole || out.billionths);
    return true;
}

int CompareNumbers(const Number &a, const Number &b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    int sign = a.negative ? -1 : 1;
    if (a.whole != b.whole)
        return a.whole < b.whole ? -sign : sign;
    if (a.billionths != b.billionths)
        return a.billionths < b.billionths ? -sign : sign;
    return 0;
}

bool FieldNumber(const ZymDecodeField &field, Number &out)
{
    out = Number();
    if (field.status != ZymDecodeFieldOk)
        return false;
    if (NamedNumber(field, out.whole))
        return true;
    return !IsBytesText(field) && LeadingNumber(field.value, out) > 0;
}

bool FieldNumber(const ZymDecodeField &field, uint64_t &out)
{
    Number number;
    if (!FieldNumber(field, number) || !number.IsWhole())
        return false;
    out = number.whole;
    return true;
}

std::string FieldColumnText(const ZymDecodeField &field)
{
    uint64_t named;
    if (field.status == ZymDecodeFieldOk && NamedNumber(field, named))
        return std::to_string(named);
    Number number;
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

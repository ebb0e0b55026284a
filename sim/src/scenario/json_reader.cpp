/* Readers of single values, and the path helpers. */
#include "scenario/json_reader.h"

#include "base/guid.h"

namespace zymsim {
namespace scenario_json {

[[noreturn]] void Fail(const std::string &path, const std::string &what)
{
    throw ScenarioError(path + ": " + what);
}

std::string Member(const std::string &path, const std::string &key)
{
    // The document's root has an empty path, so its members read "peers" and not ".peers".
    return path.empty() ? key : path + "." + key;
}

std::string Element(const std::string &path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

int64_t ReadInteger(const json &v, const std::string &path, int64_t min, int64_t max)
{
    std::string range = "expected an integer from " + std::to_string(min) + " to " +
                        std::to_string(max);
    // Judged by how the number was parsed, not by its value: 3 passes, but 3.0 is a floating-point
    // node and is refused.
    if (!v.is_number_integer())
        Fail(path, range);
    // Large unsigned values are compared before the conversion to int64_t, which would wrap them:
    // 18446744073709551615 would turn into -1 and pass as an int32_t. The cast of `max` relies on
    // it not being negative.
    bool above = v.is_number_unsigned() && v.get<uint64_t>() > (uint64_t)max;
    if (above || v.get<int64_t>() < min)
        Fail(path, range);
    return v.get<int64_t>();
}

void ReadValue(const json &v, const std::string &path, bool &out)
{
    // The type is tested before get, here and in the other readers, because the library's own type
    // error is not a ScenarioError and would escape ParseScenario's handler.
    if (!v.is_boolean())
        Fail(path, "expected true or false");
    out = v.get<bool>();
}

void ReadValue(const json &v, const std::string &path, std::string &out)
{
    if (!v.is_string())
        Fail(path, "expected a string");
    out = v.get<std::string>();
}

void ReadValue(const json &v, const std::string &path, uint8_t &out)
{
    // ReadInteger has already confined the value to the target's range, so the narrowing cast here
    // and in the readers below loses nothing.
    out = (uint8_t)ReadInteger(v, path, 0, UINT8_MAX);
}

void ReadValue(const json &v, const std::string &path, uint16_t &out)
{
    out = (uint16_t)ReadInteger(v, path, 0, UINT16_MAX);
}

void ReadValue(const json &v, const std::string &path, uint32_t &out)
{
    out = (uint32_t)ReadInteger(v, path, 0, UINT32_MAX);
}

void ReadValue(const json &v, const std::string &path, int32_t &out)
{
    out = (int32_t)ReadInteger(v, path, INT32_MIN, INT32_MAX);
}

void ReadValue(const json &v, const std::string &, json &out)
{
    // Nothing is checked yet; the reader that asked for the raw node does so later, as ReadBits
    // does for "configMethods".
    out = v;
}

void ReadValue(const json &v, const std::string &path, GUID &out)
{
    if (!v.is_string() || !ParseGuid(v.get<std::string>(), out))
        Fail(path, "expected a GUID such as \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"");
}

void ReadValue(const json &v, const std::string &path, Bytes &out)
{
    if (!v.is_string())
        Fail(path, "expected a hex byte string");
    std::string text = v.get<std::string>();
    GUID guid;
    // A leading brace selects the GUID form, and text that fails as a GUID is not retried as hex.
    // Length is left to the callers: the std::array reader demands exactly N bytes, and the "uuid"
    // reader 16 or none.
    if (!text.empty() && text[0] == '{') {
        if (!ParseGuid(text, guid))
            Fail(path, "expected a GUID such as \"{6B29FC40-CA47-1067-B31D-00DD010662DA}\"");
        out = GuidBytes(guid);
    } else if (!ParseHex(text, out)) {
        Fail(path, "expected hex bytes such as \"02:11:22\" or \"021122\"");
    }
}

}  // namespace scenario_json
}  // namespace zymsim

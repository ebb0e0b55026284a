/* Scenario text as JSON: a syntax error named by line and column, a NUL
 * byte refused, and a key that an object has twice named by its path (the
 * parsed value would keep only the last). */
#include <algorithm>
#include <cstring>

#include "scenario/json_reader.h"

namespace zymsim {
namespace scenario_json {

namespace {

/* A second pass over the text that follows the path of each value. */
class DuplicateKeys : public nlohmann::json_sax<json> {
  public:
    bool null() override
    {
        return Value();
    }
    bool boolean(bool) override
    {
        return Value();
    }
    bool number_integer(number_integer_t) override
    {
        return Value();
    }
    bool number_unsigned(number_unsigned_t) override
    {
        return Value();
    }
    bool number_float(number_float_t, const string_t &) override
    {
        return Value();
    }
    bool string(string_t &) override
    {
        return Value();
    }
    bool binary(binary_t &) override
    {
        return Value();
    }
    bool start_object(std::size_t) override
    {
        return Open(true);
    }
    bool end_object() override
    {
        return Close();
    }
    bool start_array(std::size_t) override
    {
        return Open(false);
    }
    bool end_array() override
    {
        return Close();
    }
    bool key(string_t &key) override
    {
        Level &level = open_.back();
        if (!level.keys.insert(key).second)
            Fail(Member(level.path, key), "duplicate key");
        level.key = key;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

  private:
    struct Level {
        std::string path;
        bool object = false;
        std::set<std::string> keys;
        std::string key;
        size_t elements = 0;
    };

    /* The path of the value that starts now. */
    std::string ValuePath()
    {
        if (open_.empty())
            return "";
        Level &level = open_.back();
        return level.object ? Member(level.path, level.key) : Element(level.path, level.elements++);
    }
    bool Value()
    {
        if (!open_.empty() && !open_.back().object)
            open_.back().elements++;
        return true;
    }
    bool Open(bool object)
    {
        open_.push_back(Level{ValuePath(), object, {}, {}, 0});
        return true;
    }
    bool Close()
    {
        open_.pop_back();
        return true;
    }

    std::vector<Level> open_;
};

/* A file's text ends at its document: a NUL byte would end it early. */
void CheckNoNul(const std::string &text)
{
    size_t nul = text.find('\0');
    if (nul == std::string::npos)
        return;
    size_t line = 1 + (size_t)std::count(text.begin(), text.begin() + (ptrdiff_t)nul, '\n');
    size_t lineStart = text.rfind('\n', nul);
    size_t column = lineStart == std::string::npos ? nul + 1 : nul - lineStart;
    Fail("scenario", "not valid JSON at line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": a NUL byte");
}

/* The parser's own text names the line and column. */
[[noreturn]] void FailSyntax(const json::parse_error &e)
{
    std::string what = e.what();
    size_t at = what.find("parse error at ");
    if (at == std::string::npos)
        Fail("scenario", "not valid JSON: " + what);
    Fail("scenario", "not valid JSON at " + what.substr(at + std::strlen("parse error at ")));
}

}  // namespace

json ParseDocument(const std::string &text)
{
    CheckNoNul(text);
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error &e) {
        FailSyntax(e);
    } catch (const json::exception &e) { /* a number out of range */
        Fail("scenario", std::string("not valid JSON: ") + e.what());
    }
    DuplicateKeys keys;
    json::sax_parse(text, &keys);
    return document;
}

}  // namespace scenario_json
}  // namespace zymsim

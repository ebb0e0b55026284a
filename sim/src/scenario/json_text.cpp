/* Scenario text as JSON: a syntax error named by line and column; a NUL
 * byte, a text over the size cap and nesting over the depth cap refused
 * with theirs; and a key that an object has twice named by its path (the
 * parsed value would keep only the last). */
#include <algorithm>
#include <cstring>

#include "scenario/json_reader.h"
#include "zymsim.h"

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
            Fail(Member(InnerPath(), key), "duplicate key");
        level.key = key;
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

  private:
    /* An open object or array.  Its path is not kept: it is made from the
     * levels around it only when a duplicate names it, so that the pass
     * stays linear in the text however deep it nests. */
    struct Level {
        bool object = false;
        std::set<std::string> keys;
        std::string key;
        size_t elements = 0;
    };

    /* The path of the innermost level: each level around it names the
     * member or element that it opened. */
    std::string InnerPath() const
    {
        std::string path;
        for (size_t i = 0; i + 1 < open_.size(); i++) {
            const Level &level = open_[i];
            path = level.object ? Member(path, level.key) : Element(path, level.elements - 1);
        }
        return path;
    }
    bool Value()
    {
        if (!open_.empty() && !open_.back().object)
            open_.back().elements++;
        return true;
    }
    bool Open(bool object)
    {
        Value();
        open_.push_back(Level{object, {}, {}, 0});
        return true;
    }
    bool Close()
    {
        open_.pop_back();
        return true;
    }

    std::vector<Level> open_;
};

/* "line L, column C" of the byte at `offset`. */
std::string Position(const std::string &text, size_t offset)
{
    size_t line = 1 + (size_t)std::count(text.begin(), text.begin() + (ptrdiff_t)offset, '\n');
    size_t lineStart = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    size_t column = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/* What the text may be before it is parsed: no larger than the cap, free of
 * NUL bytes (one would end a C string early), and nested no deeper than
 * the cap, found in one pass that follows strings and their escapes. */
void CheckShape(const std::string &text)
{
    if (text.size() > ZYMSIM_SCENARIO_MAX_BYTES)
        Fail("scenario", "larger than " + std::to_string(ZYMSIM_SCENARIO_MAX_BYTES >> 20) +
                             " MiB, the most a scenario may hold");
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (c == '\0')
            Fail("scenario", "not valid JSON at " + Position(text, i) + ": a NUL byte");
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > ZYMSIM_SCENARIO_MAX_NESTING)
                Fail("scenario", "nested more than " + std::to_string(ZYMSIM_SCENARIO_MAX_NESTING) +
                                     " arrays and objects deep at " + Position(text, i));
        } else if ((c == ']' || c == '}') && depth > 0) {
            depth--;
        }
    }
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
    CheckShape(text);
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

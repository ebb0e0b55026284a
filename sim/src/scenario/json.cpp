/* Scenario JSON: every field checked, every error named by its JSON path.
 * The readers of its parts are in the json_*.cpp files (json_reader.h). */
#include "scenario/scenario.h"

#include <cstring>

#include "scenario/json_reader.h"

namespace zymsim {

namespace scenario_json {
namespace {

void ReadScenario(const json &v, const std::string &path, Scenario &s)
{
    ObjectReader r(v, path);
    r.Read("adapter", s.adapter);
    r.Read("networkAdapters", s.surroundings.networkAdapters);
    r.Read("deviceNodes", s.surroundings.deviceNodes);
    r.Read("peers", s.surroundings.peers);
    r.Read("rules", s.rules);
    bool listed = r.Take("interfaces") != nullptr;
    r.Read("interfaces", s.surroundings.interfaces);
    std::string clock = "wall";
    r.Read("clock", clock);
    if (clock != "wall" && clock != "manual")
        Fail(r.Path("clock"), "expected \"wall\" or \"manual\", got \"" + clock + "\"");
    s.manualClock = clock == "manual";
    r.Finish();
    if (listed)
        CheckInterfaces(s, r.Path("interfaces"));
    else
        s.surroundings.interfaces = {AdapterInterface(s.adapter)};
    CheckPeerAddresses(s.surroundings.peers, r.Path("peers"));
    CheckRulePeers(s, r.Path("rules"));
}

/* A second pass over the text that names the path of a key an object has
 * twice (the parsed value keeps only the last). */
class DuplicateKeys : public nlohmann::json_sax<json> {
  public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t &) override { return Value(); }
    bool string(string_t &) override { return Value(); }
    bool binary(binary_t &) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }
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
void CheckText(const std::string &text)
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
std::string SyntaxError(const json::parse_error &e)
{
    std::string what = e.what();
    size_t at = what.find("parse error at ");
    if (at == std::string::npos)
        return "scenario: not valid JSON: " + what;
    return "scenario: not valid JSON at " + what.substr(at + std::strlen("parse error at "));
}

}  // namespace
}  // namespace scenario_json

bool ParseScenario(const std::string &text, Scenario &out, std::string &error)
{
    using scenario_json::ScenarioError;
    try {
        scenario_json::CheckText(text);
        nlohmann::json document = nlohmann::json::parse(text);
        scenario_json::DuplicateKeys keys;
        nlohmann::json::sax_parse(text, &keys);
        Scenario scenario;
        scenario_json::ReadScenario(document, "", scenario);
        if (!CompleteScenario(scenario, document.contains("networkAdapters"), error))
            return false;
        out = scenario;
        return true;
    } catch (const ScenarioError &e) {
        error = e.what();
        return false;
    } catch (const nlohmann::json::parse_error &e) {
        error = scenario_json::SyntaxError(e);
        return false;
    }
}

}  // namespace zymsim

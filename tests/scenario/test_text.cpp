/* The loader reads scenario text strictly: the position of a syntax error,
 * the path of a key given twice, nothing after a NUL, the size and nesting
 * caps; the driver's version must fit the library's field. */
#include "zymtest.h"

#include <cstdio>
#include <string>

namespace {

struct TextCase {
    const char *what;
    std::string text;
    std::string error;
};

/* {"peers": and arrays inside one another, `depth` levels in all. */
std::string Nested(size_t depth)
{
    return "{\"peers\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

/* `text` with spaces after it, `size` bytes in all. */
std::string Padded(const std::string &text, size_t size)
{
    return text + std::string(size - text.size(), ' ');
}

}  // namespace

TEST(ScenarioText, RefusalsNameThePlaceOfTheFault)
{
    const TextCase cases[] = {
        {"a missing comma on line 4",
         "{\n  \"adapter\": {\n    \"p2pDevice\": true\n    \"ampdumac\": 3}}",
         "scenario: not valid JSON at line 4, column 14: syntax error while parsing object - "
         "unexpected string literal; expected '}'"},
        {"bytes after the document", "{} x",
         "scenario: not valid JSON at line 1, column 4: syntax error while parsing value - invalid "
         "literal; last read: '{} x'; expected end of input"},
        {"a NUL after the document", std::string("{}\n\0{\"peers\": 1}", 16),
         "scenario: not valid JSON at line 2, column 1: a NUL byte"},
        {"a top-level key twice", R"({"clock": "manual", "clock": "wall"})",
         "clock: duplicate key"},
        {"a key twice deep inside",
         R"({"peers": [{}, {"device": {"name": "a", "intent": 1, "name": "b"}}]})",
         "peers[1].device.name: duplicate key"},
        {"a key twice after an array of values",
         R"({"adapter": {"tidRetryLimits": [1, 2, 3, 4, 5, 6, 7, 8]}, "peers": [{"rssi": 1}, )"
         R"({"deviceAddress": "02:00:00:00:00:02", "rssi": 2, "rssi": 3}]})",
         "peers[1].rssi: duplicate key"},
        {"nested as deep as the cap: read, and refused for what it holds",
         Nested(ZYMSIM_SCENARIO_MAX_NESTING), "peers[0]: expected an object"},
        {"nested one deeper than the cap", Nested(ZYMSIM_SCENARIO_MAX_NESTING + 1),
         "scenario: nested more than 64 arrays and objects deep at line 1, column 73"},
        {"nested 100000 deep", Nested(100000),
         "scenario: nested more than 64 arrays and objects deep at line 1, column 73"},
        {"brackets inside a string, after an escaped quote",
         R"({"clock": "\")" + std::string(100, '[') + R"(\\"})",
         "clock: expected \"wall\" or \"manual\", got \"\"" + std::string(100, '[') + "\\\""},
        {"as large as the cap: read", Padded("{\"clock\": \"x\"}", ZYMSIM_SCENARIO_MAX_BYTES),
         "clock: expected \"wall\" or \"manual\", got \"x\""},
        {"one byte larger than the cap", Padded("{}", ZYMSIM_SCENARIO_MAX_BYTES + 1),
         "scenario: larger than 16 MiB, the most a scenario may hold"},
    };
    /* Read from a file and as text with its size, so that the NUL and what
     * follows it reach the loader by both ways. */
    /* In the working folder, the build's own: runs of other builds share the
     * system's temporary folder. */
    std::string path = "zymsim_scenario_text.json";
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), file);
        std::fclose(file);
        EXPECT_EQ(zymsim_load_scenario_file(path.c_str()), -1);
        EXPECT_EQ(zymsim_last_error(), c.error);
        EXPECT_EQ(zymsim_check_scenario_text(c.text.data(), c.text.size()), -1);
        EXPECT_EQ(zymsim_last_error(), c.error);
        EXPECT_EQ(zymsim_load_scenario_text(c.text.data(), c.text.size()), -1);
        EXPECT_EQ(zymsim_last_error(), c.error);
    }
    std::remove(path.c_str());
}

TEST(ScenarioText, TextWithItsSizeLoadsAsAFileDoes)
{
    const char text[] = "{\"clock\": \"manual\"}";
    EXPECT_EQ(zymsim_check_scenario_text(text, sizeof text - 1), 0);
    EXPECT_EQ(zymsim_load_scenario_text(text, sizeof text - 1), 0);
    EXPECT_EQ(zymsim_check_scenario_text(nullptr, 1), -1);
    EXPECT_STREQ(zymsim_last_error(), "no scenario text");
    zymsim_reset();
}

TEST(ScenarioText, DriverVersionFitsTheLibrarysField)
{
    std::string limit(256, 'v');
    EXPECT_EQ(zymsim_check_scenario(("{\"adapter\": {\"version\": \"" + limit + "\"}}").c_str()), 0)
        << zymsim_last_error();
    EXPECT_EQ(zymsim_check_scenario(("{\"adapter\": {\"version\": \"" + limit + "v\"}}").c_str()),
              -1);
    EXPECT_STREQ(zymsim_last_error(), "adapter.version: at most 256 bytes in UTF-8, got 257");
}

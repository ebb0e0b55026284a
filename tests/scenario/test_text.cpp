/* The loader reads scenario text strictly: the position of a syntax error,
 * the path of a key given twice, nothing after a NUL; the driver's version
 * must fit the library's field. */
#include "zymtest.h"

#include <cstdio>
#include <string>

namespace {

struct TextCase {
    const char *what;
    std::string text;
    const char *error;
};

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
    };
    /* Read from a file, so that the NUL and what follows it reach the loader. */
    std::string path = ::testing::TempDir() + "zymsim_scenario_text.json";
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE *file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), file);
        std::fclose(file);
        EXPECT_EQ(zymsim_load_scenario_file(path.c_str()), -1);
        EXPECT_STREQ(zymsim_last_error(), c.error);
    }
    std::remove(path.c_str());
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

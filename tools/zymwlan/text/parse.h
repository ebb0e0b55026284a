/* Strict input: each check has one message, "must be ..., not 'TEXT'". */
#ifndef ZYMWLAN_PARSE_H
#define ZYMWLAN_PARSE_H

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

/* The longest wait that a --timeout accepts. */
constexpr double kMaxSeconds = 86400;

bool ParseWhole(const std::string &text, uint64_t max, uint64_t &out); /* decimal or 0x hex */
bool ParseNumber(const std::string &text, uint32_t &out);
bool ParseSeconds(const std::string &text, double max, double &out);
bool ParseAddress(const std::string &text, uint8_t out[6]); /* aa:bb:.. or aa-bb-.. */
bool ParseHex(const std::string &text, std::vector<uint8_t> &out);
std::string WholeProblem(const std::string &text, uint64_t min, uint64_t max);
std::string SecondsProblem(const std::string &text, double max);
std::string AddressProblem(const std::string &text);
/* The same checks as option validators, for ->transform: they hand the
 * option the value in plain decimal. */
CLI::Validator WholeNumber(uint64_t min, uint64_t max);
CLI::Validator Seconds(double max = kMaxSeconds);
CLI::Validator DeviceAddress();
/* The name within two edits of `typed` (or starting with it), or "". */
std::string NearestName(const std::string &typed, const std::vector<std::string> &names);

}  // namespace cli

#endif

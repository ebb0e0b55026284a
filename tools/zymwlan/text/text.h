/* Text for output: bytes from the air escaped, addresses, hex, JSON strings. */
#ifndef ZYMWLAN_TEXT_H
#define ZYMWLAN_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

std::string EscapeText(const uint8_t *text, size_t maxLength); /* stops at NUL */
std::string FormatAddress(const uint8_t *address);
std::string FormatOui(const uint8_t *oui); /* xx:xx:xx */
std::string Hex(const uint8_t *data, size_t size);
std::string JsonString(const std::string &text);
/* The same, appended to `out`. */
void AppendJsonString(std::string &out, std::string_view text);

}  // namespace cli

#endif

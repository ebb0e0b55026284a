/* Strict parsing of what the user types: whole numbers, seconds, device
 * addresses, and the nearest name for a mistyped one.  Each check gives one
 * message, used by every command that takes such a value. */
#include "text/parse.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cli {

// Says false when nothing is left from `from` on, which is how a missing number is refused.
// Testing characters here also keeps out the spaces and signs that strtoull and strtod would
// accept.
static bool IsDigits(const std::string &text, size_t from, bool hex)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); i++) {
        char c = text[i];
        bool digit = (c >= '0' && c <= '9') ||
                     (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit)
            return false;
    }
    return true;
}

bool ParseWhole(const std::string &text, uint64_t max, uint64_t &out)
{
    // Hex needs at least one character after the prefix: "0x" alone is taken as decimal and fails
    // on the x. "0x1F" gives 31, while "010" is read in base 10 and gives 10.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (!IsDigits(text, hex ? 2 : 0, hex))
        return false;
    // strtoull reports overflow only through errno and leaves it alone on success, so an old value
    // must be cleared first.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, hex ? 16 : 10);
    if (errno == ERANGE || value > max)
        return false;
    out = value;
    return true;
}

bool ParseNumber(const std::string &text, uint32_t &out)
{
    uint64_t value;
    if (!ParseWhole(text, 0xFFFFFFFFu, value))
        return false;
    out = (uint32_t)value;
    return true;
}

std::string WholeProblem(const std::string &text, uint64_t min, uint64_t max)
{
    uint64_t value;
    // `max` is enforced by the parser and `min` here. An empty result means that the text is
    // acceptable, which is also what a CLI validator returns for success.
    if (ParseWhole(text, max, value) && value >= min)
        return "";
    return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not '" + text + "'";
}

/* Decimal notation, with an exponent if wanted ("1.5", "1e-3"); no sign,
 * "inf", "nan" or hex. */
static bool IsDecimalNumber(const std::string &text)
{
    // For "1e-3" the mantissa is "1", the sign after the e is skipped and "3" is checked as
    // digits. Without an exponent or a dot, npos makes substr take the whole rest.
    size_t exponent = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponent);
    size_t dot = mantissa.find('.');
    std::string whole = mantissa.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : mantissa.substr(dot + 1);
    // One side of the dot may be empty, so "5." and ".5" pass, but "." alone does not. A second
    // dot ends up in the fraction and fails the digit check.
    if (!(whole.empty() || IsDigits(whole, 0, false)) ||
        !(fraction.empty() || IsDigits(fraction, 0, false)) || (whole.empty() && fraction.empty()))
        return false;
    if (exponent == std::string::npos)
        return true;
    size_t digits = exponent + 1;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+'))
        digits++;
    return IsDigits(text, digits, false);
}

bool ParseSeconds(const std::string &text, double max, double &out)
{
    if (!IsDecimalNumber(text))
        return false;
    double value = std::strtod(text.c_str(), nullptr);
    // Well-formed text can still overflow: "1e999" becomes infinity and is refused here.
    if (!std::isfinite(value) || value > max)
        return false;
    out = value;
    return true;
}

std::string SecondsProblem(const std::string &text, double max)
{
    double value;
    if (ParseSeconds(text, max, value))
        return "";
    char range[64];
    std::snprintf(range, sizeof range, "from 0 to %.0f", max);
    return std::string("must be a number of seconds ") + range + ", not '" + text + "'";
}

// Gives -1 for a character that is no hex digit, so callers must test for a negative value before
// they combine two digits.
static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseAddress(const std::string &text, uint8_t out[6])
{
    // Six pairs of digits and five separators make 17 characters. The first separator sets the one
    // that the others must match, so mixed forms are refused.
    if (text.size() != 17 || (text[2] != ':' && text[2] != '-'))
        return false;
    const char separator = text[2];
    for (int i = 0; i < 6; i++) {
        int high = HexDigit(text[i * 3]);
        int low = HexDigit(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != separator))
            return false;
        // The first digit is the high half: "a5" gives 10 << 4 | 5 = 165. On failure the bytes
        // before the bad pair have already been written to `out`.
        out[i] = (uint8_t)(high << 4 | low);
    }
    return true;
}

std::string AddressProblem(const std::string &text)
{
    uint8_t address[6];
    if (ParseAddress(text, address))
        return "";
    return "must be a device address such as 02:11:22:33:44:55 or 02-11-22-33-44-55, not " +
           (text.empty() ? std::string("an empty string") : "'" + text + "'");
}

// Empty text is valid and gives no bytes; an odd number of digits is refused. After a bad digit,
// `out` keeps the bytes decoded before it.
bool ParseHex(const std::string &text, std::vector<uint8_t> &out)
{
    out.clear();
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]);
        int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back((uint8_t)(high << 4 | low));
    }
    return true;
}

/* The validators hand the option the value in plain decimal, so that no
 * other reading ("010" as octal) can follow. */
CLI::Validator WholeNumber(uint64_t min, uint64_t max)
{
    return CLI::Validator(
        [min, max](std::string &text) {
            std::string problem = WholeProblem(text, min, max);
            uint64_t value;
            // Rewrites the option's text in place, so "0x10" reaches the option as "16". Text with
            // a problem is left as typed.
            if (problem.empty() && ParseWhole(text, max, value))
                text = std::to_string(value);
            return problem;
        },
        std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator Seconds(double max)
{
    char range[32];
    std::snprintf(range, sizeof range, "0..%.0f", max);
    return CLI::Validator(
        [max](std::string &text) {
            double value;
            if (!ParseSeconds(text, max, value))
                return SecondsProblem(text, max);
            char plain[40];
            // 17 significant digits are enough for a double to come back unchanged when the option
            // parses this text again.
            std::snprintf(plain, sizeof plain, "%.17g", value);
            text = plain;
            return std::string();
        },
        range);
}

CLI::Validator DeviceAddress()
{
    return CLI::Validator(AddressProblem, "");
}

/* Edit distance (insertions, deletions, substitutions). */
static size_t Distance(const std::string &a, const std::string &b)
{
    // One row of the usual table is enough: before each update, row[j] is the cell above, row[j -
    // 1] the cell to the left, and `diagonal` saves the cell that was just overwritten. For "cat"
    // and "cut" the row goes from 0 1 2 3 through 1 0 1 2 and 2 1 1 2 to 3 2 2 1, so the distance
    // is 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string NearestName(const std::string &typed, const std::vector<std::string> &names)
{
    std::string best;
    size_t bestDistance = 3; /* further than two edits is no suggestion */
    for (const std::string &name : names) {
        // A typed prefix wins at once over closer spellings found earlier. Empty input is excluded
        // because it would be a prefix of any name.
        if (!typed.empty() && name.compare(0, typed.size(), typed) == 0)
            return name;
        size_t d = Distance(typed, name);
        // The strict comparison keeps the earlier of two equally near names. If none is near
        // enough, the result stays empty.
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace cli

/*
 * Holds what the subcommands share: error reports, the library session, text conversion and the
 * interrupt flag. Session::Open starts the simulator if asked, initialises the library and opens
 * the interface, and the destructor undoes the library steps in reverse. The report functions
 * print to stderr and return an exit code, so a caller can report and return in one statement. The
 * parsers return false on bad input and leave the message to the caller.
 */
#include "cli.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "sim_link.h"

namespace cli {

struct StatusEntry {
    ZymWlanStatus status;
    const char *name;
};

// A status without an entry here is reported as "unknown status", with its number still printed by
// ReportStatus.
static const StatusEntry kStatusNames[] = {
    {ZymWlanSuccess, "ZymWlanSuccess"},
    {ZymWlanFailure, "ZymWlanFailure"},
    {ZymWlanServiceError, "ZymWlanServiceError"},
    {ZymWlanNullArgument, "ZymWlanNullArgument"},
    {ZymWlanOutOfMemory, "ZymWlanOutOfMemory"},
    {ZymWlanInvalidParameter, "ZymWlanInvalidParameter"},
    {ZymWlanIeTooLong, "ZymWlanIeTooLong"},
    {ZymWlanBufferTooSmall, "ZymWlanBufferTooSmall"},
    {ZymWlanUnavailable, "ZymWlanUnavailable"},
    {ZymWlanNotInitialized, "ZymWlanNotInitialized"},
    {ZymWlanNotSupported, "ZymWlanNotSupported"},
    {ZymWlanInvalidState, "ZymWlanInvalidState"},
    {ZymWlanCancelled, "ZymWlanCancelled"},
    {ZymWlanBadIeClass, "ZymWlanBadIeClass"},
    {ZymWlanBadIeFrameFlags, "ZymWlanBadIeFrameFlags"},
    {ZymWlanTidMismatch, "ZymWlanTidMismatch"},
};

const char *StatusName(ZymWlanStatus status)
{
    for (const StatusEntry &e : kStatusNames) {
        if (e.status == status)
            return e.name;
    }
    return "unknown status";
}

int ReportStatus(const std::string &what, ZymWlanStatus status)
{
    std::cerr << "zymwlan: " << what << " failed: " << StatusName(status) << " (" << status
              << ")\n";
    return kExitStatus;
}

int ReportError(const std::string &message, int exitCode)
{
    std::cerr << "zymwlan: " << message << "\n";
    return exitCode;
}

// The handle belongs to the library, so it is closed before the library is deinitialised. Each
// step runs only if its counterpart in Open succeeded.
Session::~Session()
{
    if (handle_)
        ZymWlanClose(handle_);
    if (initialized_)
        ZymWlanDeinitialize();
}

int Session::Open(const Options &options)
{
    std::string guid = options.interfaceGuid;
    if (options.useSim) {
        std::string error;
        std::string simGuid;
        if (!StartSimulator(options.scenario, simGuid, error))
            return ReportError(error, kExitSimulator);
        // An interface given by the user wins over the simulator's own.
        if (guid.empty())
            guid = simGuid;
    }
    if (guid.empty())
        return ReportError("no interface: give --interface {GUID} (or --sim)", kExitUsage);

    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanInitialize", status);
    // Set before the interface is opened, so the destructor deinitialises the library even when
    // ZymWlanOpen fails.
    initialized_ = true;
    // Widens char by char, which is enough for the ASCII text of a GUID.
    std::basic_string<ZymWlanChar16> wide(guid.begin(), guid.end());
    status = ZymWlanOpen(wide.c_str(), &handle_);
    if (status != ZymWlanSuccess) {
        // Keeps the destructor from closing a handle that was never opened.
        handle_ = nullptr;
        return ReportStatus("ZymWlanOpen " + guid, status);
    }
    return kExitOk;
}

// Backslashes are doubled so that escapes stay unambiguous: the bytes 41 5C 0A come out as A, two
// backslashes and \x0a. Reading ends at maxLength if no NUL comes first.
std::string EscapeText(const uint8_t *text, size_t maxLength)
{
    std::string out;
    for (size_t i = 0; i < maxLength && text[i]; i++) {
        uint8_t c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back((char)c);
        } else {
            char cell[8];
            std::snprintf(cell, sizeof cell, "\\x%02x", c);
            out += cell;
        }
    }
    return out;
}

std::string FormatAddress(const uint8_t *address)
{
    // Six pairs of digits, five colons and the NUL make 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1],
                  address[2], address[3], address[4], address[5]);
    return text;
}

std::string FormatOui(const uint8_t *oui)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x", oui[0], oui[1], oui[2]);
    return text;
}

bool ParseNumber(const std::string &text, uint32_t &out)
{
    // std::stoull accepts a minus sign and wraps the value, so signs are refused beforehand.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    try {
        size_t used = 0;
        // Base 0 lets the prefix choose the base: 0x10 gives 16, 010 gives 8. Text without digits
        // or a value too large for the type throws, which the catch turns into false.
        unsigned long long v = std::stoull(text, &used, 0);
        // Trailing text, as in "12ab", leaves used short of the size and is refused.
        if (used != text.size() || v > 0xFFFFFFFFull)
            return false;
        out = (uint32_t)v;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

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
    if (text.size() != 17)
        return false;
    // Each byte takes three characters, two digits and a separator, except the last, which has no
    // separator. On false, out may be partly filled.
    for (int i = 0; i < 6; i++) {
        int high = HexDigit(text[i * 3]);
        int low = HexDigit(text[i * 3 + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != ':' && text[i * 3 + 2] != '-'))
            return false;
        out[i] = (uint8_t)(high << 4 | low);
    }
    return true;
}

std::string Hex(const uint8_t *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; i++) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Empty text is valid and gives no bytes. The even length checked first keeps text[i + 1] inside
// the string.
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

std::string JsonString(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back((char)c);
        } else if (c < 0x20) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "\\u%04x", c);
            out += cell;
        } else {
            out.push_back((char)c);
        }
    }
    return out + "\"";
}

// A volatile sig_atomic_t is a type that a signal handler may portably write, so the handler does
// no more than set it.
static volatile std::sig_atomic_t g_interrupted = 0;

static void OnInterrupt(int)
{
    g_interrupted = 1;
}

// The default action of SIGINT would end the process without running destructors; with the
// handler, waiting code polls Interrupted() and can return normally.
void InstallInterruptHandler()
{
    std::signal(SIGINT, OnInterrupt);
}

bool Interrupted()
{
    return g_interrupted != 0;
}

}  // namespace cli

/* Error reports on standard error: "zymwlan: ..." lines, or with --json one
 * JSON object per error. */
#include <iostream>

#include "cli.h"
#include "terminal/console.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "winsim.h"
#endif

namespace cli {

static bool g_jsonErrors = false;

void SetJsonErrors(bool json)
{
    g_jsonErrors = json;
}

const char *StatusName(ZymWlanStatus status)
{
    return ZymWlanStatusName(status);
}

void ClearLastError()
{
    SetLastError(0);
}

uint32_t LastError()
{
    return (uint32_t)GetLastError();
}

#ifndef _WIN32
/* Off Windows the simulated platform stands in for the system: the texts of
 * the codes that it reports. */
struct ErrorText {
    uint32_t code;
    const char *text;
};
static const ErrorText kErrorTexts[] = {
    {2, "The system cannot find the file specified."},
    {5, "Access is denied."},
    {8, "Not enough memory resources are available to process this command."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {31, "A device attached to the system is not functioning."},
    {50, "The request is not supported."},
    {87, "The parameter is incorrect."},
    {122, "The data area passed to a system call is too small."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {1168, "Element not found."},
    {1062, "The service has not been started."},
};
#endif

std::string WindowsErrorText(uint32_t code)
{
#ifdef _WIN32
    wchar_t *text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string out;
    if (length && text)
        out = Utf8FromWide(text, length);
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out.empty() ? "unknown error" : out;
#else
    for (const ErrorText &e : kErrorTexts) {
        if (e.code == code)
            return e.text;
    }
    return "unknown error";
#endif
}

static void Emit(const std::string &message, int exitCode, const std::string &jsonExtra)
{
    if (g_jsonErrors)
        std::cerr << "{\"error\": " << JsonString(message) << ", \"exitCode\": " << exitCode
                  << jsonExtra << "}\n";
    else
        std::cerr << "zymwlan: " << message << "\n";
    std::cerr.flush();
}

int ReportError(const std::string &message, int exitCode)
{
    Emit(message, exitCode, "");
    return exitCode;
}

int ReportStatusMessage(const std::string &message, ZymWlanStatus status)
{
    uint32_t lastError = LastError();
    std::string text = message + ": " + StatusName(status) + " (" + std::to_string(status) + ")";
    std::string json = ", \"status\": " + std::to_string(status) +
                       ", \"statusName\": " + JsonString(StatusName(status));
    if (lastError) {
        std::string errorText = WindowsErrorText(lastError);
        text += "; Windows error " + std::to_string(lastError) + ": " + errorText;
        json += ", \"lastError\": " + std::to_string(lastError) +
                ", \"lastErrorText\": " + JsonString(errorText);
    }
    Emit(text, kExitStatus, json);
    ClearLastError();
    return kExitStatus;
}

int ReportStatus(const std::string &what, ZymWlanStatus status)
{
    return ReportStatusMessage(what + " failed", status);
}

int ReportWindowsError(const std::string &what, uint32_t code, int exitCode)
{
    std::string text = WindowsErrorText(code);
    Emit(what + ": Windows error " + std::to_string(code) + ": " + text, exitCode,
         ", \"lastError\": " + std::to_string(code) + ", \"lastErrorText\": " + JsonString(text));
    return exitCode;
}

void Warn(const std::string &message)
{
    if (g_jsonErrors)
        std::cerr << "{\"warning\": " << JsonString(message) << "}\n";
    else
        std::cerr << "zymwlan: warning: " << message << "\n";
    std::cerr.flush();
}

}  // namespace cli

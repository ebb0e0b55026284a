/* Error reports on standard error: "zymwlan: ..." lines, or with --json one
 * JSON object per error. */
#include "terminal/report.h"

#include <iostream>

#include "platform/tool_platform.h"
#include "text/text.h"

namespace cli {

static bool g_jsonErrors = false;
static bool g_quiet = false;

// Saves the earlier setting rather than assuming false, so that when these objects nest, the end
// of the inner one does not turn reports back on.
QuietReports::QuietReports() : was_(g_quiet)
{
    g_quiet = true;
}

QuietReports::~QuietReports()
{
    g_quiet = was_;
}

void SetJsonErrors(bool json)
{
    g_jsonErrors = json;
}

const char *StatusName(ZymWlanStatus status)
{
    return ZymWlanStatusName(status);
}

// `jsonExtra` is pasted in before the closing brace as it stands, so it must be empty or start
// with a comma and hold values already escaped.
static void Emit(const std::string &message, int exitCode, const std::string &jsonExtra)
{
    if (g_quiet)
        return;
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
    // Taken before any other work, since later calls could overwrite the value.
    uint32_t lastError = platform::LastError();
    std::string text = message + ": " + StatusName(status) + " (" + std::to_string(status) + ")";
    std::string json = ", \"status\": " + std::to_string(status) +
                       ", \"statusName\": " + JsonString(StatusName(status));
    // Zero means that no system error was recorded, and both output forms then leave that part
    // out.
    if (lastError) {
        std::string errorText = platform::ErrorText(lastError);
        text += "; Windows error " + std::to_string(lastError) + ": " + errorText;
        json += ", \"lastError\": " + std::to_string(lastError) +
                ", \"lastErrorText\": " + JsonString(errorText);
    }
    Emit(text, kExitStatus, json);
    // Cleared even when reports are quiet, so that a later report does not show this failure's
    // value again.
    platform::ClearLastError();
    return kExitStatus;
}

int ReportStatus(const std::string &what, ZymWlanStatus status)
{
    return ReportStatusMessage(what + " failed", status);
}

// The code comes from the caller, and the stored last-error value is neither read nor cleared
// here.
int ReportWindowsError(const std::string &what, uint32_t code, int exitCode)
{
    std::string text = platform::ErrorText(code);
    Emit(what + ": Windows error " + std::to_string(code) + ": " + text, exitCode,
         ", \"lastError\": " + std::to_string(code) + ", \"lastErrorText\": " + JsonString(text));
    return exitCode;
}

// Warnings carry no exit code and do not affect the caller's result.
void Warn(const std::string &message)
{
    if (g_quiet)
        return;
    if (g_jsonErrors)
        std::cerr << "{\"warning\": " << JsonString(message) << "}\n";
    else
        std::cerr << "zymwlan: warning: " << message << "\n";
    std::cerr.flush();
}

}  // namespace cli

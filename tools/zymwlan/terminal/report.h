/* Error reports on stderr, "zymwlan: ..." or with --json one JSON object
 * {"error", "exitCode"[, "status", "statusName"][, "lastError", "lastErrorText"]}. */
#ifndef ZYMWLAN_REPORT_H
#define ZYMWLAN_REPORT_H

#include <cstdint>
#include <string>

#include "terminal/exit_codes.h"
#include "zymwlanapi.h"

namespace cli {

const char *StatusName(ZymWlanStatus status); /* ZymWlanStatusName */

void SetJsonErrors(bool json);
/* "WHAT failed: ZymWlanXxx (N)", with the last-error value and its text
 * where the library set one; returns kExitStatus. */
int ReportStatus(const std::string &what, ZymWlanStatus status);
/* The same with MESSAGE in place of "WHAT failed". */
int ReportStatusMessage(const std::string &message, ZymWlanStatus status);
int ReportError(const std::string &message, int exitCode);
/* "WHAT: Windows error N: TEXT" for a failed system call. */
int ReportWindowsError(const std::string &what, uint32_t code, int exitCode);
void Warn(const std::string &message);

/* While one lives, reports and warnings are dropped (their exit codes are
 * still returned): for a try whose failure is no error. */
class QuietReports {
  public:
    QuietReports();
    ~QuietReports();
    QuietReports(const QuietReports &) = delete;
    QuietReports &operator=(const QuietReports &) = delete;

  private:
    bool was_;
};

}  // namespace cli

#endif

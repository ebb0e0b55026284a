/* Internal results of the request operations and their translation into
 * the statuses that the exports return. */
#ifndef ZYMWLAN_CORE_STATUS_H
#define ZYMWLAN_CORE_STATUS_H

#include <stdint.h>
#include "zymwlanapi.h"

enum : int32_t {
    kResultOk = 0,
    kResultTooLong = -1,  /* the request did not fit its buffer */
    kResultMoreData = -2, /* the service answered 122 or 234 */
    kResultWinError = -4  /* any other code */
};

/* What a request came to, with the Windows error code behind it (0 when
 * the service gave none, as for a request too long to send). */
struct InternalResult {
    int32_t kind;
    uint32_t code;
};

/* 0 → ok; 122, 234 → more data; any other code → a Windows error. */
static inline InternalResult ToInternalResult(uint32_t code)
{
    if (code == 0)
        return InternalResult{kResultOk, 0};
    if (code == 122u || code == 234u)
        return InternalResult{kResultMoreData, code};
    return InternalResult{kResultWinError, code};
}

static inline InternalResult TooLongResult(void)
{
    return InternalResult{kResultTooLong, 0};
}

/* ok → success; a Windows error: 8, 14 → out of memory, 50 → not supported,
 * else failure; too long and more data → failure. */
ZymWlanStatus TranslateResult(InternalResult result);

/* The last-error value that the application finds after an export: the code
 * of a Windows error; any other result leaves the value alone. */
void LeaveLastError(InternalResult result);

/* Both at the export: the last-error value left, the status returned. */
ZymWlanStatus ReportResult(InternalResult result);

#endif

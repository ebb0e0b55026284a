/* Internal results of the request operations and their translation into
 * the statuses that the exports return. */
#ifndef ZYMWLAN_CORE_STATUS_H
#define ZYMWLAN_CORE_STATUS_H

#include <stdint.h>
#include "zymwlanapi.h"

typedef int32_t InternalResult;

enum {
    kResultOk = 0,
    kResultTooLong = -1,   /* the request did not fit its buffer */
    kResultMoreData = -2,  /* the service answered 122 or 234 */
    kResultWinError = -4   /* any other code, kept in the thread's last-error value */
};

/* 0 → 0; 122, 234 → -2; any other code → -4 with the code as last-error value. */
InternalResult ToInternalResult(uint32_t code);

/* -4 reads the last-error value: 8, 14 → out of memory; 50 → not supported. */
ZymWlanStatus TranslateResult(InternalResult result);

/* Both steps at once, for operations that hold a Windows error code: any
 * code but 0, 122 and 234 is left in the last-error value. */
static inline ZymWlanStatus TranslateCode(uint32_t code)
{
    return TranslateResult(ToInternalResult(code));
}

static inline int IsMoreDataCode(uint32_t code)
{
    return code == 122u || code == 234u;
}

#endif

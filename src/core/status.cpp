/*
 * Turns the internal outcome of a request into the last-error value and the status that the
 * application gets.
 */
#include "core/status.h"

#include "platform.h"

ZymWlanStatus TranslateResult(InternalResult result)
{
    if (result.kind == kResultWinError) {
        if (result.code == ERROR_NOT_ENOUGH_MEMORY || result.code == ERROR_OUTOFMEMORY)
            return ZymWlanOutOfMemory;
        if (result.code == ERROR_NOT_SUPPORTED)
            return ZymWlanNotSupported;
        return ZymWlanFailure;
    }
    if (result.kind == kResultOk)
        return ZymWlanSuccess;
    return ZymWlanFailure;
}

void LeaveLastError(InternalResult result)
{
    // The kind decides, not the code: a more-data result carries 234, for example, yet does not
    // set it.
    if (result.kind == kResultWinError)
        SetLastError(result.code);
}

ZymWlanStatus ReportResult(InternalResult result)
{
    LeaveLastError(result);
    return TranslateResult(result);
}

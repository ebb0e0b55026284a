#include "core/status.h"

#include "platform.h"

InternalResult ToInternalResult(uint32_t code)
{
    if (code == 0)
        return kResultOk;
    if (IsMoreDataCode(code))
        return kResultMoreData;
    SetLastError(code);
    return kResultWinError;
}

ZymWlanStatus TranslateResult(InternalResult result)
{
    if (result == kResultWinError) {
        DWORD code = GetLastError();
        if (code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY)
            return ZymWlanOutOfMemory;
        if (code == ERROR_NOT_SUPPORTED)
            return ZymWlanNotSupported;
        return ZymWlanFailure;
    }
    if (result == kResultOk)
        return ZymWlanSuccess;
    return ZymWlanFailure;
}

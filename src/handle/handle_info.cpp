/* ZymWlanHandleInfo: the driver's version text and whether the interface has
 * a peer-to-peer device. */
#include "core/library.h"
#include "core/status.h"
#include "driver/variables.h"

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanHandleInfo(ZymWlanHandle *handle,
                                                            ZymWlanHandleInfoRecord *info)
{
    if (!handle || !info)
        return ZymWlanNullArgument;
    if (info->size == 0)
        return ZymWlanInvalidParameter;
    if (info->size < ZYMWLAN_HANDLE_INFO_MIN_SIZE)
        return ZymWlanNotSupported;

    info->versionText[0] = 0;
    InternalResult result = ReadVersionText(handle->context, info->versionText,
                                            sizeof info->versionText);
    if (result.kind == kResultOk) {
        info->flags = 0;
        uint32_t bssIndex;
        InternalResult device = ReadDeviceBssIndex(handle->context, &bssIndex);
        if (device.kind == kResultOk)
            info->flags |= ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE;
        /* Not reported, but its code is left as any failed request's. */
        LeaveLastError(device);
    }
    return ReportResult(result);
}

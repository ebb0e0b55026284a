/* RegisterForFrameRxNotifications: the frame callback of a handle. */
#include "driver/event_mask.h"
#include "events/notification.h"

static ZymWlanStatus RegisterLocked(ZymWlanHandle *handle, ZymWlanFrameRxCallback callback,
                                    void *context)
{
    if (!callback) {
        handle->frameRxCallback = nullptr;
        handle->frameRxContext = nullptr;
        return ZymWlanSuccess;
    }
    InternalResult result = EnableDriverEvent(handle->context, kEventFrameReceived);
    if (result.kind != kResultOk) {
        /* Reported as a service error; the code is left as any failed request's. */
        LeaveLastError(result);
        return ZymWlanServiceError;
    }
    handle->frameRxCallback = callback;
    handle->frameRxContext = context;
    return ZymWlanSuccess;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL RegisterForFrameRxNotifications(
    ZymWlanHandle *handle, ZymWlanFrameRxCallback callback, void *context)
{
    /* Checked before the lock: a null handle may come before the first
     * ZymWlanInitialize, when the lock does not exist yet. */
    if (!handle)
        return ZymWlanNullArgument;
    LockLibrary();
    ZymWlanStatus status = RegisterLocked(handle, callback, context);
    UnlockLibrary();
    return status;
}

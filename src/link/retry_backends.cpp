/* The retry backend table and the process's choice of a row. */
#include "driver/variables.h"
#include "link/retry_backends.h"

enum : uint32_t {
    kAmpduMacSelectsAc = 3u
};

static const RetryBackend kRetryBackends[] = {
    {ZYMWLAN_TID_RESTORE_BLOB_SIZE, TidGetBlob, TidSetBlob, TidGetInfo, TidSetInfo},
    {ZYMWLAN_AC_RESTORE_BLOB_SIZE, AcGetBlob, AcSetBlob, AcGetInfo, AcSetInfo},
};

static const RetryBackend *g_selectedBackend;

const RetryBackend *SelectRetryBackend(ZymWlanHandle *handle)
{
    LockLibrary();
    if (!g_selectedBackend) {
        uint32_t value;
        InternalResult result = ReadAmpduMac(handle->context, &value);
        /* A failed read chooses TID; its code is left as any failed request's. */
        LeaveLastError(result);
        int ac = result.kind == kResultOk && value == kAmpduMacSelectsAc;
        g_selectedBackend = &kRetryBackends[ac ? 1 : 0];
    }
    const RetryBackend *backend = g_selectedBackend;
    UnlockLibrary();
    return backend;
}

/* The retry backend table and the process's choice of a row. */
#include "core/bytes.h"
#include "link/retry_backends.h"
#include "transport/variables.h"

enum : uint32_t { kAmpduMacSelectsAc = 3u };

static const RetryBackend kRetryBackends[] = {
    {ZYMWLAN_TID_RESTORE_BLOB_SIZE, TidGetBlob, TidSetBlob, TidGetInfo, TidSetInfo},
    {ZYMWLAN_AC_RESTORE_BLOB_SIZE, AcGetBlob, AcSetBlob, AcGetInfo, AcSetInfo},
};

static const RetryBackend *g_selectedBackend;

const RetryBackend *SelectRetryBackend(ZymWlanHandle *handle)
{
    LockLibrary();
    if (!g_selectedBackend) {
        uint8_t value[4];
        int ac = QueryVariable(handle->context, "ampdumac", value, sizeof value) == kResultOk &&
                 LoadLe32(value) == kAmpduMacSelectsAc;
        g_selectedBackend = &kRetryBackends[ac ? 1 : 0];
    }
    const RetryBackend *backend = g_selectedBackend;
    UnlockLibrary();
    return backend;
}

/* The four retry exports: argument checks, then the process's backend. */
#include "link/retry_backends.h"

// Each export refuses null arguments, obtains the backend through SelectRetryBackend and forwards
// the call with the handle's context. The access category is passed on unchecked, so judging it is
// left to the backend. Blob sizes are checked here because the backend functions receive no size.
// A caller can ask for the size with a null blob, fetch the blob, and later hand it back to
// restore the settings.
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryRestoreBlob(ZymWlanHandle *handle,
                                                                             int32_t accessCategory,
                                                                             void *blob,
                                                                             uint32_t *blobSize)
{
    if (!handle || !blobSize)
        return ZymWlanNullArgument;
    const RetryBackend *backend = SelectRetryBackend(handle);
    // The size query does not look at the access category, so success here does not mean that the
    // category is valid.
    if (!blob) {
        *blobSize = backend->blobSize;
        return ZymWlanSuccess;
    }
    // The needed size is reported along with the error, so the caller can retry with a larger
    // buffer.
    if (*blobSize < backend->blobSize) {
        *blobSize = backend->blobSize;
        return ZymWlanBufferTooSmall;
    }
    // The size is stored even when the backend fails; the returned status alone tells whether the
    // blob was filled.
    ZymWlanStatus status = backend->getBlob(handle->context, accessCategory, (uint8_t *)blob);
    *blobSize = backend->blobSize;
    return status;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryRestoreBlob(ZymWlanHandle *handle,
                                                                             int32_t accessCategory,
                                                                             const void *blob,
                                                                             uint32_t blobSize)
{
    if (!handle || !blob)
        return ZymWlanNullArgument;
    const RetryBackend *backend = SelectRetryBackend(handle);
    // A larger blob is accepted, and the backend is not told of the extra bytes.
    if (blobSize < backend->blobSize)
        return ZymWlanInvalidParameter;
    return backend->setBlob(handle->context, accessCategory, (const uint8_t *)blob);
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryInfo(ZymWlanHandle *handle,
                                                                      int32_t accessCategory,
                                                                      ZymWlanFrameRetryInfo *info)
{
    if (!handle || !info)
        return ZymWlanNullArgument;
    return SelectRetryBackend(handle)->getInfo(handle->context, accessCategory, info);
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryInfo(
    ZymWlanHandle *handle, int32_t accessCategory, const ZymWlanFrameRetryInfo *info)
{
    if (!handle || !info)
        return ZymWlanNullArgument;
    // Both limits must be equal and fit in one byte: 7 and 7 pass, 7 and 4 do not, and 256 would
    // be stored as 0 by the AC backend's cast.
    if (info->retryLimit1 != info->retryLimit2 || info->retryLimit1 < 0 || info->retryLimit1 > 255)
        return ZymWlanInvalidParameter;
    // The size member of info is not checked here; AcSetInfo compares it with kRetryInfoSize
    // itself.
    return SelectRetryBackend(handle)->setInfo(handle->context, accessCategory, info);
}

/* The two ways of reaching the retry limits: per traffic identifier and per
 * access category.  One backend serves the whole process. */
#ifndef ZYMWLAN_LINK_RETRY_BACKENDS_H
#define ZYMWLAN_LINK_RETRY_BACKENDS_H

#include <stdint.h>

#include "core/library.h"

struct RetryBackend {
    uint32_t blobSize;
    ZymWlanStatus (*getBlob)(const InterfaceContext *context, int32_t accessCategory,
                             uint8_t *blob);
    ZymWlanStatus (*setBlob)(const InterfaceContext *context, int32_t accessCategory,
                             const uint8_t *blob);
    ZymWlanStatus (*getInfo)(const InterfaceContext *context, int32_t accessCategory,
                             ZymWlanFrameRetryInfo *info);
    ZymWlanStatus (*setInfo)(const InterfaceContext *context, int32_t accessCategory,
                             const ZymWlanFrameRetryInfo *info);
};

enum : uint32_t {
    kRetryInfoSize = 12u,
    kBlobTagSize = 4u
};

/* The backend of the process: chosen on the first call from "ampdumac",
 * under the library lock, and kept for good. */
const RetryBackend *SelectRetryBackend(ZymWlanHandle *handle);

/* retry_tid.cpp */
ZymWlanStatus TidGetBlob(const InterfaceContext *context, int32_t accessCategory, uint8_t *blob);
ZymWlanStatus TidSetBlob(const InterfaceContext *context, int32_t accessCategory,
                         const uint8_t *blob);
ZymWlanStatus TidGetInfo(const InterfaceContext *context, int32_t accessCategory,
                         ZymWlanFrameRetryInfo *info);
ZymWlanStatus TidSetInfo(const InterfaceContext *context, int32_t accessCategory,
                         const ZymWlanFrameRetryInfo *info);

/* retry_ac.cpp */
ZymWlanStatus AcGetBlob(const InterfaceContext *context, int32_t accessCategory, uint8_t *blob);
ZymWlanStatus AcSetBlob(const InterfaceContext *context, int32_t accessCategory,
                        const uint8_t *blob);
ZymWlanStatus AcGetInfo(const InterfaceContext *context, int32_t accessCategory,
                        ZymWlanFrameRetryInfo *info);
ZymWlanStatus AcSetInfo(const InterfaceContext *context, int32_t accessCategory,
                        const ZymWlanFrameRetryInfo *info);

#endif

/* The AC backend: read-modify-write of the whole "wme_tx_params" table, one
 * 6-byte record per access category. */
#include <string.h>

#include "core/status.h"
#include "link/retry_backends.h"
#include "transport/variables.h"

enum : uint32_t {
    kRecordSize = 6u,
    kTableSize = 4u * kRecordSize,
    kFirstLimit = 0u,   /* record bytes holding the two retry limits */
    kSecondLimit = 2u
};

static const char kTableVariable[] = "wme_tx_params";
static const uint8_t kAcTag[kBlobTagSize] = {'A', 'C', ' ', ' '};

static int ValidCategory(int32_t accessCategory)
{
    return (uint32_t)accessCategory <= 3u;
}

static uint8_t *RecordOf(uint8_t *table, int32_t accessCategory)
{
    return table + kRecordSize * (uint32_t)accessCategory;
}

static InternalResult ReadTable(const InterfaceContext *context, uint8_t *table)
{
    return QueryVariable(context, kTableVariable, table, kTableSize);
}

static InternalResult WriteTable(const InterfaceContext *context, const uint8_t *table)
{
    return WriteVariable(context, kTableVariable, table, kTableSize);
}

ZymWlanStatus AcGetBlob(const InterfaceContext *context, int32_t accessCategory, uint8_t *blob)
{
    if (!ValidCategory(accessCategory))
        return ZymWlanNotSupported;
    uint8_t table[kTableSize];
    InternalResult result = ReadTable(context, table);
    if (result != kResultOk)
        return TranslateResult(result);
    memcpy(blob + kBlobTagSize, RecordOf(table, accessCategory), kRecordSize);
    memcpy(blob, kAcTag, sizeof kAcTag);
    return ZymWlanSuccess;
}

ZymWlanStatus AcGetInfo(const InterfaceContext *context, int32_t accessCategory,
                        ZymWlanFrameRetryInfo *info)
{
    if (!ValidCategory(accessCategory))
        return ZymWlanNotSupported;
    uint8_t table[kTableSize];
    InternalResult result = ReadTable(context, table);
    if (result != kResultOk)
        return TranslateResult(result);
    const uint8_t *record = RecordOf(table, accessCategory);
    info->retryLimit1 = record[kFirstLimit];
    info->retryLimit2 = record[kSecondLimit];
    return ZymWlanSuccess;
}

ZymWlanStatus AcSetBlob(const InterfaceContext *context, int32_t accessCategory,
                        const uint8_t *blob)
{
    if (memcmp(blob, kAcTag, sizeof kAcTag) != 0)
        return ZymWlanInvalidParameter;
    if (!ValidCategory(accessCategory))
        return ZymWlanNotSupported;
    uint8_t table[kTableSize];
    InternalResult result = ReadTable(context, table);
    if (result == kResultOk) {
        memcpy(RecordOf(table, accessCategory), blob + kBlobTagSize, kRecordSize);
        result = WriteTable(context, table);
    }
    return TranslateResult(result);
}

ZymWlanStatus AcSetInfo(const InterfaceContext *context, int32_t accessCategory,
                        const ZymWlanFrameRetryInfo *info)
{
    if (info->size != kRetryInfoSize)
        return ZymWlanInvalidParameter;
    if (!ValidCategory(accessCategory))
        return ZymWlanNotSupported;
    uint8_t table[kTableSize];
    InternalResult result = ReadTable(context, table);
    if (result == kResultOk) {
        uint8_t *record = RecordOf(table, accessCategory);
        record[kFirstLimit] = (uint8_t)info->retryLimit1;
        record[kSecondLimit] = (uint8_t)info->retryLimit2;
        result = WriteTable(context, table);
    }
    return TranslateResult(result);
}

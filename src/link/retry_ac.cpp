/* The AC backend: read-modify-write of the whole "wme_tx_params" table, one
 * 6-byte record per access category. */
#include <string.h>

#include "core/status.h"
#include "link/retry_backends.h"
#include "transport/variables.h"

// Each of the four entry points reads the driver's whole 24-byte table into a local buffer and
// works on the one record that the access category selects. The getters copy from that record,
// either raw behind a tag or as two separate limits. The setters change the record in place and
// write the whole table back, so the other three records return as they were read. A failed read
// ends the call before the caller's output or the driver's table is touched.
enum : uint32_t {
    kRecordSize = 6u,
    kTableSize = 4u * kRecordSize,
    kFirstLimit = 0u, /* record bytes holding the two retry limits */
    kSecondLimit = 2u
};

static const char kTableVariable[] = "wme_tx_params";
// Four characters without a NUL. A blob is this tag followed by the raw record, 4 + 6 = 10 bytes.
static const uint8_t kAcTag[kBlobTagSize] = {'A', 'C', ' ', ' '};

static int ValidCategory(int32_t accessCategory)
{
    // The cast turns a negative category into a huge number, so one comparison refuses both ends:
    // -1 becomes 4294967295.
    return (uint32_t)accessCategory <= 3u;
}

static uint8_t *RecordOf(uint8_t *table, int32_t accessCategory)
{
    // Category 2 starts at byte 12. The category must already have passed ValidCategory, which
    // ReadTable sees to.
    return table + kRecordSize * (uint32_t)accessCategory;
}

/* Checks the access category and reads the table that holds its record. */
static ZymWlanStatus ReadTable(const InterfaceContext *context, int32_t accessCategory,
                               uint8_t *table)
{
    // Refused before any driver request is made.
    if (!ValidCategory(accessCategory))
        return ZymWlanNotSupported;
    return ReportResult(QueryVariable(context, kTableVariable, table, kTableSize));
}

static ZymWlanStatus WriteTable(const InterfaceContext *context, const uint8_t *table)
{
    return ReportResult(WriteVariable(context, kTableVariable, table, kTableSize));
}

ZymWlanStatus AcGetBlob(const InterfaceContext *context, int32_t accessCategory, uint8_t *blob)
{
    uint8_t table[kTableSize];
    ZymWlanStatus status = ReadTable(context, accessCategory, table);
    if (status != ZymWlanSuccess)
        return status;
    memcpy(blob + kBlobTagSize, RecordOf(table, accessCategory), kRecordSize);
    memcpy(blob, kAcTag, sizeof kAcTag);
    return ZymWlanSuccess;
}

ZymWlanStatus AcGetInfo(const InterfaceContext *context, int32_t accessCategory,
                        ZymWlanFrameRetryInfo *info)
{
    uint8_t table[kTableSize];
    ZymWlanStatus status = ReadTable(context, accessCategory, table);
    if (status != ZymWlanSuccess)
        return status;
    const uint8_t *record = RecordOf(table, accessCategory);
    // Only the two limits are filled in; the other members of info are left alone.
    info->retryLimit1 = record[kFirstLimit];
    info->retryLimit2 = record[kSecondLimit];
    return ZymWlanSuccess;
}

ZymWlanStatus AcSetBlob(const InterfaceContext *context, int32_t accessCategory,
                        const uint8_t *blob)
{
    // A blob with another tag is refused before the table is read.
    if (memcmp(blob, kAcTag, sizeof kAcTag) != 0)
        return ZymWlanInvalidParameter;
    uint8_t table[kTableSize];
    ZymWlanStatus status = ReadTable(context, accessCategory, table);
    if (status != ZymWlanSuccess)
        return status;
    // Restores all six bytes of the record, where AcSetInfo changes just two.
    memcpy(RecordOf(table, accessCategory), blob + kBlobTagSize, kRecordSize);
    return WriteTable(context, table);
}

ZymWlanStatus AcSetInfo(const InterfaceContext *context, int32_t accessCategory,
                        const ZymWlanFrameRetryInfo *info)
{
    if (info->size != kRetryInfoSize)
        return ZymWlanInvalidParameter;
    uint8_t table[kTableSize];
    ZymWlanStatus status = ReadTable(context, accessCategory, table);
    if (status != ZymWlanSuccess)
        return status;
    uint8_t *record = RecordOf(table, accessCategory);
    // The export admits only 0 to 255, so the cast loses nothing. The record's other four bytes
    // keep the values just read.
    record[kFirstLimit] = (uint8_t)info->retryLimit1;
    record[kSecondLimit] = (uint8_t)info->retryLimit2;
    return WriteTable(context, table);
}

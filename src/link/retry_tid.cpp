/* The TID backend: one "ampdu_retry_limit_tid" request per traffic
 * identifier of the access category. */
#include <string.h>

#include "core/bytes.h"
#include "core/status.h"
#include "link/retry_backends.h"
#include "transport/variables.h"

/* The IEEE 802.11 mapping of user priorities to access categories, walked
 * in the order given. */
struct AccessCategoryTids {
    // Filled from the front; count says how many entries hold TIDs, and the loops in this file
    // stop there.
    uint8_t tids[2];
    uint32_t count;
};

// Indexed directly by access category, so the order of the rows matters and RowOf's upper bound of
// 3 must follow their number.
static const AccessCategoryTids kAccessCategoryTids[] = {
    {{0, 3}, 2}, /* best effort */
    {{1, 2}, 2}, /* background */
    {{4, 5}, 2}, /* video */
    {{6, 7}, 2}, /* voice */
};

static const char kTidVariable[] = "ampdu_retry_limit_tid";
static const uint8_t kTidTag[kBlobTagSize] = {'T', 'I', 'D', ' '};

/* TID restore blob: tag, two {TID, limit} pairs, the count of pairs. */
enum : uint32_t {
    // The pairs take bytes 4 to 7 and the little-endian count bytes 8 to 11. For video with both
    // limits at 7 the blob is 'T' 'I' 'D' ' ', then 4 7 5 7, then 2 0 0 0.
    kTidPairsOffset = 4u,
    kTidCountOffset = 8u
};

static const AccessCategoryTids *RowOf(int32_t accessCategory)
{
    // The category is signed, so negative values are refused here before they can index the table.
    if (accessCategory < 0 || accessCategory > 3)
        return nullptr;
    return &kAccessCategoryTids[accessCategory];
}

/* Reads {TID, retry limit} for one TID. */
static InternalResult ReadTidLimit(const InterfaceContext *context, uint8_t tid, uint8_t reply[2])
{
    // The query names its TID in byte 0 and leaves byte 1 zero; in the reply the limit is in byte
    // 1, where TidGetInfo picks it up.
    const uint8_t parameter[2] = {tid, 0};
    return QueryBssVariable(context, kTidVariable, parameter, sizeof parameter, reply, 2);
}

static InternalResult WriteTidLimit(const InterfaceContext *context, uint8_t tid, uint8_t limit)
{
    const uint8_t value[2] = {tid, limit};
    return WriteVariable(context, kTidVariable, value, sizeof value);
}

// The tag goes in last, once each TID of the row has answered. After a failed read this call has
// stored only pairs and a count, and TidSetBlob refuses a blob without the tag.
ZymWlanStatus TidGetBlob(const InterfaceContext *context, int32_t accessCategory, uint8_t *blob)
{
    const AccessCategoryTids *row = RowOf(accessCategory);
    if (!row)
        return ZymWlanNotSupported;
    InternalResult result = {};
    uint32_t pairs = 0;
    for (; pairs < row->count; pairs++) {
        uint8_t *pair = blob + kTidPairsOffset + 2 * pairs;
        // Stored before the query, so when the query fails the pair after the counted ones names
        // the TID that gave no answer.
        pair[0] = row->tids[pairs];
        uint8_t reply[2];
        result = ReadTidLimit(context, row->tids[pairs], reply);
        if (result.kind != kResultOk)
            break;
        // Both bytes come from the reply, the TID included, and BlobMatchesRow later compares that
        // TID with the row.
        memcpy(pair, reply, sizeof reply);
    }
    // Stored on failure too: if the second TID fails, the count is 1.
    StoreLe32(blob + kTidCountOffset, pairs);
    if (result.kind != kResultOk)
        return ReportResult(result);
    memcpy(blob, kTidTag, sizeof kTidTag);
    return ZymWlanSuccess;
}

ZymWlanStatus TidGetInfo(const InterfaceContext *context, int32_t accessCategory,
                         ZymWlanFrameRetryInfo *info)
{
    if (info->size != kRetryInfoSize)
        return ZymWlanInvalidParameter;
    const AccessCategoryTids *row = RowOf(accessCategory);
    if (!row)
        return ZymWlanNotSupported;
    // -1 marks a limit not read. If TID 6 answers 4 and TID 7 then fails, the caller gets an error
    // with retryLimit1 at 4 and retryLimit2 still at -1.
    info->retryLimit1 = -1;
    info->retryLimit2 = -1;
    int32_t *limits[2] = {&info->retryLimit1, &info->retryLimit2};
    for (uint32_t i = 0; i < row->count && i < 2; i++) {
        uint8_t reply[2];
        InternalResult result = ReadTidLimit(context, row->tids[i], reply);
        if (result.kind != kResultOk)
            return ReportResult(result);
        *limits[i] = reply[1];
    }
    return ZymWlanSuccess;
}

/* A blob belongs to the access category when its count and its TIDs are
 * the row's; the limits may be anything. */
static int BlobMatchesRow(const uint8_t *blob, const AccessCategoryTids *row)
{
    // This also bounds the loop below to pairs the blob really holds. A best effort blob (TIDs 0
    // and 3) offered for video (4 and 5) passes here and fails on its first TID.
    if (LoadLe32(blob + kTidCountOffset) != row->count)
        return 0;
    for (uint32_t i = 0; i < row->count; i++) {
        if (blob[kTidPairsOffset + 2 * i] != row->tids[i])
            return 0;
    }
    return 1;
}

ZymWlanStatus TidSetBlob(const InterfaceContext *context, int32_t accessCategory,
                         const uint8_t *blob)
{
    if (memcmp(blob, kTidTag, sizeof kTidTag) != 0)
        return ZymWlanInvalidParameter;
    const AccessCategoryTids *row = RowOf(accessCategory);
    if (!row)
        return ZymWlanNotSupported;
    // The whole blob is checked before the first write, so a mismatch leaves the driver's limits
    // as they were.
    if (!BlobMatchesRow(blob, row))
        return ZymWlanTidMismatch;
    for (uint32_t i = 0; i < row->count; i++) {
        const uint8_t *pair = blob + kTidPairsOffset + 2 * i;
        InternalResult result = WriteTidLimit(context, pair[0], pair[1]);
        // Stops at the first failure; a pair written before it stays in force.
        if (result.kind != kResultOk)
            return ReportResult(result);
    }
    return ZymWlanSuccess;
}

ZymWlanStatus TidSetInfo(const InterfaceContext *context, int32_t accessCategory,
                         const ZymWlanFrameRetryInfo *info)
{
    if (info->size != kRetryInfoSize)
        return ZymWlanInvalidParameter;
    const AccessCategoryTids *row = RowOf(accessCategory);
    if (!row)
        return ZymWlanNotSupported;
    for (uint32_t i = 0; i < row->count; i++) {
        // Each TID of the row gets the same limit, taken from retryLimit1 and narrowed to the one
        // byte the request carries; retryLimit2 is not read.
        InternalResult result = WriteTidLimit(context, row->tids[i], (uint8_t)info->retryLimit1);
        if (result.kind != kResultOk)
            return ReportResult(result);
    }
    return ZymWlanSuccess;
}

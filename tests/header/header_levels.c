/* Every record and the inline helpers of zymwlanapi.h, used from C. */
#include "zymwlanapi.h"

int zymwlan_header_levels(void);

int zymwlan_header_levels(void)
{
    ZymWlanHandleInfoRecord info;
    ZymWlanIeListParams params;
    ZymWlanVendorIe vendor;
    ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
    info.size = sizeof info;
    params.size = sizeof params;
    vendor.ieClass = 1;
    params.filters = filters;
    params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
    return (int)(info.size + params.size + params.filterCount + vendor.ieClass) +
           (ZymWlanStatusName(ZymWlanTidMismatch)[0] == 'Z') + ZymWlanRequestRecordingDump();
}

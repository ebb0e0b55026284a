// Every record and the inline helpers of zymwlanapi.h, used from C++.
#include "zymwlanapi.h"

int zymwlan_header_levels_cpp();

int zymwlan_header_levels_cpp()
{
    ZymWlanHandleInfoRecord info = ZymWlanHandleInfoRecord();
    ZymWlanIeListParams params = ZymWlanIeListParams();
    ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
    info.size = sizeof info;
    params.size = sizeof params;
    params.filters = filters;
    params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
    return static_cast<int>(info.size + params.size + params.filterCount) +
           (ZymWlanStatusName(ZymWlanTidMismatch)[0] == 'Z') + ZymWlanRequestRecordingDump();
}

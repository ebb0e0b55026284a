/* Every record and the inline helper of zymwlanapi.h, used from C. */
#include "zymwlanapi.h"

int zymwlan_header_levels(void);

int zymwlan_header_levels(void)
{
    ZymWlanHandleInfoRecord info;
    ZymWlanIeListParams params;
    ZymWlanVendorIe vendor;
    info.size = sizeof info;
    params.size = sizeof params;
    vendor.ieClass = 1;
    return (int)(info.size + params.size + vendor.ieClass) +
           (ZymWlanStatusName(ZymWlanTidMismatch)[0] == 'Z');
}

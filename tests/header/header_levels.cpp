// Every record and the inline helper of zymwlanapi.h, used from C++.
#include "zymwlanapi.h"

int zymwlan_header_levels_cpp();

int zymwlan_header_levels_cpp()
{
    ZymWlanHandleInfoRecord info = ZymWlanHandleInfoRecord();
    ZymWlanIeListParams params = ZymWlanIeListParams();
    info.size = sizeof info;
    params.size = sizeof params;
    return static_cast<int>(info.size + params.size) +
           (ZymWlanStatusName(ZymWlanTidMismatch)[0] == 'Z');
}

/* The public header compiles as C, and its records have the documented sizes. */
#include "zymwlanapi.h"

_Static_assert(sizeof(ZymWlanFrameRetryInfo) == 12, "retry info");
_Static_assert(sizeof(ZymWlanIeFilter) == 8, "filter");
_Static_assert(sizeof(ZymWlanHandleInfoRecord) == 264, "handle info");

int zymwlan_header_c_status(void)
{
    ZymWlanHandleInfoRecord info = {sizeof info, 0, {0}};
    static const ZymWlanChar16 guid[] = ZYMWLAN_TEXT("{00000000-0000-0000-0000-000000000000}");
    int helpers = guid[0] == '{' && ZymWlanStatusName(ZymWlanSuccess)[7] == 'S';
    return helpers ? (int)info.size + ZymWlanTidMismatch : -1;
}

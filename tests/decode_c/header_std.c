/* zymdecode.h on its own, in every C standard the tests build it with. */
#include "zymdecode.h"

int zymdecode_header_c(void);
int zymdecode_header_c(void)
{
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, NULL, 0};
    return (int)source.size;
}

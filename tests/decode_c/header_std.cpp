// zymdecode.h on its own, in every C++ standard the tests build it with.
#include "zymdecode.h"

int zymdecode_header_cpp();
int zymdecode_header_cpp()
{
    ZymDecodeSource source = {sizeof source, ZymDecodeFrame, 0, NULL, 0};
    return static_cast<int>(source.size) + static_cast<int>(ZymDecodeComplete);
}

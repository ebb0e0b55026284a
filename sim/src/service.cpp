/*
 * Answers every service request with ERROR_NOT_SUPPORTED and zero bytes returned, leaving out
 * untouched.
 */
#include "service.h"

namespace zymsim {

uint32_t HandleServiceRequest(World &world, const Bytes &request, uint8_t *out, uint32_t outSize,
                              DWORD *bytesReturned)
{
    *bytesReturned = 0;
    return ERROR_NOT_SUPPORTED;
}

}  // namespace zymsim

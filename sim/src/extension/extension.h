/* The vendor's service extension inside the WLAN service: it answers the
 * service control requests (control type 0). */
#ifndef ZYMSIM_EXTENSION_H
#define ZYMSIM_EXTENSION_H

#include "world/world.h"

namespace zymsim {

/* Reply header size and the offset of its length word. */
const uint32_t kServiceHeaderSize = 28;
const uint32_t kServiceLengthOffset = 24;

/* Runs with the world locked, after the answering rules.  `request` is a
 * copy of the in buffer; the reply is written to `out` (the caller's out
 * buffer, `outSize` bytes). */
uint32_t HandleServiceRequest(World &world, const Bytes &request, uint8_t *out, uint32_t outSize,
                              DWORD *bytesReturned);

}  // namespace zymsim

#endif

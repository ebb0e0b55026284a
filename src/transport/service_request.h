/* The service control request: one exchange with the vendor's service
 * extension inside the WLAN service, used for a peer's IE data. */
#ifndef ZYMWLAN_TRANSPORT_SERVICE_REQUEST_H
#define ZYMWLAN_TRANSPORT_SERVICE_REQUEST_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

enum : uint32_t {
    kServiceRequestId = 0x00181000u,
    kServiceHeaderSize = 28u,
    kServiceLengthOffset = 24u,
    kIeQuerySize = 16u,
    kIeQueryAddressOffset = 8u
};

/* Fills the 16-byte IE query for the peer's 6-byte device address. */
void BuildIeQuery(uint8_t query[kIeQuerySize], const uint8_t *peerAddress);

/* Sends the query with `length` bytes of reply data offered.  On success
 * the reply data are copied into `buffer` when they fit.  *replyLength
 * (optional) receives the reply's length word, also after a failed
 * exchange; it is left alone when no request buffer could be allocated (a
 * Windows error 8). */
InternalResult SendServiceRequest(const InterfaceContext *context,
                                  const uint8_t query[kIeQuerySize], void *buffer, uint32_t length,
                                  uint32_t *replyLength);

#endif

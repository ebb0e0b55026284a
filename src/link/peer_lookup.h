/* From a peer's device address to the local link that serves it: the peer's
 * device node and the local network adapter. */
#ifndef ZYMWLAN_LINK_PEER_LOOKUP_H
#define ZYMWLAN_LINK_PEER_LOOKUP_H

#include <stdint.h>

#include "platform.h"

enum : uint32_t {
    kAdapterBufferSize = 15360u, /* first guess at the adapter list's size */
    kAdapterListCalls = 3u,      /* GetAdaptersAddresses calls at most */
    kAdapterNameChars = 48u      /* wide characters for a GUID string, NUL included */
};

/* 0 with the serving interface GUID (16 bytes) and the peer interface address
 * (6 bytes) filled, else a non-zero Windows error code. */
uint32_t FindPeerDevice(const uint8_t *peerAddress, GUID *servingInterfaceGuid,
                        uint8_t *peerInterfaceAddress);

/* 0 with the local interface address (6 bytes) filled, else a non-zero
 * Windows error code. */
uint32_t FindAdapterAddress(const GUID *servingInterfaceGuid, uint8_t *localInterfaceAddress);

/* The walk over an adapter list that GetAdaptersAddresses wrote into
 * `buffer` (`size` bytes): 0, ERROR_BAD_LENGTH or ERROR_NOT_FOUND. */
uint32_t FindAdapterInList(const void *buffer, uint32_t size, const GUID *servingInterfaceGuid,
                           uint8_t *localInterfaceAddress);

#endif

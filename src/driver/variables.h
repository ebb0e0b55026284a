/* The driver's word and text variables, each read here and nowhere else;
 * every word is little-endian.  The tables and masks that the features
 * read and write whole ("event_msgs", "wme_tx_params",
 * "ampdu_retry_limit_tid", "p2p_vndr_ie") stay with their features. */
#ifndef ZYMWLAN_DRIVER_VARIABLES_H
#define ZYMWLAN_DRIVER_VARIABLES_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

/* "ver": the version text, `size` bytes of the reply buffer. */
InternalResult ReadVersionText(const InterfaceContext *context, uint8_t *text, uint32_t size);

/* "p2p_dev": the BSS configuration index of the interface's P2P device. */
InternalResult ReadDeviceBssIndex(const InterfaceContext *context, uint32_t *bssIndex);

/* "bsscfg:p2p_if" for a local interface address: the BSS configuration index
 * of that link, the first word of a 20-byte reply. */
InternalResult ReadInterfaceBssIndex(const InterfaceContext *context,
                                     const uint8_t localInterfaceAddress[6], uint32_t *bssIndex);

/* "ampdumac": 3 when the retry limits are kept per access category. */
InternalResult ReadAmpduMac(const InterfaceContext *context, uint32_t *value);

#endif

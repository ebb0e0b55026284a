/* Vendor IE blocks: the "del" and "add" blocks of the driver variable
 * "p2p_vndr_ie". */
#ifndef ZYMWLAN_IE_VENDOR_IE_H
#define ZYMWLAN_IE_VENDOR_IE_H

#include <stdint.h>

#include "zymwlanapi.h"

enum : uint32_t {
    kVendorIeBlockHeaderSize = 8u,
    kVendorIeItemHeaderSize = 9u,
    kVendorIeOuiSize = 3u,
    kVendorIeClass2Shift = 12u
};

/* Validates both lists and gives the value's size in *size.  With a buffer
 * of *size bytes (in) also writes the blocks. */
ZymWlanStatus BuildVendorIeBlocks(const ZymWlanVendorIe *deleteIes, uint32_t deleteCount,
                                  const ZymWlanVendorIe *addIes, uint32_t addCount, uint8_t *buffer,
                                  uint32_t *size);

/* Writes one block ("del" or "add") into at most `space` bytes; returns the
 * bytes written. */
uint32_t WriteVendorIeBlock(const char *command, const ZymWlanVendorIe *list, uint32_t count,
                            uint8_t *dest, uint32_t space);

#endif

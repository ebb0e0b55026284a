/* Driver variable request bytes: plain and "bsscfg:" forms. */
#ifndef ZYMWLAN_TRANSPORT_VARIABLES_H
#define ZYMWLAN_TRANSPORT_VARIABLES_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

enum : uint32_t {
    kVariableReadSize = 256u,   /* every read sends this many request bytes */
    kVariableWriteSize = 512u   /* every write is packed into this many */
};

/* Packs name (lower-cased), NUL and value into output.  Returns the packed
 * length; 0 with *overflow = -1 when it would exceed capacity. */
uint32_t PackVariable(const char *name, const void *value, uint32_t valueLength, void *output,
                      uint32_t capacity, int32_t *overflow);

InternalResult QueryVariable(const InterfaceContext *context, const char *name, void *dest,
                             uint32_t copyLength);

InternalResult QueryBssVariable(const InterfaceContext *context, const char *name,
                                const void *parameters, uint32_t parametersLength, void *dest,
                                uint32_t copyLength);

/* Packs name and value into a 512-byte buffer and sends the packed bytes with
 * SetDriverVariable: the write step of every read-modify-write. */
InternalResult WriteVariable(const InterfaceContext *context, const char *name, const void *value,
                             uint32_t valueLength);

#endif

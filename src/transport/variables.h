/* Driver variable requests: the plain and "bsscfg:" forms of a read, and
 * the write, each in the variable envelopes of transport/control.h. */
#ifndef ZYMWLAN_TRANSPORT_VARIABLES_H
#define ZYMWLAN_TRANSPORT_VARIABLES_H

#include <stdint.h>

#include "core/library.h"
#include "core/status.h"

enum : uint32_t {
    kVariableReadSize = 256u, /* every read sends this many request bytes */
    kVariableWriteSize = 512u /* a write's packed bytes are at most this many */
};

/* Packs name (lower-cased), NUL and value into output.  Returns the packed
 * length; 0 with *overflow = -1 when it would exceed capacity. */
uint32_t PackVariable(const char *name, const void *value, uint32_t valueLength, void *output,
                      uint32_t capacity, int32_t *overflow);

/* Reads a variable: 256 request bytes, the name (lower-cased) and zeros.
 * On success copyLength bytes (at most 256) go to dest: the bytes that the
 * driver returned, then past a short reply the request's own bytes.
 * Nothing is sent for a name of 256 bytes or more. */
InternalResult QueryVariable(const InterfaceContext *context, const char *name, void *dest,
                             uint32_t copyLength);

/* The same with "bsscfg:" before the name, then BSS configuration index 0
 * and the parameters. */
InternalResult QueryBssVariable(const InterfaceContext *context, const char *name,
                                const void *parameters, uint32_t parametersLength, void *dest,
                                uint32_t copyLength);

/* Sends the packed name and value, when they fit 512 bytes: the write step
 * of every read-modify-write. */
InternalResult WriteVariable(const InterfaceContext *context, const char *name, const void *value,
                             uint32_t valueLength);

#endif

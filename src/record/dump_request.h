/* Requests for a flight recorder dump, from this process (the header's
 * ZymWlanRequestRecordingDump) or another (zymwlan record --dump): on
 * Windows a named event with an optional file mapping naming the file, on
 * Linux an abstract Unix socket; the names are the public header's. */
#ifndef ZYMWLAN_RECORD_DUMP_REQUEST_H
#define ZYMWLAN_RECORD_DUMP_REQUEST_H

#include <stddef.h>
#include <stdint.h>

#include "platform.h"
#include "zymwlanapi.h"

#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161u
#endif
#ifndef ERROR_ALREADY_EXISTS
#define ERROR_ALREADY_EXISTS 183u
#endif

#ifndef ERROR_WRITE_FAULT
#define ERROR_WRITE_FAULT 29u
#endif

/* `value` in decimal digits at `out` (room for 20), without a NUL; returns
 * how many. */
size_t PutDecimal(char *out, unsigned long value);

/* This process's id, which the names carry. */
unsigned long DumpProcessId(void);

struct DumpRequest {
    WCHAR path[ZYMWLAN_DUMP_PATH_CHARS]; /* empty: the configured name */
    DWORD refused;                       /* non-zero: the request is refused with it */
    void *answer;                        /* where the answer goes */
    intptr_t connection;
};

/* Starts listening; zero with the last error when the name cannot be had
 * (one that exists already is never shared). */
int OpenDumpRequests(void);

/* Stops listening (a recorder that does not start); nothing when not. */
void CloseDumpRequests(void);

/* Waits up to `milliseconds` for a request; 1 with it in `request`. */
int NextDumpRequest(DumpRequest *request, DWORD milliseconds);

/* Tells the requester how it went (a Windows error; 0: written). */
void AnswerDumpRequest(DumpRequest *request, DWORD error);

#endif

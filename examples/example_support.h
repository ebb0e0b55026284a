/*
 * example_support.h - small helpers shared by the example programs: a
 * one-shot signal that a callback raises and the main thread waits for,
 * printing of addresses, and opening the interface named on the
 * command line.
 */
#ifndef EXAMPLE_SUPPORT_H
#define EXAMPLE_SUPPORT_H

#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L /* clock_gettime, pthread_cond_timedwait */
#endif

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zymwlanapi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <pthread.h>
#include <time.h>
#endif

/* ---- A signal raised on the notification thread ------------------------- */

#ifdef _WIN32
typedef struct ExampleSignal {
    HANDLE event;
} ExampleSignal;

static inline int ExampleSignalInit(ExampleSignal *s)
{
    s->event = CreateEventW(NULL, TRUE, FALSE, NULL);
    return s->event != NULL;
}

static inline void ExampleSignalRaise(ExampleSignal *s)
{
    SetEvent(s->event);
}

/* 1 when raised within timeoutMs, else 0. */
static inline int ExampleSignalWait(ExampleSignal *s, unsigned timeoutMs)
{
    return WaitForSingleObject(s->event, timeoutMs) == WAIT_OBJECT_0;
}

static inline void ExampleSignalDestroy(ExampleSignal *s)
{
    CloseHandle(s->event);
}
#else
typedef struct ExampleSignal {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int raised;
} ExampleSignal;

static inline int ExampleSignalInit(ExampleSignal *s)
{
    s->raised = 0;
    return pthread_mutex_init(&s->mutex, NULL) == 0 && pthread_cond_init(&s->cond, NULL) == 0;
}

static inline void ExampleSignalRaise(ExampleSignal *s)
{
    pthread_mutex_lock(&s->mutex);
    s->raised = 1;
    pthread_cond_broadcast(&s->cond);
    pthread_mutex_unlock(&s->mutex);
}

static inline int ExampleSignalWait(ExampleSignal *s, unsigned timeoutMs)
{
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long)(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&s->mutex);
    int result = 0;
    while (!s->raised && result != ETIMEDOUT)
        result = pthread_cond_timedwait(&s->cond, &s->mutex, &deadline);
    int raised = s->raised;
    pthread_mutex_unlock(&s->mutex);
    return raised;
}

static inline void ExampleSignalDestroy(ExampleSignal *s)
{
    pthread_cond_destroy(&s->cond);
    pthread_mutex_destroy(&s->mutex);
}
#endif

/* ---- Text ---------------------------------------------------------------- */

static inline void ExamplePrintAddress(const uint8_t *address)
{
    printf("%02x:%02x:%02x:%02x:%02x:%02x", address[0], address[1], address[2], address[3],
           address[4], address[5]);
}

static inline void ExampleReportStatus(const char *what, ZymWlanStatus status)
{
    fprintf(stderr, "%s failed: %s (%u)\n", what, ZymWlanStatusName(status), (unsigned)status);
}

/* ---- Library and handle -------------------------------------------------- */

/* Initialises the library and opens the interface whose braced GUID string
 * (ASCII, from the command line) is `guidText`.  1 on success; else 0 after
 * reporting the failure, with nothing left open. */
static inline int ExampleOpen(const char *guidText, ZymWlanHandle **handle)
{
    ZymWlanChar16 guid[64];
    size_t length = strlen(guidText);
    if (length >= sizeof guid / sizeof guid[0]) {
        fprintf(stderr, "not a GUID: %s\n", guidText);
        return 0;
    }
    for (size_t i = 0; i <= length; i++)
        guid[i] = (ZymWlanChar16)(unsigned char)guidText[i];

    ZymWlanStatus status = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, NULL);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanInitialize", status);
        return 0;
    }
    status = ZymWlanOpen(guid, handle);
    if (status != ZymWlanSuccess) {
        ExampleReportStatus("ZymWlanOpen", status);
        ZymWlanDeinitialize();
        return 0;
    }
    return 1;
}

/* Closes the handle (a callback in flight finishes first; none runs
 * afterwards) and deinitialises the library. */
static inline void ExampleClose(ZymWlanHandle *handle)
{
    ZymWlanClose(handle);
    ZymWlanDeinitialize();
}

#endif /* EXAMPLE_SUPPORT_H */

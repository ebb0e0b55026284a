/* Process-wide state: the library lock, the initialised flag, the interface
 * context list, and the records that a handle reaches. */
#ifndef ZYMWLAN_CORE_LIBRARY_H
#define ZYMWLAN_CORE_LIBRARY_H

#include <stdint.h>

#include "platform.h"
#include "zymwlanapi.h"

struct DriverEvent;
typedef void (*EventHandler)(ZymWlanHandle *handle, DriverEvent *event);

struct InterfaceContext {
    InterfaceContext *next;
    GUID interfaceGuid;
    HANDLE clientHandle;
    uintptr_t registeredCallback; /* all bits set until registered, 0 once unregistered */
    EventHandler eventHandler;    /* non-null while a handle is attached */
    ZymWlanHandle *ownerHandle;
    int32_t referenceCount;
};

struct ZymWlanHandle {
    InterfaceContext *context;
    ZymWlanFrameRxCallback frameRxCallback;
    void *frameRxContext;
    ZymWlanDiscoverCallback discoveryCallback;
    void *discoveryContext;
    uint32_t discoveryState;
};

enum {
    kDiscoveryIdle = 0,
    kDiscoveryRunning = 1,
    kDiscoveryCancelling = 2
};

/* The re-entrant library lock; it exists from the first ZymWlanInitialize,
 * which creates it (once: later calls leave it as it is). */
void CreateLibraryLock(void);
void LockLibrary(void);
void UnlockLibrary(void);

/* The notification thread reads eventHandler without the lock, and then
 * ownerHandle: every access to eventHandler is interlocked (a full barrier),
 * so a handler seen non-null comes with the ownerHandle stored before it. */
static inline void PublishEventHandler(InterfaceContext *context, EventHandler handler)
{
    InterlockedExchangePointer((PVOID volatile *)&context->eventHandler, (PVOID)handler);
}

static inline EventHandler CurrentEventHandler(InterfaceContext *context)
{
    return (EventHandler)InterlockedCompareExchangePointer((PVOID volatile *)&context->eventHandler,
                                                           nullptr, nullptr);
}

#endif

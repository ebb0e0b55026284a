/* Initialise and deinitialise, handles and interface contexts. */
#include <string.h>

#include "core/library.h"
#include "core/memory.h"
#include "events/notification.h"
#include "crossing/crossing.h"

enum : DWORD {
    kClientVersion = 2
};

// A flag and not a count: one ZymWlanDeinitialize undoes any number of ZymWlanInitialize calls.
static int g_initialized;
// Head of the linked list of contexts, newest first, with one context for each interface GUID.
static InterfaceContext *g_contexts;

#ifdef ZYMWLAN_TESTKIT
/* The test kit's simulator (sim/src/world/opt_in.h): the first
 * initialisation settles whether it serves this process. */
namespace zymsim {
void LibraryInitialized();
}
#endif

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanInitialize(uint32_t version, uint32_t *versionOut)
{
#ifdef ZYMWLAN_TESTKIT
    zymsim::LibraryInitialized();
#endif
    if (version != ZYMWLAN_INTERFACE_VERSION)
        return ZymWlanNotSupported;
    if (versionOut)
        *versionOut = ZYMWLAN_INTERFACE_VERSION;
    // The lock has to exist before g_initialized lets AttachHandle register the notification
    // callback, because HandleDriverEvent takes it.
    CreateLibraryLock();
    StartRecording();
    g_initialized = 1;
    return ZymWlanSuccess;
}

// Open contexts are left alone. Handles must be closed before this call, since
// ReleaseInterfaceContext detaches an event handler only while g_initialized is set.
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDeinitialize(void)
{
    g_initialized = 0;
    FlushRecording();
    return ZymWlanSuccess;
}

static int SameGuid(const GUID *a, const GUID *b)
{
    return memcmp(a, b, sizeof(GUID)) == 0;
}

static InterfaceContext *FindInterfaceContext(const GUID *interfaceGuid)
{
    if (!interfaceGuid)
        return nullptr;
    for (InterfaceContext *c = g_contexts; c; c = c->next) {
        if (SameGuid(&c->interfaceGuid, interfaceGuid))
            return c;
    }
    return nullptr;
}

// Walks the links and not the nodes, so the head of the list needs no case of its own. The context
// itself is not freed.
static void UnlinkContext(InterfaceContext *context)
{
    for (InterfaceContext **link = &g_contexts; *link; link = &(*link)->next) {
        if (*link == context) {
            *link = context->next;
            return;
        }
    }
}

static ZymWlanStatus AcquireInterfaceContext(const GUID *interfaceGuid,
                                             InterfaceContext **contextOut)
{
    if (!interfaceGuid || !contextOut)
        return ZymWlanNullArgument;
    InterfaceContext *context = FindInterfaceContext(interfaceGuid);
    if (context) {
        context->referenceCount++;
        *contextOut = context;
        return ZymWlanSuccess;
    }
    context = (InterfaceContext *)HeapAllocZeroed(sizeof *context);
    if (!context)
        return ZymWlanOutOfMemory;
    context->registeredCallback = ~(uintptr_t)0;
    context->next = g_contexts;
    g_contexts = context;
    context->interfaceGuid = *interfaceGuid;

    DWORD negotiatedVersion = 0;
    DWORD opened = OpenWlanClient(kClientVersion, &negotiatedVersion, &context->clientHandle);
    if (opened != ERROR_SUCCESS) {
        UnlinkContext(context);
        HeapFreeBlock(context);
        return ZymWlanServiceError;
    }
    context->referenceCount = 1;
    *contextOut = context;
    return ZymWlanSuccess;
}

// A context serves one handle: a second open of the same interface finds a handler in place and
// gets ZymWlanUnavailable.
static ZymWlanStatus AttachHandle(InterfaceContext *context, ZymWlanHandle *handle)
{
    if (!FindInterfaceContext(&context->interfaceGuid))
        return ZymWlanInvalidParameter;
    if (CurrentEventHandler(context))
        return ZymWlanUnavailable;
    if (!g_initialized)
        return ZymWlanNotInitialized;
    if (WlanRegisterNotification(context->clientHandle, WLAN_NOTIFICATION_SOURCE_IHV, TRUE,
                                 OnWlanNotification, context, nullptr, nullptr) != ERROR_SUCCESS)
        return ZymWlanServiceError;
    // The owner is stored before the handler is published, because OnWlanNotification takes a
    // non-null handler as the sign that the owner is valid. Notifications that arrive before that
    // are dropped.
    context->ownerHandle = handle;
    context->registeredCallback = (uintptr_t)&OnWlanNotification;
    PublishEventHandler(context, &HandleDriverEvent);
    return ZymWlanSuccess;
}

// Only the last reference tears the context down. *removed becomes 1 just when the context was
// freed, which tells ZymWlanClose whether the handle may go too.
static ZymWlanStatus ReleaseInterfaceContext(InterfaceContext *context, int *removed)
{
    *removed = 0;
    if (!context)
        return ZymWlanNullArgument;
    if (!FindInterfaceContext(&context->interfaceGuid))
        return ZymWlanInvalidParameter;
    if (--context->referenceCount > 0)
        return ZymWlanSuccess;
    if (CurrentEventHandler(context)) {
        if (!g_initialized)
            return ZymWlanNotInitialized;
        // WLAN_NOTIFICATION_SOURCE_NONE ends the registration. If that fails, the handler stays
        // published and the context stays allocated with its owner, so *removed remains 0.
        if (context->registeredCallback != 0 &&
            WlanRegisterNotification(context->clientHandle, WLAN_NOTIFICATION_SOURCE_NONE, TRUE,
                                     nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return ZymWlanServiceError;
        context->registeredCallback = 0;
        PublishEventHandler(context, nullptr);
        context->ownerHandle = nullptr;
    }
    WlanCloseHandle(context->clientHandle, nullptr);
    UnlinkContext(context);
    HeapFreeBlock(context);
    *removed = 1;
    return ZymWlanSuccess;
}

// *handleOut is written only on success.
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanOpen(const ZymWlanChar16 *interfaceGuidString,
                                                      ZymWlanHandle **handleOut)
{
    if (!interfaceGuidString || !handleOut)
        return ZymWlanNullArgument;
    GUID guid;
    if (FAILED(CLSIDFromString((LPCOLESTR)interfaceGuidString, &guid)))
        return ZymWlanInvalidParameter;
    ZymWlanHandle *handle = (ZymWlanHandle *)HeapAllocZeroed(sizeof *handle);
    if (!handle)
        return ZymWlanOutOfMemory;

    InterfaceContext *context = nullptr;
    ZymWlanStatus status = AcquireInterfaceContext(&guid, &context);
    if (status == ZymWlanSuccess) {
        status = AttachHandle(context, handle);
        if (status == ZymWlanSuccess) {
            handle->context = context;
            *handleOut = handle;
            return ZymWlanSuccess;
        }
        // Gives back the reference just taken. If another handle already has the interface, the
        // count goes from 2 to 1 and that handle's context lives on; a context created by this
        // call is freed.
        int removed;
        ReleaseInterfaceContext(context, &removed);
    }
    HeapFreeBlock(handle);
    return status;
}

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanClose(ZymWlanHandle *handle)
{
    if (!handle)
        return ZymWlanSuccess;
    int removed;
    // The release status is dropped: the caller gets ZymWlanSuccess even when the context stays.
    ReleaseInterfaceContext(handle->context, &removed);
    /* A context that stays attached may still deliver events to the handle. */
    if (removed)
        HeapFreeBlock(handle);
    return ZymWlanSuccess;
}

/* Kernel objects behind a HANDLE: files, events and threads (non-Windows only). */
#ifndef ZYMSIM_KERNEL_OBJECTS_H
#define ZYMSIM_KERNEL_OBJECTS_H

#include <condition_variable>
#include <mutex>
#include <string>

#include "base/sim_platform.h"

namespace zymsim {

struct KernelObject {
    enum Kind {
        kFile,
        kEvent,
        kThread
    } kind;
    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;
};

struct EventObject : KernelObject {
    EventObject(bool manual, bool initial)
        : KernelObject(kEvent), manualReset(manual), signalled(initial)
    {}
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset;
    bool signalled;
};

/* The kernel object of a handle, or null for anything else. */
KernelObject *ObjectOf(HANDLE handle);

/* Signals an event (or a thread's end). */
void Signal(EventObject *event);

/* Takes a new object into the handle table; CloseHandle ends it. */
HANDLE Register(KernelObject *object);

/* Closes a file object (CloseHandle of a file). */
void CloseFile(KernelObject *object);

/* A path in UTF-16 as the host's UTF-8. */
std::string HostPath(LPCWSTR path);

}  // namespace zymsim

#endif

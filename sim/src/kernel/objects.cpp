/* The handle table, events, threads and waits. */
#include <chrono>
#include <set>
#include <thread>

#include "kernel/objects.h"

namespace {

// Guards the membership of the set only. The state of an event or thread is guarded by that
// object's own mutex.
std::mutex g_tableMutex;
std::set<zymsim::KernelObject *> &Table()
{
    // Allocated once and not deleted, so the set stays usable while static objects are being
    // destroyed.
    static std::set<zymsim::KernelObject *> *table = new std::set<zymsim::KernelObject *>;
    return *table;
}

/* A thread's handle: the event that its end signals, and the thread. */
struct ThreadObject : zymsim::EventObject {
    // Manual reset and unsignalled at first: once the thread has ended, every wait on it succeeds.
    // The base constructor sets kEvent, so the kind is corrected here.
    ThreadObject() : EventObject(true, false)
    {
        kind = kThread;
    }
    std::thread thread;
    // Set under the mutex by CloseHandle while the thread still runs; it hands the deletion of the
    // object to EndThread.
    bool closed = false;
};

/* The end of a thread: signalled, and gone when its handle was closed first. */
void EndThread(ThreadObject *object)
{
    // Copied out under the lock because the mutex is a member of the object and must be released
    // before the delete. When closed is false, CloseHandle may delete the object from then on, so
    // it is not touched again.
    bool closed;
    {
        std::lock_guard<std::mutex> lock(object->mutex);
        object->signalled = true;
        object->changed.notify_all();
        closed = object->closed;
    }
    if (closed)
        delete object;
}

}  // namespace

HANDLE zymsim::Register(KernelObject *object)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    Table().insert(object);
    return object;
}

zymsim::KernelObject *zymsim::ObjectOf(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_tableMutex);
    // The pointer is only looked up here, not dereferenced, so a value that was not registered
    // gives null.
    KernelObject *object = static_cast<KernelObject *>(handle);
    return Table().count(object) ? object : nullptr;
}

void zymsim::Signal(EventObject *event)
{
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
    event->changed.notify_all();
}

static zymsim::EventObject *EventOf(HANDLE handle)
{
    zymsim::KernelObject *object = zymsim::ObjectOf(handle);
    // Threads pass as well, since ThreadObject derives from EventObject; a file does not, and the
    // cast would be wrong for it.
    if (object && object->kind != zymsim::KernelObject::kFile)
        return static_cast<zymsim::EventObject *>(object);
    return nullptr;
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                           BOOL bInitialState, LPCWSTR lpName)
{
    if (lpName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return zymsim::Register(new zymsim::EventObject(bManualReset != 0, bInitialState != 0));
}

BOOL WINAPI SetEvent(HANDLE hEvent)
{
    zymsim::EventObject *event = EventOf(hEvent);
    // A thread handle is refused, so that only EndThread can signal a thread's end.
    if (!event || event->kind != zymsim::KernelObject::kEvent) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    zymsim::Signal(event);
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    zymsim::EventObject *event = EventOf(hHandle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(event->mutex);
    auto signalled = [event] { return event->signalled; };
    // The predicate filters out spurious wake-ups. With 0 ms, wait_for tests the state and returns
    // without blocking, which makes this a poll.
    if (dwMilliseconds == INFINITE)
        event->changed.wait(lock, signalled);
    else if (!event->changed.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), signalled))
        return WAIT_TIMEOUT;
    // Reset under the same lock that saw the signal, so one SetEvent lets a single waiter through
    // although Signal wakes them all.
    if (!event->manualReset)
        event->signalled = false;
    return WAIT_OBJECT_0;
}

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress || dwCreationFlags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ThreadObject *object = new ThreadObject;
    zymsim::Register(object);
    // The caller has no handle until this function returns, so closed is still false even if the
    // routine ends before the assignment is done, and EndThread leaves the object alone.
    object->thread = std::thread([object, lpStartAddress, lpParameter] {
        lpStartAddress(lpParameter);
        EndThread(object);
    });
    if (lpThreadId)
        *lpThreadId = 0;
    return object;
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    zymsim::KernelObject *object = zymsim::ObjectOf(hObject);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        // Taken out of the table before it is destroyed, so that later lookups of the handle fail.
        std::lock_guard<std::mutex> lock(g_tableMutex);
        Table().erase(object);
    }
    if (object->kind == zymsim::KernelObject::kFile) {
        zymsim::CloseFile(object);
        return TRUE;
    }
    /* A thread runs on after its handle is closed, as on Windows. */
    if (object->kind == zymsim::KernelObject::kThread) {
        ThreadObject *thread = static_cast<ThreadObject *>(object);
        std::unique_lock<std::mutex> lock(thread->mutex);
        // EndThread sets signalled under this mutex, so exactly one side deletes: EndThread when
        // the thread still runs, this function when it has ended.
        if (!thread->signalled) {
            thread->closed = true;
            thread->thread.detach();
            return TRUE;
        }
        lock.unlock();
        // Lets EndThread return and leaves the std::thread unjoinable; destroying a joinable one
        // would terminate the process.
        thread->thread.join();
    }
    delete object;
    return TRUE;
}

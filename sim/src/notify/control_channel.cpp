/* The control channel: a thread of the service that answers requests from
 * other processes of the user, one at a time (zymsim.h's clock control). */
#include <atomic>
#include <cstring>
#include <thread>

#include "notify/service_state.h"
#include "zymsim.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "local_socket.h"
#endif

namespace zymsim {

namespace {

const uint32_t kInvalidData = 13;    /* ERROR_INVALID_DATA */
const uint32_t kAccessDenied = 5;    /* ERROR_ACCESS_DENIED */
const uint32_t kAlreadyExists = 183; /* ERROR_ALREADY_EXISTS */

/* The request's words, read from its bytes. */
uint32_t Answer(ControlHandler handler, const uint8_t *bytes)
{
    ControlRequest request;
    for (int i = 0; i < 4; i++)
        request[i] = LoadLe32(bytes + 4 * i);
    return handler(request);
}

struct Channel {
    std::mutex mutex; /* opening and stopping */
    bool opened = false;
    std::thread thread;
    ControlHandler handler = nullptr;
#ifdef _WIN32
    HANDLE ready = nullptr;
    HANDLE stop = nullptr;
    std::wstring mapping;
#else
    int listener = -1;
    int wake[2] = {-1, -1};
#endif
};

Channel &TheChannel()
{
    static Channel *channel = new Channel; /* lives as long as its thread */
    return *channel;
}

#ifdef _WIN32

std::wstring Wide(const std::string &text)
{
    return std::wstring(text.begin(), text.end()); /* the names are ASCII */
}

bool Listen(Channel &c, const std::string &name, uint32_t &error)
{
    std::wstring event = L"Local\\" + Wide(name);
    c.ready = CreateEventW(nullptr, FALSE, FALSE, event.c_str());
    if (c.ready && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(c.ready); /* another's: never shared */
        c.ready = nullptr;
        return error = kAlreadyExists, false;
    }
    c.stop = c.ready ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    if (!c.stop) {
        error = GetLastError();
        if (c.ready)
            CloseHandle(c.ready);
        c.ready = nullptr;
        return false;
    }
    c.mapping = event + Wide(ZYMSIM_CLOCK_CONTROL_SUFFIX);
    return true;
}

/* The request in the requester's mapping, answered there. */
void Serve(Channel &c)
{
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, c.mapping.c_str());
    if (!mapping)
        return;
    uint8_t *view = (uint8_t *)MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                             ZYMSIM_CLOCK_CONTROL_MAPPING_BYTES);
    CloseHandle(mapping);
    if (!view)
        return; /* smaller than the layout: nothing to answer in */
    if (LoadLe32(view) == 0) {
        /* Copied first: the requester may write while the request runs. */
        uint8_t request[ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES];
        std::memcpy(request, view + ZYMSIM_CLOCK_CONTROL_REQUEST_OFFSET, sizeof request);
        StoreLe32(view + 4, Answer(c.handler, request));
        InterlockedExchange((LONG volatile *)view, 1);
    }
    UnmapViewOfFile(view);
}

void Run(Channel &c)
{
    HANDLE both[2] = {c.stop, c.ready};
    while (WaitForMultipleObjects(2, both, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        Serve(c);
}

void Wake(Channel &c)
{
    SetEvent(c.stop);
}

#else

bool Listen(Channel &c, const std::string &name, uint32_t &error)
{
    c.listener = LocalSocketListen(name.data(), name.size());
    if (c.listener < 0)
        return error = errno == EADDRINUSE ? kAlreadyExists : kAccessDenied, false;
    if (pipe2(c.wake, O_CLOEXEC) != 0) {
        close(c.listener);
        c.listener = -1;
        return error = kAccessDenied, false;
    }
    return true;
}

/* One connection: the request in full, exactly its size, read for at most
 * a second, then the answer; a request whose sender has gone is dropped. */
void Serve(Channel &c, int connection)
{
    uint8_t request[ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES + 1];
    uint32_t answer = kAccessDenied;
    if (LocalSocketPeerTrusted(connection)) {
        ptrdiff_t got = LocalSocketReadAll(connection, request, sizeof request, 1000);
        if (got == ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES && LocalSocketSenderGone(connection)) {
            close(connection); /* it gave up (and said so): the clock stays */
            return;
        }
        answer = got == ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES ? Answer(c.handler, request)
                                                           : kInvalidData;
    }
    uint8_t bytes[4];
    StoreLe32(bytes, answer);
    send(connection, bytes, sizeof bytes, MSG_NOSIGNAL); /* the requester may be gone */
    close(connection);
}

void Run(Channel &c)
{
    for (;;) {
        struct pollfd ready[2] = {{c.wake[0], POLLIN, 0}, {c.listener, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0 && errno != EINTR)
            return;
        if (ready[0].revents)
            return;
        int connection = LocalSocketAccept(c.listener, 0, 1000);
        if (connection >= 0)
            Serve(c, connection);
    }
}

void Wake(Channel &c)
{
    char byte = 0;
    (void)!write(c.wake[1], &byte, 1);
}

#endif

}  // namespace

bool OpenControlChannel(const std::string &name, ControlHandler handler, uint32_t &error)
{
    {
        /* The exit handler that ends the channel comes with the service's thread. */
        ServiceState &s = Service();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (!StartNotificationThread(s, lock))
            return error = kAccessDenied, false;
    }
    Channel &c = TheChannel();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.opened)
        return error = kAlreadyExists, false;
    if (!Listen(c, name, error))
        return false;
    c.opened = true;
    c.handler = handler;
    c.thread = std::thread([&c] { Run(c); });
    return true;
}

void StopControlChannel()
{
    Channel &c = TheChannel();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.thread.joinable())
        return;
    Wake(c);
    if (ProcessThreadsEnded())
        c.thread.detach();
    else
        c.thread.join();
}

bool ServiceStopped()
{
    ServiceState &s = Service();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stopped;
}

}  // namespace zymsim

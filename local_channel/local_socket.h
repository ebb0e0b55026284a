/* Requests between processes of one user off Windows: a stream socket in
 * Linux's abstract namespace, named by a text that carries the listener's
 * process id (or a name it was given).  The library's flight recorder, the
 * test kit's clock and the tool's requests to both use it; nothing here is
 * specific to either. */
#ifndef ZYMWLAN_LOCAL_SOCKET_H
#define ZYMWLAN_LOCAL_SOCKET_H

#if defined(__linux__) && !defined(_WIN32)

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

/* The address of `name` (`length` bytes, no NUL) in the abstract namespace;
 * its length in `size`, 0 when the name does not fit. */
static inline struct sockaddr_un LocalSocketAddress(const char *name, size_t length,
                                                    socklen_t *size)
{
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    *size = 0;
    if (length == 0 || length >= sizeof address.sun_path)
        return address;
    memcpy(address.sun_path + 1, name, length); /* sun_path[0] == 0: abstract */
    *size = (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + length);
    return address;
}

/* A listening socket for `name`, non-blocking; -1 with errno (EADDRINUSE:
 * another listens under the name). */
static inline int LocalSocketListen(const char *name, size_t length)
{
    socklen_t size;
    struct sockaddr_un address = LocalSocketAddress(name, length, &size);
    if (size == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (bind(fd, (struct sockaddr *)&address, size) != 0 || listen(fd, 4) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

/* Whether the peer of `connection` runs as this process's user or as root. */
static inline int LocalSocketPeerTrusted(int connection)
{
    struct ucred peer;
    socklen_t length = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return 0;
    return peer.uid == geteuid() || peer.uid == 0;
}

/* The next connection to `listener` within `milliseconds` (-1: no limit),
 * blocking, with reads bounded by `readMs`; -1 when none came. */
static inline int LocalSocketAccept(int listener, int milliseconds, int readMs)
{
    struct pollfd ready = {listener, POLLIN, 0};
    if (listener < 0 || poll(&ready, 1, milliseconds) != 1 || !(ready.revents & POLLIN))
        return -1;
    int connection = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
    if (connection < 0)
        return -1;
    struct timeval limit = {(time_t)(readMs / 1000), (suseconds_t)(readMs % 1000 * 1000)};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return connection;
}

/* A connection to the listener of `name` within `waitMs` (a full queue
 * waits no longer), with its answer awaited at most `waitMs`; -1 with errno
 * when none listens, EACCES when the listener runs as another user (the
 * names are open to every user: another may have taken one first). */
static inline int LocalSocketConnect(const char *name, size_t length, unsigned waitMs)
{
    socklen_t size;
    struct sockaddr_un address = LocalSocketAddress(name, length, &size);
    if (size == 0) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct timeval limit = {(time_t)(waitMs / 1000), (suseconds_t)(waitMs % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    int error = 0;
    if (connect(fd, (struct sockaddr *)&address, size) != 0)
        error = errno == EINPROGRESS || errno == EAGAIN ? ETIMEDOUT : errno;
    else if (!LocalSocketPeerTrusted(fd))
        error = EACCES;
    if (error) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

/* Whether the sender of a request read whole on `connection` has gone (given
 * up waiting for its answer): a request nobody waits for is not carried out. */
static inline int LocalSocketSenderGone(int connection)
{
    struct pollfd state = {connection, POLLIN, 0};
    return poll(&state, 1, 0) == 1 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

/* Reads up to `size` bytes until the stream ends, the room is full or a
 * read fails, for at most `totalMs` in all, however the bytes trickle in;
 * the count read, -1 on a failure or the time running out before the end. */
static inline ptrdiff_t LocalSocketReadAll(int fd, void *buffer, size_t size, unsigned totalMs)
{
    struct timespec start, now;
    clock_gettime(CLOCK_MONOTONIC, &start);
    size_t got = 0;
    while (got < size) {
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long spent = (long long)(now.tv_sec - start.tv_sec) * 1000 +
                          (now.tv_nsec - start.tv_nsec) / 1000000;
        if (spent >= (long long)totalMs)
            return -1;
        struct pollfd ready = {fd, POLLIN, 0};
        int polled = poll(&ready, 1, (int)((long long)totalMs - spent));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled != 1)
            return -1;
        ssize_t n = recv(fd, (char *)buffer + got, size - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += (size_t)n;
    }
    return (ptrdiff_t)got;
}

/* Sends all of `data` and ends this side of the stream; 0 on failure (the
 * other side gone). */
static inline int LocalSocketSendAll(int fd, const void *data, size_t size)
{
    return send(fd, data, size, MSG_NOSIGNAL) == (ssize_t)size && shutdown(fd, SHUT_WR) == 0;
}

#endif

#endif

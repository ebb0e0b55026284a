/* Files: CreateFileW (CREATE_NEW for writing only), WriteFile, moving the
 * file pointer from the start and cutting the file there, deleting a file
 * (never a folder), the standard error handle.  CREATE_NEW is O_CREAT|O_EXCL|O_NOFOLLOW: an existing file,
 * or a link, is never opened. */
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "kernel/objects.h"

namespace {

// Carries the simulator's Win32 file calls out on POSIX descriptors. CreateFileW converts the name
// with HostPath, opens it and registers a FileObject holding the descriptor. Later calls turn the
// handle back into that object through ObjectOf and check its kind before the downcast. When a
// system call fails, ErrorOfErrno translates errno for SetLastError. CloseFile closes the
// descriptor and frees the object together.
struct FileObject : zymsim::KernelObject {
    explicit FileObject(int d) : KernelObject(kFile), fd(d) {}
    int fd;
};

// Has static storage, unlike the objects CreateFileW allocates, so CloseFile must recognise it by
// address and never delete it.
FileObject g_standardError(2);

// ENOENT gives ERROR_PATH_NOT_FOUND whether the name itself or a folder leading to it is missing,
// as errno doesn't tell the two apart.
DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return ERROR_GEN_FAILURE;
    }
}

}  // namespace

std::string zymsim::HostPath(LPCWSTR path)
{
    std::string out;
    for (size_t i = 0; path[i]; i++) {
        uint32_t c = path[i];
        // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400
        // + 0x200 = 0x1F600, which leaves below as F0 9F 98 80. Looking at path[i + 1] stays in
        // bounds because path[i] is not the terminator. An unpaired surrogate keeps its value and
        // takes the three-byte form.
        if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (path[++i] - 0xDC00);
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | c >> 18);
            out += (char)(0x80 | (c >> 12 & 0x3F));
            out += (char)(0x80 | (c >> 6 & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    // Share mode, security attributes, flags and template are accepted but have no effect.
    if (!lpFileName || dwDesiredAccess != GENERIC_WRITE || dwCreationDisposition != CREATE_NEW) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // O_CLOEXEC keeps the descriptor from leaking into programs the process executes; the umask
    // may narrow mode 0644.
    int fd = open(zymsim::HostPath(lpFileName).c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(ErrorOfErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    return zymsim::Register(new FileObject(fd));
}

HANDLE WINAPI GetStdHandle(DWORD nStdHandle)
{
    if (nStdHandle != STD_ERROR_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    // Registered on the first request only, so later calls return the same handle.
    static HANDLE registered = zymsim::Register(&g_standardError);
    return registered;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped)
{
    zymsim::KernelObject *object = zymsim::ObjectOf(hFile);
    if (!object || object->kind != zymsim::KernelObject::kFile || lpOverlapped) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int fd = static_cast<FileObject *>(object)->fd;
    const char *p = static_cast<const char *>(lpBuffer);
    DWORD done = 0;
    // write may take fewer bytes than asked: if 6 of 10 go out, the next round offers the
    // remaining 4. A request for zero bytes skips the loop and succeeds.
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = write(fd, p + done, nNumberOfBytesToWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Bytes written before the failure are still reported to the caller.
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = done;
            SetLastError(ErrorOfErrno(errno));
            return FALSE;
        }
        done += (DWORD)n;
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    return TRUE;
}

// Sets the last error itself on failure, so callers just return FALSE on -1.
static int FileDescriptor(HANDLE hFile)
{
    zymsim::KernelObject *object = zymsim::ObjectOf(hFile);
    if (!object || object->kind != zymsim::KernelObject::kFile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<FileObject *>(object)->fd;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                             LARGE_INTEGER *lpNewFilePointer, DWORD dwMoveMethod)
{
    int fd = FileDescriptor(hFile);
    if (fd < 0)
        return FALSE;
    if (dwMoveMethod != FILE_BEGIN || liDistanceToMove.QuadPart < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t at = lseek(fd, (off_t)liDistanceToMove.QuadPart, SEEK_SET);
    if (at < 0) {
        SetLastError(ErrorOfErrno(errno));
        return FALSE;
    }
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = at;
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    int fd = FileDescriptor(hFile);
    if (fd < 0)
        return FALSE;
    // A zero move from SEEK_CUR only reads the position, which becomes the file's new length;
    // ftruncate leaves the position unchanged.
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at) != 0) {
        SetLastError(ErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // For a folder unlink fails with EISDIR or EPERM, depending on the host, and both become
    // ERROR_ACCESS_DENIED.
    if (unlink(zymsim::HostPath(lpFileName).c_str()) != 0) {
        SetLastError(ErrorOfErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// The cast is unchecked, so the object must be of kind kFile. Standard error is left open, since
// descriptor 2 belongs to the whole process.
void zymsim::CloseFile(KernelObject *object)
{
    FileObject *file = static_cast<FileObject *>(object);
    if (file == &g_standardError)
        return;
    close(file->fd);
    delete file;
}

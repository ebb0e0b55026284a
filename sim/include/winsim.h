/*
 * The subset of the Windows API (kernel32, ole32, wlanapi, setupapi,
 * iphlpapi) that zymwlanapi uses, declared for non-Windows builds with the
 * Windows names, signatures, fields and constants.  The simulator implements
 * every function declared here.
 */
#ifndef ZYMSIM_WINSIM_H
#define ZYMSIM_WINSIM_H

#ifdef _WIN32
#error "winsim.h is for non-Windows builds; include the Windows SDK headers instead"
#endif

#include <stddef.h>
#include <stdint.h>
#ifdef __linux__
#include <sys/socket.h> /* AF_UNSPEC is the system's, with the same value */
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
/* Default visibility keeps these functions exported from a shared object even when the rest is
   built with hidden visibility. */
#define SIMAPI __attribute__((visibility("default")))

/* Fixed widths keep Windows' sizes: `unsigned long` is 32 bits there but 64 on 64-bit Linux, which
   would shift struct fields and buffer sizes. */
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef int BOOL;
typedef int WINBOOL;
typedef uint8_t BYTE;
typedef uint16_t USHORT;
typedef uint64_t ULONGLONG;
typedef uintptr_t ULONG_PTR;
typedef size_t SIZE_T;
typedef void *PVOID;
typedef void *LPVOID;
typedef const void *LPCVOID;
/* Handles are untyped pointers, so the compiler accepts a WLAN client handle where a file or event
   handle belongs; the caller has to pair each with its own close function. */
typedef void *HANDLE;
typedef HANDLE *PHANDLE;
typedef void *HWND;
typedef void *HINSTANCE;
typedef DWORD *PDWORD;
typedef ULONG *PULONG;
typedef BYTE *PBYTE;
typedef char CHAR;
typedef char *PCHAR;
typedef const char *LPCCH;
typedef const char *LPCSTR;
/* Two bytes, as on Windows. Linux's `wchar_t` has four, so `L"..."` literals and `wcslen` do not
   fit this type; `u"..."` literals do. */
typedef char16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef WCHAR *PWCHAR;
typedef const WCHAR *LPCWSTR;
typedef const WCHAR *PCWSTR;
typedef const WCHAR *LPCOLESTR;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* All bits set, at pointer width: the step through intptr_t sign-extends the -1. It is not NULL,
   so a null check does not catch it. */
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

/* 16 bytes without padding. The first three fields are integers in host order: on a little-endian
   machine 6B29FC40 lies in memory as 40 FC 29 6B, while Data4 keeps the order of the text. */
typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID, CLSID, *LPGUID, *LPCLSID;

/* Tests the sign bit, so it suits HRESULTs and not the Windows error codes below:
   ERROR_INVALID_PARAMETER (87) is positive and would pass as success. */
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define S_OK ((HRESULT)0)
/* The cast to a signed 32-bit type makes this negative (-2147221005), which is what lets FAILED()
   recognise it. */
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3u)

/* Windows error codes */
#define ERROR_SUCCESS 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DATA 13u
#define ERROR_OUTOFMEMORY 14u
#define ERROR_GEN_FAILURE 31u
#define ERROR_BAD_LENGTH 24u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_INVALID_PARAMETER 87u
/* The code for a short buffer depends on the function: GetAdaptersAddresses gives this one,
   SetupDiGetDevicePropertyW gives ERROR_INSUFFICIENT_BUFFER. A retry loop must test for the right
   one. */
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_MORE_DATA 234u
/* The normal end of a SetupDiEnumDeviceInfo loop; another error there means that the enumeration
   broke off. */
#define ERROR_NO_MORE_ITEMS 259u
#define ERROR_SERVICE_NOT_ACTIVE 1062u
#define ERROR_NOT_FOUND 1168u
#define ERROR_NO_SYSTEM_RESOURCES 1450u

/* ---- kernel32 ---- */

#define HEAP_ZERO_MEMORY 0x00000008u
#define CP_ACP 0u
#define DLL_PROCESS_ATTACH 1u

/* Holds a single pointer, so its size differs from Windows' structure. Initialise it before the
   first enter, and pass it by address: a copy would carry the same `impl`. */
typedef struct _CRITICAL_SECTION {
    void *impl;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

SIMAPI HANDLE WINAPI GetProcessHeap(void);
/* The block's contents are undefined unless HEAP_ZERO_MEMORY is given. NULL means failure, and the
   block goes back through HeapFree, not free(). */
SIMAPI LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
SIMAPI BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
SIMAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
SIMAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
SIMAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
SIMAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
SIMAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
SIMAPI PVOID WINAPI InterlockedExchangePointer(PVOID volatile *Target, PVOID Value);
/* Stores Exchange if the target equals Comparand and returns the target's earlier value either
   way, so the swap took place exactly when the result equals Comparand. The new value comes before
   the expected one in the arguments. */
SIMAPI PVOID WINAPI InterlockedCompareExchangePointer(PVOID volatile *Destination, PVOID Exchange,
                                                      PVOID Comparand);
/* The value belongs to the calling thread, and a later API call may overwrite it: read it directly
   after the failure, before any cleanup. */
SIMAPI DWORD WINAPI GetLastError(void);
SIMAPI void WINAPI SetLastError(DWORD dwErrCode);
/* Sizes of the output are in WCHARs, not bytes. With cbMultiByte -1 the input ends at its NUL,
   which is counted: "ab" needs 3. With cchWideChar 0 nothing is written and the needed size is
   returned. */
SIMAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr,
                                      int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);
SIMAPI BOOL WINAPI DisableThreadLibraryCalls(HINSTANCE hLibModule);

/* Files, events, threads, time and the environment: what the recorder uses. */
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define CREATE_NEW 1u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
/* The same bits as INFINITE, but this is a result of a wait and INFINITE a timeout passed to one. */
#define WAIT_FAILED 0xFFFFFFFFu
/* -12 wraps to 0xFFFFFFF4 in the unsigned DWORD. */
#define STD_ERROR_HANDLE ((DWORD)-12)
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_FILE_EXISTS 80u
#define ERROR_DISK_FULL 112u
#define FILE_BEGIN 0u
#define ERROR_ENVVAR_NOT_FOUND 203u
#define ERROR_CANT_RESOLVE_FILENAME 1921u

typedef DWORD *LPDWORD;
/* This type and OVERLAPPED stay incomplete here, so callers can pass NULL for them but cannot
   build one. */
typedef struct _SECURITY_ATTRIBUTES SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;
typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

/* One 64-bit count of 100 ns units in two halves: high << 32 | low, so high 1 and low 5 give
   4294967301. Widen the high half before shifting it. */
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

/* The halves overlay QuadPart with the low one first, which matches little-endian machines:
   QuadPart 0x100000002 reads as LowPart 2, HighPart 1. */
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    int64_t QuadPart;
} LARGE_INTEGER;

/* CREATE_NEW never opens what exists, a link included. */
SIMAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                 LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                 DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                 HANDLE hTemplateFile);
SIMAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                             LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
SIMAPI BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                    LARGE_INTEGER *lpNewFilePointer, DWORD dwMoveMethod);
/* Cuts or extends the file at the current position, so SetFilePointerEx has to come first. */
SIMAPI BOOL WINAPI SetEndOfFile(HANDLE hFile);
SIMAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);
SIMAPI BOOL WINAPI CloseHandle(HANDLE hObject);
SIMAPI HANDLE WINAPI GetStdHandle(DWORD nStdHandle);
/* Failure is NULL here, unlike CreateFileW's INVALID_HANDLE_VALUE. With bManualReset FALSE, a
   satisfied wait resets the event. */
SIMAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                  BOOL bInitialState, LPCWSTR lpName);
SIMAPI BOOL WINAPI SetEvent(HANDLE hEvent);
SIMAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
SIMAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                  LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                  DWORD dwCreationFlags, LPDWORD lpThreadId);
SIMAPI DWORD WINAPI GetCurrentThreadId(void);
SIMAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
SIMAPI BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount);
SIMAPI BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency);
/* The result has two meanings: for the value "abc" a buffer of 4 yields 3, the length without the
   NUL, and a buffer of 3 yields 4, the size needed. 0 may be an unset or an empty variable;
   ERROR_ENVVAR_NOT_FOUND tells them apart. */
SIMAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize);
SIMAPI void WINAPI OutputDebugStringA(LPCSTR lpOutputString);

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
/* With this flag lpModuleName is read as an address inside the module, not as a name. */
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u
typedef void *HMODULE;
/* The simulated platform never unloads a module: pinning is a no-op. */
SIMAPI BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE *phModule);

/* ---- ole32 ---- */

SIMAPI HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);

/* ---- wlanapi ---- */

#define WLAN_NOTIFICATION_SOURCE_NONE 0x00000000u
#define WLAN_NOTIFICATION_SOURCE_IHV 0x00000040u
#define WLAN_NOTIFICATION_SOURCE_ALL 0x0000FFFFu

typedef enum _WLAN_IHV_CONTROL_TYPE {
    wlan_ihv_control_type_service = 0,
    wlan_ihv_control_type_driver = 1
} WLAN_IHV_CONTROL_TYPE;

/* On 64-bit builds four bytes of padding precede pData (offset 32, not 28), so this struct cannot
   be copied whole into a packed record. */
typedef struct _L2_NOTIFICATION_DATA {
    DWORD NotificationSource;
    DWORD NotificationCode;
    GUID InterfaceGuid;
    DWORD dwDataSize;
    PVOID pData;
} L2_NOTIFICATION_DATA, *PL2_NOTIFICATION_DATA, WLAN_NOTIFICATION_DATA, *PWLAN_NOTIFICATION_DATA;

typedef void(WINAPI *WLAN_NOTIFICATION_CALLBACK)(PWLAN_NOTIFICATION_DATA, PVOID);

SIMAPI DWORD WINAPI WlanOpenHandle(DWORD dwClientVersion, PVOID pReserved,
                                   PDWORD pdwNegotiatedVersion, PHANDLE phClientHandle);
SIMAPI DWORD WINAPI WlanCloseHandle(HANDLE hClientHandle, PVOID pReserved);
/* One call both registers and unregisters: WLAN_NOTIFICATION_SOURCE_NONE as the source ends the
   registration. */
SIMAPI DWORD WINAPI WlanRegisterNotification(HANDLE hClientHandle, DWORD dwNotifSource,
                                             BOOL bIgnoreDuplicate,
                                             WLAN_NOTIFICATION_CALLBACK funcCallback,
                                             PVOID pCallbackContext, PVOID pReserved,
                                             PDWORD pdwPrevNotifSource);
/* The error is the return value itself, so test that and not GetLastError(). */
SIMAPI DWORD WINAPI WlanIhvControl(HANDLE hClientHandle, const GUID *pInterfaceGuid,
                                   WLAN_IHV_CONTROL_TYPE Type, DWORD dwInBufferSize,
                                   PVOID pInBuffer, DWORD dwOutBufferSize, PVOID pOutBuffer,
                                   PDWORD pdwBytesReturned);

typedef enum _WLAN_INTERFACE_STATE { /* from 0 */
    wlan_interface_state_not_ready,
    wlan_interface_state_connected,
    wlan_interface_state_ad_hoc_network_formed,
    wlan_interface_state_disconnecting,
    wlan_interface_state_disconnected,
    wlan_interface_state_associating,
    wlan_interface_state_discovering,
    wlan_interface_state_authenticating
} WLAN_INTERFACE_STATE, *PWLAN_INTERFACE_STATE;

#define WLAN_MAX_NAME_LENGTH 256

typedef struct _WLAN_INTERFACE_INFO {
    GUID InterfaceGuid;
    WCHAR strInterfaceDescription[WLAN_MAX_NAME_LENGTH];
    WLAN_INTERFACE_STATE isState;
} WLAN_INTERFACE_INFO, *PWLAN_INTERFACE_INFO;

/* The array is declared with one element but holds dwNumberOfItems. An item takes 16 + 512 + 4 =
   532 bytes after an 8-byte head, so item 2 starts at 1072; with a count of 0 not even item 0 may
   be read. */
typedef struct _WLAN_INTERFACE_INFO_LIST {
    DWORD dwNumberOfItems;
    DWORD dwIndex;
    WLAN_INTERFACE_INFO InterfaceInfo[1];
} WLAN_INTERFACE_INFO_LIST, *PWLAN_INTERFACE_INFO_LIST;

/* The list is one WLAN buffer: free it with WlanFreeMemory. */
SIMAPI DWORD WINAPI WlanEnumInterfaces(HANDLE hClientHandle, PVOID pReserved,
                                       PWLAN_INTERFACE_INFO_LIST *ppInterfaceList);
SIMAPI PVOID WINAPI WlanAllocateMemory(DWORD dwMemorySize);
SIMAPI void WINAPI WlanFreeMemory(PVOID pMemory);

/* ---- setupapi ---- */

#define DIGCF_DEFAULT 0x00000001u
#define DIGCF_PRESENT 0x00000002u
#define DIGCF_ALLCLASSES 0x00000004u

typedef PVOID HDEVINFO;
typedef ULONG DEVPROPTYPE;
typedef ULONG DEVPROPID;

/* 20 bytes without padding, the same size as kPropertyKeySize in the recording format. */
typedef struct _DEVPROPKEY {
    GUID fmtid;
    DEVPROPID pid;
} DEVPROPKEY;

/* Set cbSize to sizeof before passing it to SetupDiEnumDeviceInfo. The size follows the pointer
   width: 32 bytes on 64-bit builds, 28 on 32-bit ones. */
typedef struct _SP_DEVINFO_DATA {
    DWORD cbSize;
    GUID ClassGuid;
    DWORD DevInst;
    ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;

/* Failure is INVALID_HANDLE_VALUE, not NULL. A set obtained here is released with
   SetupDiDestroyDeviceInfoList. */
SIMAPI HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID *ClassGuid, PCWSTR Enumerator,
                                            HWND hwndParent, DWORD Flags);
SIMAPI BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                                         PSP_DEVINFO_DATA DeviceInfoData);
SIMAPI BOOL WINAPI SetupDiGetDevicePropertyW(HDEVINFO DeviceInfoSet,
                                             PSP_DEVINFO_DATA DeviceInfoData,
                                             const DEVPROPKEY *PropertyKey,
                                             DEVPROPTYPE *PropertyType, PBYTE PropertyBuffer,
                                             DWORD PropertyBufferSize, PDWORD RequiredSize,
                                             DWORD Flags);
SIMAPI BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet);

/* ---- iphlpapi ---- */

#ifndef AF_UNSPEC
#define AF_UNSPEC 0u
#endif
#define GAA_FLAG_SKIP_UNICAST 0x0001u
#define GAA_FLAG_SKIP_ANYCAST 0x0002u
#define GAA_FLAG_SKIP_MULTICAST 0x0004u
#define GAA_FLAG_SKIP_DNS_SERVER 0x0008u
#define MAX_ADAPTER_ADDRESS_LENGTH 8

/* The union with Alignment gives the node 8-byte alignment on common 64-bit targets. Next and the
   strings point into the caller's buffer, so moving or freeing it invalidates the list. */
typedef struct _IP_ADAPTER_ADDRESSES {
    union {
        ULONGLONG Alignment;
        struct {
            ULONG Length;
            DWORD IfIndex;
        };
    };
    struct _IP_ADAPTER_ADDRESSES *Next;
    PCHAR AdapterName;
    PVOID FirstUnicastAddress;
    PVOID FirstAnycastAddress;
    PVOID FirstMulticastAddress;
    PVOID FirstDnsServerAddress;
    PWCHAR DnsSuffix;
    PWCHAR Description;
    PWCHAR FriendlyName;
    /* PhysicalAddressLength says how many of these bytes count: 6 for a MAC address, 0 for an
       adapter without one. */
    BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
    ULONG PhysicalAddressLength;
    ULONG Flags;
    ULONG Mtu;
} IP_ADAPTER_ADDRESSES, *PIP_ADAPTER_ADDRESSES;

/* SizePointer carries the room in and the size needed out. The list can grow between the two
   calls, so a second ERROR_BUFFER_OVERFLOW is possible and calls for another try. */
SIMAPI ULONG WINAPI GetAdaptersAddresses(ULONG Family, ULONG Flags, PVOID Reserved,
                                         PIP_ADAPTER_ADDRESSES AdapterAddresses,
                                         PULONG SizePointer);

#ifdef __cplusplus
}
#endif

#endif /* ZYMSIM_WINSIM_H */

/**
 * \file zymwlanapi.h
 * \brief Wi-Fi Direct functions of the ZYM wireless adapter.
 *
 * ZYMWLANAPI.dll exports twenty cdecl functions; each returns a
 * ::ZymWlanStatus.  Records that the application fills begin with a 32-bit
 * `size` field that the library checks and never writes.  Offsets given in
 * comments are those of the 32-bit layout; 64-bit builds use the natural
 * layout of the same fields, and `size` is then the record's `sizeof`.
 *
 * The header compiles as C99, C11, C17, C++98 and every later C++ standard,
 * with or without compiler extensions; C11 and C++11 builds also check the
 * 32-bit layout at compile time.
 */

/**
 * \mainpage zymwlanapi
 *
 * ZYMWLANAPI.dll gives Windows applications the Wi-Fi Direct functions of the
 * ZYM wireless adapter: peer discovery and the driver's device list, the IEs
 * the adapter holds for a peer, the adapter's own vendor IEs, received-frame
 * callbacks, peer signal strength, per-access-category retry limits and the
 * driver's version.  Everything is in zymwlanapi.h.
 *
 * The SDK's test kit runs the same library on a simulated adapter, driven
 * by the functions of zymsim.h: \ref testkit, and the \ref scenario
 * "scenario format" of its simulated adapter.  `ZYMWLAN_RECORD` records what
 * the library exchanges with the system, for the kit to replay
 * (\ref recording "recordings and replay"); the \ref python "Python package"
 * wraps the library and the kit, with a pytest plugin.
 *
 * \section order Order of calls
 *
 * ZymWlanInitialize(), then ZymWlanOpen() on one wireless interface, then the
 * other functions with the handle, then ZymWlanClose() and finally
 * ZymWlanDeinitialize().  Within a process one handle at a time can be open
 * on an interface.
 *
 * \section threads Threads
 *
 * - The received-frame and discovery callbacks run on the WLAN service's
 *   notification thread, never on an application thread, with the library
 *   lock held.  One callback runs at a time.
 * - A callback may call the library on its own thread (the lock is
 *   re-entrant).  An application thread that needs the lock waits until the
 *   callback returns, so a callback must not wait for such a thread.  The
 *   functions that take the lock: RegisterForFrameRxNotifications(),
 *   ZymWlanDiscoverDevices(), ZymWlanDiscoverDevicesCancel() and the four
 *   retry functions.
 * - ZymWlanInitialize(), ZymWlanDeinitialize(), ZymWlanOpen() and
 *   ZymWlanClose() take no lock: do not run two of them at the same time, do
 *   not call ZymWlanClose() from a callback, and do not close a handle that
 *   another thread still uses.
 * - A list (discovered devices, IEs) must not be used by two threads at once:
 *   every enumeration moves its cursor.  ZymWlanCreateIeInfoList() enumerates
 *   the device list it is given.
 * - The retry functions do not serialise their writes; an application that
 *   changes retry settings of one interface from several threads serialises
 *   those calls itself.
 *
 * \section ownership Ownership
 *
 * - The library owns every handle and list it hands out, until
 *   ZymWlanClose() or the matching destroy function.  An entry filled by an
 *   enumeration points into its list and is valid while the list is.
 * - What a callback receives (the ::ZymWlanFrameRxInfo, the
 *   ::ZymWlanDiscoverCompletion with its device list, and every byte they
 *   point to) belongs to the library and is valid only until the callback
 *   returns.  Copy what you want to keep; never destroy the completion's list.
 * - An IE list may point into the discovered device list given at its
 *   creation: keep that device list alive as long as the IE list is used.
 * - The application owns the records it passes in and the context values it
 *   registers with its callbacks.
 *
 * \section ie_filters Which IEs an IE list reports
 *
 * ZymWlanCreateIeInfoList() copies up to ::ZYMWLAN_MAX_IE_FILTERS filters.
 * Walking the list from index 0, each IE that the adapter holds for the peer
 * goes to the first filter that has its element id and shares a frame-kind
 * bit with its frame mask; that filter then loses every bit of the IE's frame
 * mask.  An IE that no filter takes is passed over; an IE whose frame mask is
 * 0 is never reported.  Asking for an index already passed rewinds the list
 * and gives every filter its bits back.
 *
 * So, between two rewinds, each frame bit of a filter yields at most one
 * entry: one filter `{221, ::ZYMWLAN_ALL_FRAME_KINDS}` gives only the first
 * vendor-specific IE of each frame kind, although a peer with a long device
 * name splits its P2P attributes over two or more of them in one frame.  N
 * filters with one element id give the first N IEs of that id of every frame
 * kind; ZymWlanFillIeFilters() writes them:
 *
 * \code
 * ZymWlanIeFilter filters[ZYMWLAN_EVERY_IE_FILTERS];
 * params.filters = filters;
 * params.filterCount = ZymWlanFillIeFilters(filters, ZYMWLAN_EVERY_IE_FILTERS, 221);
 * \endcode
 *
 * The peer's record blocks, offered when `deviceList` holds the peer, count
 * as element id 1 with frame bits 1 and 2: they spend those bits of the first
 * filter with element id 1.  For the blocks and up to 15 vendor-specific IEs
 * of each frame kind, put one `{1, ::ZYMWLAN_ALL_FRAME_KINDS}` first and fill
 * the other 15 slots with ZymWlanFillIeFilters().  Hand every entry of the
 * list to ZymDecodeReadPeerFacts() in one call: attributes split across IEs
 * are joined there.
 *
 * \section statuses Statuses
 *
 * Every function returns a ::ZymWlanStatus.  Driver and service failures
 * reach the application as ::ZymWlanFailure, ::ZymWlanOutOfMemory (the system
 * reported memory exhausted, or a driver reply carried no data) or
 * ::ZymWlanNotSupported (the driver or service does not support the request);
 * the functions list the other statuses they return.  Values 2 and 13 are not
 * used.
 */
#ifndef ZYMWLANAPI_H
#define ZYMWLANAPI_H

#include <stddef.h>
#include <stdint.h>

/** \name Version of this header and library
 * @{ */
#define ZYMWLAN_VERSION_MAJOR 1        /**< Major version. */
#define ZYMWLAN_VERSION_MINOR 0        /**< Minor version. */
#define ZYMWLAN_VERSION_PATCH 0        /**< Patch version. */
#define ZYMWLAN_VERSION_STRING "1.0.0" /**< "MAJOR.MINOR.PATCH". */
/** @} */

/** Interface version accepted by ZymWlanInitialize(). */
#define ZYMWLAN_INTERFACE_VERSION 1u

/** \cond INTERNAL */
#if defined(_WIN32)
#define ZYMWLAN_CALL __cdecl
#else
#define ZYMWLAN_CALL
#endif

#if defined(_WIN32) || defined(__CYGWIN__)
#define ZYMWLAN_EXPORT
#elif defined(ZYMWLAN_BUILDING)
#define ZYMWLAN_EXPORT __attribute__((visibility("default")))
#else
#define ZYMWLAN_EXPORT
#endif
/** \endcond */

#ifdef __cplusplus
extern "C" {
#endif

/** UTF-16 code unit of the interface GUID string (`wchar_t` on Windows). */
#if defined(_WIN32)
typedef wchar_t ZymWlanChar16;
#elif defined(__cplusplus) && __cplusplus >= 201103L
typedef char16_t ZymWlanChar16;
#else
typedef uint_least16_t ZymWlanChar16;
#endif

/** A UTF-16 string literal of type `const ZymWlanChar16[]`, for ZymWlanOpen():
 * `ZYMWLAN_TEXT("{6B29FC40-CA47-1067-B31D-00DD010662DA}")`.  Off Windows it
 * needs C11 or C++11 (`u"..."`). */
#if defined(_WIN32)
#define ZYMWLAN_TEXT(s) L##s
#else
#define ZYMWLAN_TEXT(s) u##s
#endif

/* ---- Statuses ---------------------------------------------------------- */

/** Result of every function: one of the values below. */
typedef uint32_t ZymWlanStatus;

/** Values of ::ZymWlanStatus. */
enum {
    ZymWlanSuccess = 0, /**< The operation was carried out. */
    ZymWlanFailure = 1, /**< A driver or service request failed. */
    /* 2 is not used */
    ZymWlanServiceError = 3,     /**< A call to the WLAN service failed. */
    ZymWlanNullArgument = 4,     /**< A required pointer is NULL. */
    ZymWlanOutOfMemory = 5,      /**< Memory ran out, or a driver reply carried no data. */
    ZymWlanInvalidParameter = 6, /**< An argument has a value that is not accepted. */
    ZymWlanIeTooLong = 7,        /**< A vendor IE's data is longer than 252 bytes. */
    ZymWlanBufferTooSmall = 8,   /**< The buffer is too small, or no entry has that index. */
    ZymWlanUnavailable = 9,      /**< The interface or the peer cannot be used. */
    ZymWlanNotInitialized = 10,  /**< The library is not initialised. */
    ZymWlanNotSupported = 11,    /**< The request is not supported. */
    ZymWlanInvalidState = 12,    /**< The operation does not fit the current state. */
    /* 13 is not used */
    ZymWlanCancelled = 14,       /**< A discovery ended after it was cancelled (callback only). */
    ZymWlanBadIeClass = 15,      /**< A vendor IE's class is not 1 or 2. */
    ZymWlanBadIeFrameFlags = 16, /**< A vendor IE names no frame its class allows. */
    ZymWlanTidMismatch = 17      /**< A restore blob belongs to another access category. */
};

/** The name of a status as it is written above, e.g. "ZymWlanServiceError";
 * "ZymWlanUnknownStatus" for a value that is not a status.  The text is static.
 * (An inline function of this header, not an export of the library.)
 * \param status a status, or any other value.
 * \return the name, never NULL. */
static inline const char *ZymWlanStatusName(ZymWlanStatus status)
{
    static const char *const names[] = {
        "ZymWlanSuccess",
        "ZymWlanFailure",
        NULL,
        "ZymWlanServiceError",
        "ZymWlanNullArgument",
        "ZymWlanOutOfMemory",
        "ZymWlanInvalidParameter",
        "ZymWlanIeTooLong",
        "ZymWlanBufferTooSmall",
        "ZymWlanUnavailable",
        "ZymWlanNotInitialized",
        "ZymWlanNotSupported",
        "ZymWlanInvalidState",
        NULL,
        "ZymWlanCancelled",
        "ZymWlanBadIeClass",
        "ZymWlanBadIeFrameFlags",
        "ZymWlanTidMismatch",
    };
    if (status < sizeof names / sizeof names[0] && names[status])
        return names[status];
    return "ZymWlanUnknownStatus";
}

/* ---- Opaque objects ---------------------------------------------------- */

/** An open handle on one wireless interface, from ZymWlanOpen(). */
typedef struct ZymWlanHandle ZymWlanHandle;
/** A list of discovered devices, enumerated with ZymWlanDiscoveredDeviceListEnum(). */
typedef struct ZymWlanDiscoveredDeviceList ZymWlanDiscoveredDeviceList;
/** A list of a peer's IEs, enumerated with ZymWlanGetIeInfoListEnum(). */
typedef struct ZymWlanIeInfoList ZymWlanIeInfoList;

/* ---- Handle information ------------------------------------------------ */

/** Smallest `size` of a ::ZymWlanHandleInfoRecord. */
#define ZYMWLAN_HANDLE_INFO_MIN_SIZE 264u
/** Bit of ZymWlanHandleInfoRecord::flags: the interface has a P2P device. */
#define ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE 0x1u

/** What ZymWlanHandleInfo() reports. */
typedef struct ZymWlanHandleInfoRecord {
    uint32_t size;            /**< 0: set by the caller, at least 264. */
    uint32_t flags;           /**< 4: ::ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE or 0. */
    uint8_t versionText[256]; /**< 8: the driver's version text as it replied; not
                                    NUL-terminated when it fills all 256 bytes; past a
                                    shorter reply, the request's own bytes: what
                                    is left of "ver", then zeros. */
} ZymWlanHandleInfoRecord;

/* ---- Received frames --------------------------------------------------- */

/** One received frame, given to the ::ZymWlanFrameRxCallback.  It and every
 * byte it points to are valid only until the callback returns. */
typedef struct ZymWlanFrameRxInfo {
    const uint8_t *address; /**< 0: the 6-byte device address that the driver's event names. */
    uint32_t valid;         /**< 4: 1. */
    uint32_t frameKind;     /**< 8: 16 for a received frame. */
    const uint8_t *frame;   /**< 12: first byte of the frame, or NULL when the event holds none. */
    uint32_t frameLength;   /**< 16: bytes at `frame`; 0 when `frame` is NULL. */
} ZymWlanFrameRxInfo;

/** Called once per received frame, on the notification thread with the
 * library lock held (see \ref threads).
 * \param frameRxContext the value given to RegisterForFrameRxNotifications().
 * \param info the frame; valid only until the callback returns. */
typedef void(ZYMWLAN_CALL *ZymWlanFrameRxCallback)(void *frameRxContext,
                                                   const ZymWlanFrameRxInfo *info);

/* ---- Discovered devices ------------------------------------------------ */

/** One device of a discovered device list, filled by
 * ZymWlanDiscoveredDeviceListEnum().  Its pointers point into the list. */
typedef struct ZymWlanDiscoveredDevice {
    uint32_t size;                /**< 0: set by the caller: sizeof (32 in 32-bit builds). */
    const uint8_t *record;        /**< 4: start of the driver's device record. */
    const uint8_t *deviceAddress; /**< 8: the device's 6-byte P2P device address. */
    uint32_t deviceWord;          /**< 12: the record's word at byte 36, as the driver gives it. */
    const uint8_t *block1;        /**< 16: the record's first byte block (IE id 1, frame mask 1). */
    uint32_t block1Length;        /**< 20: bytes at `block1`. */
    const uint8_t *block2; /**< 24: the record's second byte block (IE id 1, frame mask 2). */
    uint32_t block2Length; /**< 28: bytes at `block2`. */
} ZymWlanDiscoveredDevice;

/* ---- Discovery --------------------------------------------------------- */

/** The end of a discovery, given to the ::ZymWlanDiscoverCallback. */
typedef struct ZymWlanDiscoverCompletion {
    /** 0: the devices that the driver reported, or NULL when it reported
     * none, when the completion cannot be used (a failed discovery, or
     * records that do not lie inside the event) or when no memory was left
     * for the list.  Valid only during the callback: enumerate it there,
     * never destroy it. */
    ZymWlanDiscoveredDeviceList *deviceList;
    /** 4: ::ZymWlanSuccess, or ::ZymWlanCancelled after an accepted cancel. */
    ZymWlanStatus status;
} ZymWlanDiscoverCompletion;

/** Called once when a discovery ends, on the notification thread with the
 * library lock held (see \ref threads).  ZymWlanDiscoverDevices() called
 * from it returns ::ZymWlanInvalidState; after it returns a new discovery can
 * start.
 * \param discoveryContext the value of ZymWlanDiscoverParams::discoveryContext.
 * \param completion the outcome; valid only until the callback returns. */
typedef void(ZYMWLAN_CALL *ZymWlanDiscoverCallback)(void *discoveryContext,
                                                    const ZymWlanDiscoverCompletion *completion);

/** What ZymWlanDiscoverDevices() searches for. */
typedef struct ZymWlanDiscoverParams {
    uint32_t size;                             /**< 0: sizeof (20 in 32-bit builds). */
    const uint8_t *peerAddress;                /**< 4: 6-byte device address of one peer, or
                                                    NULL for an open search. */
    ZymWlanDiscoverCallback discoveryCallback; /**< 8: required. */
    void *discoveryContext;                    /**< 12: passed to `discoveryCallback`. */
    uint32_t discoverValue;                    /**< 16: sent to the driver unchanged. */
} ZymWlanDiscoverParams;

/* ---- Peer IEs ---------------------------------------------------------- */

/** Filters beyond this many are not used. */
#define ZYMWLAN_MAX_IE_FILTERS 16u

/** Every frame kind, for ZymWlanIeFilter::frameMask. */
#define ZYMWLAN_ALL_FRAME_KINDS 0xFFFFFFFFu

/** Filters that ZymWlanFillIeFilters() writes for every IE of one element
 * id: the list takes no more, so it reports at most this many IEs of one
 * element id per frame kind (see \ref ie_filters). */
#define ZYMWLAN_EVERY_IE_FILTERS ZYMWLAN_MAX_IE_FILTERS

/** The most entries an IE list gives: one per frame bit (an IE's frame mask
 * has 16) of each filter it takes. */
#define ZYMWLAN_MAX_IE_ENTRIES (ZYMWLAN_MAX_IE_FILTERS * 16u)

/** Selects IEs by element id and frame kind.  Between two rewinds of the
 * list each frame bit of a filter yields at most one entry (\ref ie_filters). */
typedef struct ZymWlanIeFilter {
    uint32_t elementId; /**< 0: the element id wanted. */
    uint32_t frameMask; /**< 4: the frame-kind bits wanted; an IE matches when it has one. */
} ZymWlanIeFilter;

/** Fills `count` filters, at most ::ZYMWLAN_MAX_IE_FILTERS, with
 * `{elementId, ::ZYMWLAN_ALL_FRAME_KINDS}`: N such filters bring back the
 * first N IEs of that element id of every frame kind, so
 * ::ZYMWLAN_EVERY_IE_FILTERS of them bring back every IE of it (up to 16 of
 * one frame kind), a P2P IE split in two within one frame included
 * (\ref ie_filters).
 * (An inline function of this header, not an export of the library.)
 * \param filters where the filters go (NULL writes none).
 * \param count how many to write; more than ::ZYMWLAN_MAX_IE_FILTERS write
 *        that many.
 * \param elementId the element id of every filter.
 * \return the number of filters written, for ZymWlanIeListParams::filterCount;
 *         0 when `filters` is NULL. */
static inline uint32_t ZymWlanFillIeFilters(ZymWlanIeFilter *filters, uint32_t count,
                                            uint32_t elementId)
{
    uint32_t i;
    if (!filters)
        return 0;
    if (count > ZYMWLAN_MAX_IE_FILTERS)
        count = ZYMWLAN_MAX_IE_FILTERS;
    for (i = 0; i < count; i++) {
        filters[i].elementId = elementId;
        filters[i].frameMask = ZYMWLAN_ALL_FRAME_KINDS;
    }
    return count;
}

/** What ZymWlanCreateIeInfoList() reads. */
typedef struct ZymWlanIeListParams {
    uint32_t size;                  /**< 0: sizeof (20 in 32-bit builds). */
    const ZymWlanIeFilter *filters; /**< 4: the filters; copied. */
    uint32_t filterCount;           /**< 8: number of filters; only the first 16 are used. */
    const uint8_t *peerAddress;     /**< 12: the peer's 6-byte device address. */
    /** 16: a discovered device list, or NULL.  When it holds the peer, the
     * peer's two record blocks come first (element id 1, frame masks 1 and
     * 2); it must then outlive the IE list. */
    ZymWlanDiscoveredDeviceList *deviceList;
} ZymWlanIeListParams;

/** One IE, filled by ZymWlanGetIeInfoListEnum(). */
typedef struct ZymWlanIeEntry {
    uint32_t size;       /**< 0: set by the caller: sizeof (20 in 32-bit builds). */
    uint32_t elementId;  /**< 4: the element id. */
    uint32_t frameMask;  /**< 8: the IE's whole frame mask; 1 or 2 for a record block. */
    const uint8_t *data; /**< 12: the IE data, inside the IE list or the device list. */
    uint32_t dataLength; /**< 16: bytes at `data`. */
} ZymWlanIeEntry;

/* ---- Vendor IEs -------------------------------------------------------- */

/** Longest ZymWlanVendorIe::dataLength. */
#define ZYMWLAN_VENDOR_IE_MAX_DATA 252u

/** A vendor-specific IE for ZymWlanUpdateVndrIes(). */
typedef struct ZymWlanVendorIe {
    uint32_t ieClass;     /**< 0: 1 or 2. */
    uint32_t frameFlags;  /**< 4: frames to carry the IE: class 1 allows the bits of
                                 0x37, class 2 those of 0x1FF; other bits are dropped. */
    uint8_t reserved1[6]; /**< 8: not used. */
    uint8_t oui[3];       /**< 14: organisation identifier, in transmission order. */
    uint8_t reserved2[3]; /**< 17: not used. */
    const uint8_t *data;  /**< 20: the data after the OUI, or NULL when `dataLength` is 0. */
    uint32_t dataLength;  /**< 24: 0 to 252; 0 exactly when `data` is NULL. */
} ZymWlanVendorIe;

/* ---- Retry settings ---------------------------------------------------- */

/** Access categories of the retry functions. */
enum {
    ZymWlanAcBestEffort = 0, /**< Best effort. */
    ZymWlanAcBackground = 1, /**< Background. */
    ZymWlanAcVideo = 2,      /**< Video. */
    ZymWlanAcVoice = 3       /**< Voice. */
};

/** Size of a restore blob of a per-TID adapter. */
#define ZYMWLAN_TID_RESTORE_BLOB_SIZE 12u
/** Size of a restore blob of a per-access-category adapter. */
#define ZYMWLAN_AC_RESTORE_BLOB_SIZE 10u
/** Room enough for any restore blob. */
#define ZYMWLAN_MAX_RESTORE_BLOB_SIZE 12u

/** The two retry limits of an access category. */
typedef struct ZymWlanFrameRetryInfo {
    uint32_t size;       /**< 0: set by the caller: 12. */
    int32_t retryLimit1; /**< 4: the first retry limit, 0 to 255. */
    int32_t retryLimit2; /**< 8: the second retry limit, 0 to 255. */
} ZymWlanFrameRetryInfo;

/* ---- Exports (ordinals 1..20) ------------------------------------------ */

/** \name Library and handles
 * @{ */

/** Initialises the library.  Calling it again while initialised changes
 * nothing.
 * \param version ::ZYMWLAN_INTERFACE_VERSION.
 * \param versionOut receives the library's interface version, 1; may be NULL.
 * \retval ZymWlanSuccess initialised.
 * \retval ZymWlanNotSupported `version` is not 1; `*versionOut` is untouched. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanInitialize(uint32_t version, uint32_t *versionOut);

/** Ends the initialised state: ZymWlanOpen() then returns
 * ::ZymWlanNotInitialized.  It closes nothing, and open handles keep working.
 * Close every handle first: one closed afterwards stays registered, still
 * receives its events, and the next ZymWlanOpen() of its interface (after
 * ZymWlanInitialize()) returns ::ZymWlanUnavailable once.
 * \retval ZymWlanSuccess always. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDeinitialize(void);

/** Opens a handle on a wireless interface.  The interface's existence is not
 * checked: requests through a handle on an unknown GUID fail later.
 * \param interfaceGuidString the interface GUID, NUL-terminated, braced:
 *        `{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}`.
 * \param handleOut receives the handle; written only on success.
 * \retval ZymWlanSuccess `*handleOut` is the new handle; close it with ZymWlanClose().
 * \retval ZymWlanNullArgument a pointer is NULL.
 * \retval ZymWlanInvalidParameter the string is not a GUID.
 * \retval ZymWlanOutOfMemory no memory for the handle.
 * \retval ZymWlanServiceError the WLAN service refused the client handle or
 *         the notification registration.
 * \retval ZymWlanUnavailable another handle of this process has the interface open.
 * \retval ZymWlanNotInitialized ZymWlanInitialize() has not been called, or
 *         ZymWlanDeinitialize() has. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanOpen(const ZymWlanChar16 *interfaceGuidString,
                                                      ZymWlanHandle **handleOut);

/** Closes a handle.  Do not use it afterwards, and do not call this from a
 * callback.
 * \param handle the handle, or NULL.
 * \retval ZymWlanSuccess always. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanClose(ZymWlanHandle *handle);

/** Reads the driver's version text and whether the interface has a P2P
 * device.
 * \param handle an open handle.
 * \param info the record to fill; set `info->size` to at least 264.  `flags`
 *        is written only on success; the first byte of `versionText` is
 *        cleared before the read.
 * \retval ZymWlanSuccess `*info` is filled.
 * \retval ZymWlanNullArgument a pointer is NULL.
 * \retval ZymWlanInvalidParameter `info->size` is 0; nothing is written.
 * \retval ZymWlanNotSupported `info->size` is 1 to 263 (nothing is written),
 *         or the driver does not support the request. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanHandleInfo(ZymWlanHandle *handle,
                                                            ZymWlanHandleInfoRecord *info);
/** @} */

/** \name Discovered devices
 * @{ */

/** Reads the devices that the driver currently knows into a new list, a
 * snapshot independent of any discovery.
 * \param handle an open handle.
 * \param reserved not used; pass 0.
 * \param listOut receives the list; written only on success.  Destroy it with
 *        ZymWlanDestroyDiscoveredDeviceList().
 * \retval ZymWlanSuccess `*listOut` is the new list.
 * \retval ZymWlanNullArgument `handle` or `listOut` is NULL.
 * \retval ZymWlanInvalidState the driver has no results.
 * \retval ZymWlanOutOfMemory no memory for the list. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateDiscoveredDeviceList(
    ZymWlanHandle *handle, uint32_t reserved, ZymWlanDiscoveredDeviceList **listOut);

/** Fills `entry` with the device at `index`.  Rising indexes cost one step
 * each; a lower index walks again from the first device.
 * \param list a list from ZymWlanCreateDiscoveredDeviceList() or a discovery
 *        completion.
 * \param entry the entry to fill; set `entry->size` first.
 * \param index counted from 0.
 * \retval ZymWlanSuccess `*entry` describes the device.
 * \retval ZymWlanNullArgument a pointer is NULL.
 * \retval ZymWlanInvalidParameter `entry->size` is wrong.
 * \retval ZymWlanBufferTooSmall no device has that index (the end); `*entry`
 *         is untouched. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoveredDeviceListEnum(
    ZymWlanDiscoveredDeviceList *list, ZymWlanDiscoveredDevice *entry, uint32_t index);

/** Destroys a list from ZymWlanCreateDiscoveredDeviceList(); entries filled
 * from it become invalid.
 * \param list the list.
 * \retval ZymWlanSuccess destroyed.
 * \retval ZymWlanNullArgument `list` is NULL. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL
ZymWlanDestroyDiscoveredDeviceList(ZymWlanDiscoveredDeviceList *list);
/** @} */

/** \name Discovery
 * @{ */

/** Starts a search for peer devices.  It stays pending until the driver
 * reports its end, which calls `params->discoveryCallback` once; there is no
 * timeout.  One discovery at a time per handle.
 * \param handle an open handle.
 * \param params what to search for.
 * \retval ZymWlanSuccess the driver started the discovery.
 * \retval ZymWlanNullArgument `params`, `handle` or the callback is NULL.
 * \retval ZymWlanInvalidParameter `params->size` is wrong (checked before
 *         `handle` and the callback).
 * \retval ZymWlanInvalidState a discovery is pending on this handle. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL
ZymWlanDiscoverDevices(ZymWlanHandle *handle, const ZymWlanDiscoverParams *params);

/** Asks the driver to cancel the pending discovery.  Its callback still
 * follows, with ::ZymWlanCancelled when the driver accepted the cancel, else
 * with ::ZymWlanSuccess.
 * \param handle an open handle.
 * \retval ZymWlanSuccess the cancel was asked for; a refusal by the driver is
 *         not reported.
 * \retval ZymWlanInvalidParameter `handle` is NULL.
 * \retval ZymWlanInvalidState no discovery is pending. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoverDevicesCancel(ZymWlanHandle *handle);
/** @} */

/** \name Information elements
 * @{ */

/** Removes and adds vendor IEs in the adapter's own frames, in one driver
 * write.  The delete list is checked before the add list, each in order.
 * Each IE takes 9 + `dataLength` bytes and each non-empty list 8 more; all
 * together must not exceed 500 bytes.
 * \param handle an open handle.
 * \param deleteIes the IEs to remove; may be NULL when `deleteCount` is 0.
 * \param deleteCount number of IEs to remove.
 * \param addIes the IEs to add; may be NULL when `addCount` is 0.
 * \param addCount number of IEs to add.
 * \retval ZymWlanSuccess the driver took the update.
 * \retval ZymWlanNullArgument `handle` is NULL.
 * \retval ZymWlanInvalidParameter an array is NULL for a non-zero count, or an
 *         IE's `data` and `dataLength` disagree.
 * \retval ZymWlanBadIeClass an IE's class is not 1 or 2.
 * \retval ZymWlanBadIeFrameFlags an IE's `frameFlags` has no bit its class allows.
 * \retval ZymWlanIeTooLong an IE's `dataLength` is above 252.
 * \retval ZymWlanBufferTooSmall the arrays changed during the call.
 * \retval ZymWlanOutOfMemory no memory for the update.
 * \retval ZymWlanFailure the IEs exceed 500 bytes; nothing is sent. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanUpdateVndrIes(ZymWlanHandle *handle,
                                                               const ZymWlanVendorIe *deleteIes,
                                                               uint32_t deleteCount,
                                                               const ZymWlanVendorIe *addIes,
                                                               uint32_t addCount);

/** Reads the IEs that the adapter holds for a peer into a new list.  The
 * list is read once; newer IEs need a new list.  Entries come in this order:
 * the peer's record blocks when `params->deviceList` holds the peer, then the
 * matching IEs as the adapter holds them.  Each frame bit of a filter yields
 * at most one entry: for every IE of an element id, fill the filters with
 * ZymWlanFillIeFilters() (\ref ie_filters).
 * \param handle an open handle.
 * \param params the peer, the filters and an optional device list.
 * \param listOut receives the list; written only on success.  Destroy it with
 *        ZymWlanDestroyIeInfoList().
 * \retval ZymWlanSuccess `*listOut` is the new list.
 * \retval ZymWlanNullArgument `handle`, `params`, `listOut` or `params->peerAddress` is NULL.
 * \retval ZymWlanInvalidParameter `params->size` is wrong, or `params->filters` is NULL for
 *         a non-zero `filterCount`.
 * \retval ZymWlanInvalidState the adapter holds no IE data for the peer.
 * \retval ZymWlanOutOfMemory no memory for the list. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateIeInfoList(ZymWlanHandle *handle,
                                                                  const ZymWlanIeListParams *params,
                                                                  ZymWlanIeInfoList **listOut);

/** Fills `entry` with the IE at `index`.  Rising indexes cost one step each;
 * a lower index walks again from the first IE.
 * \param list a list from ZymWlanCreateIeInfoList().
 * \param entry the entry to fill; set `entry->size` first.
 * \param index counted from 0.
 * \retval ZymWlanSuccess `*entry` describes the IE.
 * \retval ZymWlanNullArgument a pointer is NULL.
 * \retval ZymWlanInvalidParameter `entry->size` is wrong.
 * \retval ZymWlanBufferTooSmall no IE has that index (the end); `*entry` is
 *         untouched. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetIeInfoListEnum(ZymWlanIeInfoList *list,
                                                                   ZymWlanIeEntry *entry,
                                                                   uint32_t index);

/** Destroys an IE list; entries filled from it become invalid.  The device
 * list it was made with is not touched.
 * \param list the list.
 * \retval ZymWlanSuccess destroyed.
 * \retval ZymWlanInvalidParameter `list` is NULL. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDestroyIeInfoList(ZymWlanIeInfoList *list);
/** @} */

/** \name Signal strength
 * @{ */

/** Reads the received signal strength of a peer that has a link to this
 * system, as the driver reports it.
 * \param handle an open handle.
 * \param peerAddress the peer's 6-byte P2P device address.
 * \param rssi receives the 32-bit value, written only on success.
 * \retval ZymWlanSuccess `*rssi` is the signal strength.
 * \retval ZymWlanNullArgument a pointer is NULL.
 * \retval ZymWlanUnavailable no present device has that address, or no local
 *         network adapter serves it. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetRssi(ZymWlanHandle *handle,
                                                         const uint8_t *peerAddress, int32_t *rssi);
/** @} */

/** \name Received frames
 * @{ */

/** Sets the handle's received-frame callback, replacing any earlier one, and
 * asks the driver to report received frames.  Once it returns, the next frame
 * sees the new callback.  It may be called from the callback itself.
 * \param handle an open handle.
 * \param callback the callback, or NULL to stop the calls (nothing is sent to
 *        the driver then).
 * \param context passed to `callback`.
 * \retval ZymWlanSuccess the callback is set (or cleared).
 * \retval ZymWlanNullArgument `handle` is NULL.
 * \retval ZymWlanServiceError the driver's event mask could not be read or
 *         written, whatever the cause; the earlier callback stays. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL RegisterForFrameRxNotifications(
    ZymWlanHandle *handle, ZymWlanFrameRxCallback callback, void *context);
/** @} */

/** \name Retry settings
 *
 * The limits of one access category (::ZymWlanAcBestEffort to
 * ::ZymWlanAcVoice), and a restore blob that saves them.  The adapter keeps
 * them either per TID (blob of 12 bytes, valid only for its own access
 * category) or per access category (10 bytes).  Which of the two is decided
 * once per process, from the handle of the first of these four calls that
 * gets past its argument checks.
 * @{ */

/** Saves the retry settings of an access category in a restore blob.
 * \param handle an open handle.
 * \param accessCategory 0 to 3.
 * \param blob the buffer, or NULL to ask for the size.
 * \param blobSize in: the buffer's size; out: the blob's size.
 * \retval ZymWlanSuccess the blob is saved, or with a NULL `blob`, `*blobSize` is set.
 * \retval ZymWlanNullArgument `handle` or `blobSize` is NULL.
 * \retval ZymWlanBufferTooSmall `*blobSize` is below the blob's size, which it now holds.
 * \retval ZymWlanNotSupported `accessCategory` is not 0 to 3. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryRestoreBlob(ZymWlanHandle *handle,
                                                                             int32_t accessCategory,
                                                                             void *blob,
                                                                             uint32_t *blobSize);

/** Restores retry settings from a restore blob.  A per-TID adapter writes
 * one TID after the other; a failure leaves the TIDs before it restored.
 * \param handle an open handle.
 * \param accessCategory 0 to 3.
 * \param blob a blob from ZymWlanApiGetFrameRetryRestoreBlob().
 * \param blobSize bytes at `blob`.
 * \retval ZymWlanSuccess the settings are restored.
 * \retval ZymWlanNullArgument `handle` or `blob` is NULL.
 * \retval ZymWlanInvalidParameter `blobSize` is too small, or the blob is not
 *         one of this adapter's.
 * \retval ZymWlanNotSupported `accessCategory` is not 0 to 3.
 * \retval ZymWlanTidMismatch the blob was saved for another access category. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryRestoreBlob(ZymWlanHandle *handle,
                                                                             int32_t accessCategory,
                                                                             const void *blob,
                                                                             uint32_t blobSize);

/** Reads the two retry limits of an access category.  When a read of a
 * per-TID adapter fails, the limits not read hold -1.
 * \param handle an open handle.
 * \param accessCategory 0 to 3.
 * \param info receives the limits; set `info->size` to 12 first.
 * \retval ZymWlanSuccess `*info` holds the limits.
 * \retval ZymWlanNullArgument `handle` or `info` is NULL.
 * \retval ZymWlanInvalidParameter `info->size` is not 12 (checked by per-TID adapters).
 * \retval ZymWlanNotSupported `accessCategory` is not 0 to 3. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryInfo(ZymWlanHandle *handle,
                                                                      int32_t accessCategory,
                                                                      ZymWlanFrameRetryInfo *info);

/** Sets both retry limits of an access category to one value.
 * \param handle an open handle.
 * \param accessCategory 0 to 3.
 * \param info `size` 12 and two equal limits, 0 to 255.
 * \retval ZymWlanSuccess the limits are set.
 * \retval ZymWlanNullArgument `handle` or `info` is NULL.
 * \retval ZymWlanInvalidParameter the limits differ or lie outside 0 to 255,
 *         or `info->size` is not 12.
 * \retval ZymWlanNotSupported `accessCategory` is not 0 to 3. */
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryInfo(
    ZymWlanHandle *handle, int32_t accessCategory, const ZymWlanFrameRetryInfo *info);
/** @} */

/* ---- Flight recorder dumps --------------------------------------------- */

/** \name Asking a flight recorder for a dump
 * With `ZYMWLAN_RECORD_RING=SECONDS[,BYTES]` the library keeps the last
 * SECONDS of its recording in memory and writes them to a new file when asked
 * (docs/recording.md).  It listens under a name made of this prefix and the
 * process id in decimal: on Windows the event `Local\zymwlanapi-dump-PID`
 * and, for a request that names the file, the file mapping
 * `Local\zymwlanapi-dump-PID-path`; on Linux the abstract Unix socket
 * `@zymwlanapi-dump-PID`.
 * @{ */
#define ZYMWLAN_DUMP_NAME_PREFIX "zymwlanapi-dump-" /**< + the process id. */
#define ZYMWLAN_DUMP_PATH_SUFFIX "-path"            /**< The file mapping's name after the id. */
/** Size of the request mapping: state (u32 at 0: 0 asked, 1 answered),
 * Windows error of the answer (u32 at 4), the path from byte 8 (UTF-16, NUL
 * ended, at most #ZYMWLAN_DUMP_PATH_CHARS units with the NUL). */
#define ZYMWLAN_DUMP_REQUEST_BYTES 4096u
#define ZYMWLAN_DUMP_PATH_OFFSET 8u   /**< Where the path starts in the mapping. */
#define ZYMWLAN_DUMP_PATH_CHARS 1024u /**< Room for the path, NUL included. */
/** @} */

/** \cond INTERNAL */
#if defined(_WIN32)
__declspec(dllimport) void *__stdcall OpenEventW(unsigned long access, int inherit,
                                                 const wchar_t *name);
__declspec(dllimport) int __stdcall SetEvent(void *event);
__declspec(dllimport) int __stdcall CloseHandle(void *object);
__declspec(dllimport) unsigned long __stdcall GetCurrentProcessId(void);
#elif defined(__linux__)
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#endif
/** \endcond */

/** Asks this process's flight recorder to write a dump to the name its
 * configuration gives (`ZYMWLAN_RECORD`-PID-N.pcapng), for a "send
 * diagnostics" button.  Returns at once; the file follows within some
 * 100 ms.  (An inline function of this header, not an export.)
 * \return 1 when the request was delivered, 0 when no flight recorder runs
 *         in this process (recording off, or a recording to a file). */
static inline int ZymWlanRequestRecordingDump(void)
{
    const char *prefix = ZYMWLAN_DUMP_NAME_PREFIX;
    char digits[12];
    int count = 0, n = 0, delivered = 0;
#if defined(_WIN32)
    unsigned long id = GetCurrentProcessId();
    wchar_t name[64] = L"Local\\";
    void *event;
    n = 6;
#elif defined(__linux__)
    unsigned long id = (unsigned long)getpid();
    struct sockaddr_un address;
    char *name = address.sun_path;
    int fd;
    address.sun_family = AF_UNIX;
    name[n++] = 0; /* the abstract namespace */
#else
    return 0;
#endif
#if defined(_WIN32) || defined(__linux__)
    while (*prefix)
        name[n++] = *prefix++;
    do {
        digits[count++] = (char)('0' + id % 10);
        id /= 10;
    } while (id);
    while (count)
        name[n++] = digits[--count];
#endif
#if defined(_WIN32)
    name[n] = 0;
    event = OpenEventW(0x0002 /* EVENT_MODIFY_STATE */, 0, name);
    if (event) {
        delivered = SetEvent(event) != 0;
        CloseHandle(event);
    }
#elif defined(__linux__)
    /* Non-blocking: a listener whose backlog is full (a dump being written)
     * refuses at once instead of holding the caller. */
#if defined(SOCK_CLOEXEC) && defined(SOCK_NONBLOCK)
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
#else
    fd = socket(AF_UNIX, SOCK_STREAM, 0);
#endif
    if (fd >= 0) {
        /* Nothing sent: the configured name. */
        delivered = connect(fd, (struct sockaddr *)&address,
                            (socklen_t)(offsetof(struct sockaddr_un, sun_path) + (size_t)n)) == 0;
        close(fd);
    }
#endif
    return delivered;
}

#ifdef __cplusplus
}
#endif

/** \cond INTERNAL */
/* ---- Layout checks for the 32-bit ABI ----------------------------------
 * Only where the language has static assertions: C11 and C++11 onwards. */

#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define ZYMWLAN_STATIC_ASSERT(c, m) static_assert(c, m)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZYMWLAN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#if defined(ZYMWLAN_STATIC_ASSERT) && UINTPTR_MAX == 0xFFFFFFFFu
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanHandleInfoRecord) == 264, "handle info size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanHandleInfoRecord, versionText) == 8, "versionText");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanFrameRxInfo) == 20, "frame rx info size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanFrameRxInfo, frame) == 12, "frame");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanFrameRxInfo, frameLength) == 16, "frameLength");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanDiscoveredDevice) == 32, "device entry size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanDiscoveredDevice, deviceWord) == 12, "deviceWord");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanDiscoveredDevice, block2Length) == 28, "block2Length");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanDiscoverCompletion) == 8, "completion size");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanDiscoverParams) == 20, "discover params size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanDiscoverParams, discoveryCallback) == 8, "callback");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanDiscoverParams, discoverValue) == 16, "discoverValue");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanIeFilter) == 8, "filter size");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanIeListParams) == 20, "ie list params size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanIeListParams, peerAddress) == 12, "peerAddress");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanIeListParams, deviceList) == 16, "deviceList");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanIeEntry) == 20, "ie entry size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanIeEntry, data) == 12, "data");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanVendorIe) == 28, "vendor ie size");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanVendorIe, oui) == 14, "oui");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanVendorIe, data) == 20, "vendor data");
ZYMWLAN_STATIC_ASSERT(offsetof(ZymWlanVendorIe, dataLength) == 24, "vendor dataLength");
ZYMWLAN_STATIC_ASSERT(sizeof(ZymWlanFrameRetryInfo) == 12, "retry info size");
#endif
/** \endcond */

#endif /* ZYMWLANAPI_H */

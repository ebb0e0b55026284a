/*
 * zymwlanapi.h - Wi-Fi Direct functions of the ZYM wireless adapter.
 *
 * ZYMWLANAPI.dll exports twenty cdecl functions; each returns a ZymWlanStatus.
 * Records that the application fills begin with a 32-bit size field that the
 * library checks and never writes.  Offsets given in comments are those of the
 * 32-bit layout; 64-bit builds use the natural layout of the same fields.
 */
#ifndef ZYMWLANAPI_H
#define ZYMWLANAPI_H

#include <stddef.h>
#include <stdint.h>

#define ZYMWLAN_VERSION_MAJOR 1
#define ZYMWLAN_VERSION_MINOR 0
#define ZYMWLAN_VERSION_PATCH 0
#define ZYMWLAN_VERSION_STRING "1.0.0"

/* Interface version accepted by ZymWlanInitialize. */
#define ZYMWLAN_INTERFACE_VERSION 1u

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

#ifdef __cplusplus
extern "C" {
#endif

/* UTF-16 code unit of the interface GUID string. */
#if defined(_WIN32)
typedef wchar_t ZymWlanChar16;
#elif defined(__cplusplus)
typedef char16_t ZymWlanChar16;
#else
typedef uint_least16_t ZymWlanChar16;
#endif

/* ---- Statuses ---------------------------------------------------------- */

typedef uint32_t ZymWlanStatus;

enum {
    ZymWlanSuccess = 0,
    ZymWlanFailure = 1,
    /* 2 is not used */
    ZymWlanServiceError = 3,
    ZymWlanNullArgument = 4,
    ZymWlanOutOfMemory = 5,
    ZymWlanInvalidParameter = 6,
    ZymWlanIeTooLong = 7,
    ZymWlanBufferTooSmall = 8,
    ZymWlanUnavailable = 9,
    ZymWlanNotInitialized = 10,
    ZymWlanNotSupported = 11,
    ZymWlanInvalidState = 12,
    /* 13 is not used */
    ZymWlanCancelled = 14,
    ZymWlanBadIeClass = 15,
    ZymWlanBadIeFrameFlags = 16,
    ZymWlanTidMismatch = 17
};

/* ---- Opaque objects ---------------------------------------------------- */

typedef struct ZymWlanHandle ZymWlanHandle;
typedef struct ZymWlanDiscoveredDeviceList ZymWlanDiscoveredDeviceList;
typedef struct ZymWlanIeInfoList ZymWlanIeInfoList;

/* ---- Handle information ------------------------------------------------ */

#define ZYMWLAN_HANDLE_INFO_MIN_SIZE 264u
#define ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE 0x1u

typedef struct ZymWlanHandleInfoRecord {
    uint32_t size;             /* 0: at least 264 */
    uint32_t flags;            /* 4: bit 0 = the interface has a P2P device */
    uint8_t versionText[256];  /* 8: the driver's reply bytes, not terminated */
} ZymWlanHandleInfoRecord;

/* ---- Received frames --------------------------------------------------- */

typedef struct ZymWlanFrameRxInfo {
    const uint8_t *address;    /* 0: 6-byte device address of the event */
    uint32_t valid;            /* 4: 1 */
    uint32_t frameKind;        /* 8: 16 for a received frame */
    const uint8_t *frame;      /* 12: first frame byte, or NULL */
    uint32_t frameLength;      /* 16: 0 when frame is NULL */
} ZymWlanFrameRxInfo;

/* Called on the notification thread with the library lock held; info and
 * everything it points to are valid only until the callback returns. */
typedef void(ZYMWLAN_CALL *ZymWlanFrameRxCallback)(void *frameRxContext,
                                                   const ZymWlanFrameRxInfo *info);

/* ---- Discovered devices ------------------------------------------------ */

typedef struct ZymWlanDiscoveredDevice {
    uint32_t size;                /* 0: must be 32 (sizeof in 64-bit builds) */
    const uint8_t *record;        /* 4: start of the driver's device record */
    const uint8_t *deviceAddress; /* 8: 6-byte device address */
    uint32_t deviceWord;          /* 12 */
    const uint8_t *block1;        /* 16 */
    uint32_t block1Length;        /* 20 */
    const uint8_t *block2;        /* 24 */
    uint32_t block2Length;        /* 28 */
} ZymWlanDiscoveredDevice;

/* ---- Discovery --------------------------------------------------------- */

typedef struct ZymWlanDiscoverCompletion {
    ZymWlanDiscoveredDeviceList *deviceList; /* 0: valid during the callback, or NULL */
    ZymWlanStatus status;                    /* 4: ZymWlanSuccess or ZymWlanCancelled */
} ZymWlanDiscoverCompletion;

/* Called on the notification thread with the library lock held. */
typedef void(ZYMWLAN_CALL *ZymWlanDiscoverCallback)(void *discoveryContext,
                                                    const ZymWlanDiscoverCompletion *completion);

typedef struct ZymWlanDiscoverParams {
    uint32_t size;                             /* 0: must be 20 (sizeof in 64-bit builds) */
    const uint8_t *peerAddress;                /* 4: 6 bytes, or NULL for an open search */
    ZymWlanDiscoverCallback discoveryCallback; /* 8: required */
    void *discoveryContext;                    /* 12 */
    uint32_t discoverValue;                    /* 16: sent to the driver unchanged */
} ZymWlanDiscoverParams;

/* ---- Peer IEs ---------------------------------------------------------- */

#define ZYMWLAN_MAX_IE_FILTERS 16u

typedef struct ZymWlanIeFilter {
    uint32_t elementId; /* 0 */
    uint32_t frameMask; /* 4 */
} ZymWlanIeFilter;

typedef struct ZymWlanIeListParams {
    uint32_t size;                            /* 0: must be 20 (sizeof in 64-bit builds) */
    const ZymWlanIeFilter *filters;           /* 4 */
    uint32_t filterCount;                     /* 8: only the first 16 are used */
    const uint8_t *peerAddress;               /* 12: 6 bytes */
    ZymWlanDiscoveredDeviceList *deviceList;  /* 16: or NULL */
} ZymWlanIeListParams;

typedef struct ZymWlanIeEntry {
    uint32_t size;          /* 0: must be 20 (sizeof in 64-bit builds) */
    uint32_t elementId;     /* 4 */
    uint32_t frameMask;     /* 8 */
    const uint8_t *data;    /* 12 */
    uint32_t dataLength;    /* 16 */
} ZymWlanIeEntry;

/* ---- Vendor IEs -------------------------------------------------------- */

#define ZYMWLAN_VENDOR_IE_MAX_DATA 252u

typedef struct ZymWlanVendorIe {
    uint32_t ieClass;       /* 0: 1 or 2 */
    uint32_t frameFlags;    /* 4: class 1 allows 0x37, class 2 allows 0x1FF */
    uint8_t reserved1[6];   /* 8 */
    uint8_t oui[3];         /* 14 */
    uint8_t reserved2[3];   /* 17 */
    const uint8_t *data;    /* 20: data after the OUI, or NULL */
    uint32_t dataLength;    /* 24: 0 to 252 */
} ZymWlanVendorIe;

/* ---- Retry settings ---------------------------------------------------- */

enum {
    ZymWlanAcBestEffort = 0,
    ZymWlanAcBackground = 1,
    ZymWlanAcVideo = 2,
    ZymWlanAcVoice = 3
};

#define ZYMWLAN_TID_RESTORE_BLOB_SIZE 12u
#define ZYMWLAN_AC_RESTORE_BLOB_SIZE 10u
#define ZYMWLAN_MAX_RESTORE_BLOB_SIZE 12u

typedef struct ZymWlanFrameRetryInfo {
    uint32_t size;         /* 0: must be 12 */
    int32_t retryLimit1;   /* 4 */
    int32_t retryLimit2;   /* 8 */
} ZymWlanFrameRetryInfo;

/* ---- Exports (ordinals 1..20) ------------------------------------------ */

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanInitialize(uint32_t version, uint32_t *versionOut);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDeinitialize(void);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanOpen(const ZymWlanChar16 *interfaceGuidString,
                                                      ZymWlanHandle **handleOut);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanClose(ZymWlanHandle *handle);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanHandleInfo(ZymWlanHandle *handle,
                                                            ZymWlanHandleInfoRecord *info);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateDiscoveredDeviceList(
    ZymWlanHandle *handle, uint32_t reserved, ZymWlanDiscoveredDeviceList **listOut);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoveredDeviceListEnum(
    ZymWlanDiscoveredDeviceList *list, ZymWlanDiscoveredDevice *entry, uint32_t index);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDestroyDiscoveredDeviceList(
    ZymWlanDiscoveredDeviceList *list);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoverDevices(ZymWlanHandle *handle,
                                                                 const ZymWlanDiscoverParams *params);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDiscoverDevicesCancel(ZymWlanHandle *handle);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanUpdateVndrIes(ZymWlanHandle *handle,
                                                               const ZymWlanVendorIe *deleteIes,
                                                               uint32_t deleteCount,
                                                               const ZymWlanVendorIe *addIes,
                                                               uint32_t addCount);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanCreateIeInfoList(ZymWlanHandle *handle,
                                                                  const ZymWlanIeListParams *params,
                                                                  ZymWlanIeInfoList **listOut);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetIeInfoListEnum(ZymWlanIeInfoList *list,
                                                                   ZymWlanIeEntry *entry,
                                                                   uint32_t index);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanDestroyIeInfoList(ZymWlanIeInfoList *list);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanGetRssi(ZymWlanHandle *handle,
                                                         const uint8_t *peerAddress,
                                                         int32_t *rssi);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL RegisterForFrameRxNotifications(
    ZymWlanHandle *handle, ZymWlanFrameRxCallback callback, void *context);

ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryRestoreBlob(
    ZymWlanHandle *handle, int32_t accessCategory, void *blob, uint32_t *blobSize);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryRestoreBlob(
    ZymWlanHandle *handle, int32_t accessCategory, const void *blob, uint32_t blobSize);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiGetFrameRetryInfo(
    ZymWlanHandle *handle, int32_t accessCategory, ZymWlanFrameRetryInfo *info);
ZYMWLAN_EXPORT ZymWlanStatus ZYMWLAN_CALL ZymWlanApiSetFrameRetryInfo(
    ZymWlanHandle *handle, int32_t accessCategory, const ZymWlanFrameRetryInfo *info);

#ifdef __cplusplus
}
#endif

/* ---- Layout checks for the 32-bit ABI ---------------------------------- */

#if defined(__cplusplus)
#define ZYMWLAN_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define ZYMWLAN_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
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

#endif /* ZYMWLANAPI_H */

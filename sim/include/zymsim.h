/*
 * zymsim.h - control interface of the simulated platform.
 *
 * The simulator plays everything below zymwlanapi: the kernel subset (off
 * Windows), the WLAN service with its notification thread, the adapter's
 * driver, the vendor's service extension, device nodes and network adapters.
 * Tests and the command-line tool drive it through these functions.  On
 * Windows they are exported by the simulator's wlanapi.dll.
 *
 * Addresses and GUIDs are raw bytes: 6 bytes in transmission order, 16 bytes
 * in the in-memory layout of a GUID.  Every function is safe to call from any
 * thread, but not from inside a notification callback unless it says so.
 *
 * The test kit's ZYMWLANAPI.dll, the library with the simulator linked in,
 * exports them too: linked with the kit's import library (CMake target
 * zymwlanapi::testkit), a program imports them from ZYMWLANAPI.dll.
 */
#ifndef ZYMSIM_H
#define ZYMSIM_H

#include <stddef.h>
#include <stdint.h>

/* Version of this control interface: that of the library it comes with. */
#define ZYMSIM_VERSION_MAJOR 1
#define ZYMSIM_VERSION_MINOR 0
#define ZYMSIM_VERSION_PATCH 0
#define ZYMSIM_VERSION_STRING "1.0.0"

#if defined(_WIN32)
#if defined(ZYMSIM_BUILDING)
#define ZYMSIM_API __declspec(dllexport)
#else
#define ZYMSIM_API __declspec(dllimport)
#endif
#else
#define ZYMSIM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Scenario ----------------------------------------------------------- */

/* The simulator starts with the scenario file that the environment variable
 * ZYMSIM_SCENARIO names, read at first use, else with the built-in scenario.
 * A file that does not load ends the process with the loader's message on
 * stderr and exit code 4.
 *
 * zymsim_reset restores that starting scenario (with its rules) and clears
 * the other rules, the trace, queued notifications, timers and driver state;
 * allocation counts start afresh and failure settings are disarmed (a block
 * from before the reset may still be freed, but no longer counts as
 * outstanding).  Open client handles and their
 * registrations are kept. */
ZYMSIM_API void zymsim_reset(void);

/* Loads a scenario from JSON text or a file; 0 on success, -1 on error
 * (zymsim_last_error() says why).  Replaces the current scenario; the rules
 * pending stay, and the scenario's rules are added after them. */
ZYMSIM_API int zymsim_load_scenario(const char *json);
ZYMSIM_API int zymsim_load_scenario_file(const char *path);
/* Checks scenario JSON as zymsim_load_scenario does, but leaves the scenario
 * in force and its rules as they are; 0, or -1 with zymsim_last_error(). */
ZYMSIM_API int zymsim_check_scenario(const char *json);
ZYMSIM_API const char *zymsim_last_error(void);

/* The built-in scenario as JSON text (static storage). */
ZYMSIM_API const char *zymsim_default_scenario(void);

/* The adapter's interface GUID in braced form, e.g. "{0A1B...}" (static storage,
 * valid until the next load or reset).
 *
 * WlanEnumInterfaces lists the scenario's "interfaces", each {"guid",
 * "description", "state": "not-ready" | "connected" | "ad-hoc-network-formed"
 * | "disconnecting" | "disconnected" | "associating" | "discovering" |
 * "authenticating", "vendor": true for the adapter's own and no other};
 * without "interfaces" it lists the adapter's own, "ZYM Wireless Adapter",
 * connected.  WlanIhvControl answers a request to an interface that is
 * listed but not the vendor's with ERROR_NOT_SUPPORTED (50), and one to an
 * interface that is not listed with ERROR_NOT_FOUND (1168). */
ZYMSIM_API const char *zymsim_interface_guid(void);

/* ---- Rules --------------------------------------------------------------
 *
 * Every test-owned setting of requests is a rule in one table.  A rule
 * matches requests of one kind and acts on them:
 *
 *   match                    what it matches
 *   ZYMSIM_MATCH_COMMAND     a driver command by `commandCode` and `direction`
 *   ZYMSIM_MATCH_VARIABLE    a driver variable by `name` as the driver sees it
 *                            (lower case, without "bsscfg:") and `direction`
 *   ZYMSIM_MATCH_SERVICE     the service control request (the peer IE request)
 *   ZYMSIM_MATCH_FUNCTION    a platform function by `name`: "WlanOpenHandle",
 *                            "WlanCloseHandle", "WlanRegisterNotification",
 *                            "WlanUnregister" (a registration with source 0),
 *                            "WlanEnumInterfaces", "GetAdaptersAddresses",
 *                            "SetupDiGetClassDevsW", "SetupDiEnumDeviceInfo"
 *
 * The first three actions answer in place of the model; the others change
 * the model's answer and count only requests that the model answers.  A
 * driver "probe" is a request answered with "more room needed" (122 from the
 * driver, 234 from the service, 111 from GetAdaptersAddresses).
 *
 *   action                         applies to            what it does
 *   ZYMSIM_ACT_ERROR               all                   fails with `error`, nothing written
 *   ZYMSIM_ACT_EMPTY_REPLY         requests              succeeds with no reply payload
 *   ZYMSIM_ACT_ERROR_WITH_LENGTH   requests              fails with `error`, `value` in the
 *                                                        reply's length word
 *   ZYMSIM_ACT_REPLY               gets, service         the reply data are `data` instead
 *   ZYMSIM_ACT_CUT_REPLY           gets, service         the reply data cut to `value` bytes
 *   ZYMSIM_ACT_PAD_REPLY           gets, service,        the reply data `value` zero bytes
 *                                  GetAdaptersAddresses  longer (the adapter list: needs
 *                                                        `value` bytes more room)
 *   ZYMSIM_ACT_OVERSTATE_LENGTH    gets, service         a successful answer with room reports
 *                                                        `value` bytes more than that room
 *   ZYMSIM_ACT_GROW_AFTER_PROBE    gets, service,        after a probe, the data grow by `value`
 *                                  GetAdaptersAddresses  bytes for good (until reset or load)
 *   ZYMSIM_ACT_PEER_RANGE          requests              after the answer, the peer `address`
 *                                                        comes into (`value` 1) or goes out
 *                                                        of (0) range
 *
 * `skip` matching requests pass first; then the rule fires on `times`
 * matching requests (0 counts as 1; ZYMSIM_ALWAYS: without end).  Rules act
 * in the order they were added; of the three answering actions one at most
 * fires on a request, and then the others do not count it.
 *
 * Lifetime: a rule lasts until it is spent, zymsim_clear_rules or
 * zymsim_reset.  Loading a scenario keeps it, and adds the scenario's own
 * "rules" after it.
 *
 * In scenario JSON a rule is an object of the "rules" array:
 *   {"match": {"command": "rssi" | 4293137567, "direction": "get"},
 *    "action": "cut-reply", "length": 2, "after": 0, "times": 1 | "always"}
 * with "match" one of {"command": ...}, {"variable": "ampdumac"},
 * {"service": true}, {"function": "WlanOpenHandle"} ("direction": "get",
 * "set" or "any" for commands and variables), and the action's fields:
 *   "error" {"error"}   "error-with-length" {"error", "length"}
 *   "empty-reply"       "reply" {"data": hex}   "cut-reply" {"length"}
 *   "pad-reply" {"bytes"}   "overstate-length" {"bytes"}
 *   "grow-after-probe" {"bytes"}   "peer-range" {"peer": address, "inRange"}
 * Names as the driver sees them:
 *   commands    "discovery-start" 0x0E050105   "device-list" 0x0E050106
 *               "discovery-cancel" 0x0E050112  "rssi" 0xFFE4149F
 *               (a number matches any code, known or not)
 *   variables   "ver", "p2p_dev", "event_msgs", "ampdumac", "wme_tx_params",
 *               "ampdu_retry_limit_tid", "p2p_if", "p2p_vndr_ie" (any name
 *               matches; the driver answers others with 50)
 *   functions   the list under ZYMSIM_MATCH_FUNCTION above
 */

enum {
    ZYMSIM_MATCH_COMMAND = 0,
    ZYMSIM_MATCH_VARIABLE = 1,
    ZYMSIM_MATCH_SERVICE = 2,
    ZYMSIM_MATCH_FUNCTION = 3
};

enum {
    ZYMSIM_DIR_ANY = 0,
    ZYMSIM_DIR_GET = 1,
    ZYMSIM_DIR_SET = 2
};

enum {
    ZYMSIM_ACT_ERROR = 0,
    ZYMSIM_ACT_EMPTY_REPLY = 1,
    ZYMSIM_ACT_ERROR_WITH_LENGTH = 2,
    ZYMSIM_ACT_REPLY = 3,
    ZYMSIM_ACT_CUT_REPLY = 4,
    ZYMSIM_ACT_PAD_REPLY = 5,
    ZYMSIM_ACT_OVERSTATE_LENGTH = 6,
    ZYMSIM_ACT_GROW_AFTER_PROBE = 7,
    ZYMSIM_ACT_PEER_RANGE = 8
};

#define ZYMSIM_ALWAYS 0xFFFFFFFFu

typedef struct ZymSimRule {
    uint32_t match;        /* ZYMSIM_MATCH_* */
    uint32_t commandCode;  /* ZYMSIM_MATCH_COMMAND */
    const char *name;      /* ZYMSIM_MATCH_VARIABLE, ZYMSIM_MATCH_FUNCTION */
    uint32_t direction;    /* ZYMSIM_DIR_*, for commands and variables */
    uint32_t action;       /* ZYMSIM_ACT_* */
    uint32_t error;        /* Windows error code of the failing actions */
    uint32_t value;        /* length word, length, bytes or in-range flag */
    const uint8_t *data;   /* ZYMSIM_ACT_REPLY: copied */
    uint32_t dataLength;
    uint8_t address[6];    /* ZYMSIM_ACT_PEER_RANGE: the peer's device address */
    uint32_t skip;         /* matching requests to let through first */
    uint32_t times;        /* how many times it fires; ZYMSIM_ALWAYS */
} ZymSimRule;

/* Adds a rule at the end of the table; 0, or -1 with zymsim_last_error()
 * set (an unknown match, action or function, or an action that does not
 * apply to the match). */
ZYMSIM_API int zymsim_add_rule(const ZymSimRule *rule);
/* Rules not yet spent. */
ZYMSIM_API uint32_t zymsim_rules_pending(void);
/* The pending rules as text, one line each, written into `buffer` (NUL
 * terminated, cut to `size`); returns the length of the whole text. */
ZYMSIM_API uint32_t zymsim_describe_rules(char *buffer, uint32_t size);
/* Times a rule fired since the last reset. */
ZYMSIM_API uint32_t zymsim_rules_fired(void);
ZYMSIM_API void zymsim_clear_rules(void);

/* ---- Shorthands that add one rule ---------------------------------------- */

enum {
    ZYMSIM_FAIL_ERROR = ZYMSIM_ACT_ERROR,
    ZYMSIM_FAIL_EMPTY_REPLY = ZYMSIM_ACT_EMPTY_REPLY,
    ZYMSIM_FAIL_ERROR_WITH_LENGTH = ZYMSIM_ACT_ERROR_WITH_LENGTH
};

typedef struct ZymSimFault {
    uint32_t mode;    /* ZYMSIM_FAIL_* */
    uint32_t error;   /* Windows error code for the error modes */
    uint32_t length;  /* ZYMSIM_FAIL_ERROR_WITH_LENGTH: the length word left behind */
    uint32_t skip;    /* matching requests to let through before the fault fires */
} ZymSimFault;

/* A rule that fires once: on a command code, on a driver variable and
 * direction, on the service request, or (with `error`) on a platform
 * function. */
ZYMSIM_API void zymsim_fail_command(uint32_t commandCode, const ZymSimFault *fault);
ZYMSIM_API void zymsim_fail_variable(const char *name, uint32_t direction,
                                     const ZymSimFault *fault);
ZYMSIM_API void zymsim_fail_service(const ZymSimFault *fault);
ZYMSIM_API void zymsim_fail_api(const char *function, uint32_t error);
/* The same as zymsim_rules_fired. */
ZYMSIM_API uint32_t zymsim_faults_fired(void);

/* Shorthands that set standing rules, replacing the ones they set before:
 * the device list command and the IE service answer with these reply bytes
 * (copied; NULL removes the rule); the adapter list needs `extra` bytes
 * more room, and `growth` more after every call it did not fit (0 removes
 * each); the RSSI reply is cut to `length` payload bytes (12 or more
 * removes it). */
ZYMSIM_API void zymsim_set_device_list_reply(const void *reply, uint32_t length);
ZYMSIM_API void zymsim_set_ie_reply(const void *data, uint32_t length);
ZYMSIM_API void zymsim_set_adapter_list_padding(uint32_t extra, uint32_t growth);
ZYMSIM_API void zymsim_set_rssi_reply_length(uint32_t length);
/* Rules that fire once or `times` times: after the next device list answer
 * (the size probe, when the library reads the list) the peer comes into or
 * goes out of range (-1 when no peer has this address); after each of the
 * next `times` IE probes the peer IE data grow by `bytes`; the next IE
 * fetch that succeeds reports `extra` bytes more than it was offered. */
ZYMSIM_API int zymsim_change_peer_after_probe(const uint8_t address[6], int inRange);
ZYMSIM_API void zymsim_grow_ie_data(uint32_t bytes, uint32_t times);
ZYMSIM_API void zymsim_overstate_ie_reply(uint32_t extra);

/* ---- Allocation ---------------------------------------------------------- */

/* 1 when the simulator owns the process heap (non-Windows builds). */
ZYMSIM_API int zymsim_heap_is_simulated(void);
/* Fail the nth heap / WLAN allocation from now on (1 = the next one); 0 disarms. */
ZYMSIM_API int zymsim_fail_heap_alloc(uint32_t nth);
ZYMSIM_API void zymsim_fail_wlan_alloc(uint32_t nth);
/* 1 once the armed allocation failure has fired. */
ZYMSIM_API int zymsim_alloc_fault_fired(void);
/* Blocks handed out and not yet freed; total allocations made. */
ZYMSIM_API uint32_t zymsim_heap_outstanding(void);
ZYMSIM_API uint64_t zymsim_heap_allocations(void);
ZYMSIM_API uint32_t zymsim_wlan_outstanding(void);
ZYMSIM_API uint64_t zymsim_wlan_allocations(void);
/* Device information lists created and not destroyed. */
ZYMSIM_API uint32_t zymsim_devinfo_outstanding(void);
/* WLAN client handles open (a reset keeps them). */
ZYMSIM_API uint32_t zymsim_wlan_clients_open(void);
/* Critical sections initialised and not deleted; 0 where the kernel is not
 * simulated (Windows). */
ZYMSIM_API uint32_t zymsim_critical_sections(void);

/* ---- Trace of WlanIhvControl exchanges ---------------------------------- */

typedef struct ZymSimExchange {
    uint32_t type;           /* 0 service, 1 driver */
    uint32_t result;         /* Windows error code returned */
    uint32_t inSize;
    uint32_t outSize;
    uint32_t bytesReturned;
    const uint8_t *request;  /* the in buffer as sent, inSize bytes */
    const uint8_t *reply;    /* the out buffer afterwards, outSize bytes */
} ZymSimExchange;

ZYMSIM_API uint32_t zymsim_trace_count(void);
/* 0 and *out filled, or -1 for an index past the end.  The pointers stay valid
 * until zymsim_trace_clear or zymsim_reset. */
ZYMSIM_API int zymsim_trace_get(uint32_t index, ZymSimExchange *out);
ZYMSIM_API void zymsim_trace_clear(void);

/* ---- Notifications ------------------------------------------------------- */

/* Queues a raw notification for every client registered for `source`
 * (interfaceGuid NULL: the adapter's interface).  The bytes are copied. */
ZYMSIM_API void zymsim_inject_notification(uint32_t source, uint32_t code,
                                           const uint8_t *interfaceGuid, const void *data,
                                           uint32_t size);
/* The driver sends event `eventCode` as an IHV notification: 8-byte prefix,
 * 48-byte big-endian header (address at header byte 24), then the data.
 * Returns 1 when sent, 0 when its bit is clear in the event mask. */
ZYMSIM_API int zymsim_send_event(uint32_t eventCode, uint32_t status, const uint8_t *address,
                                 const void *data, uint32_t length);
/* Waits until the notification queue is empty and no callback runs.
 * Must not be called from a notification callback. */
ZYMSIM_API void zymsim_drain(void);
/* Notifications handed to callbacks since the last reset. */
ZYMSIM_API uint64_t zymsim_notifications_delivered(void);

/* ---- Clock and waiting for the application ------------------------------- */

enum {
    ZYMSIM_CLOCK_WALL = 0,   /* timers run in real time (the default) */
    ZYMSIM_CLOCK_MANUAL = 1  /* time stands still until zymsim_advance_clock */
};

/* Chooses the clock of discovery durations, periodic frames and every other
 * timer of the simulated adapter; a timer keeps its delay from now.  The
 * scenario's "clock" sets it at each load and reset.  0, or -1 for another
 * value. */
ZYMSIM_API int zymsim_set_clock(uint32_t clock);
/* ZYMSIM_CLOCK_WALL or ZYMSIM_CLOCK_MANUAL. */
ZYMSIM_API uint32_t zymsim_clock(void);
/* Moves the manual clock `milliseconds` forward and returns once everything
 * due by then has happened: each timer in the order of its due time, on the
 * notification thread, with what it queued delivered before the next one.
 * 0, or -1 on the wall clock or from a notification callback. */
ZYMSIM_API int zymsim_advance_clock(uint32_t milliseconds);

enum {
    ZYMSIM_WAIT_CLIENT_OPEN = 1,  /* `value` (0: 1) WLAN client handles are open */
    ZYMSIM_WAIT_REGISTERED = 2,   /* `value` (0: 1) clients registered for the
                                     driver's notifications: ZymWlanOpen did */
    ZYMSIM_WAIT_EVENT_BIT = 3     /* bit `value` (0-127) of the event mask is set */
};

/* Waits up to `timeoutMs` of wall time until the application has done what
 * `what` names.  1 once it has, 0 when the time ran out, -1 for an unknown
 * condition or event bit, or from a notification callback. */
ZYMSIM_API int zymsim_wait_for(uint32_t what, uint32_t value, uint32_t timeoutMs);

/* ---- Driver state --------------------------------------------------------- */

ZYMSIM_API void zymsim_get_event_mask(uint8_t mask[16]);
ZYMSIM_API void zymsim_set_event_mask(const uint8_t mask[16]);

/* ---- Peers, received frames and discovery -------------------------------- */

/* Adds a peer given as one JSON object of the scenario's peer list; 0, or -1
 * with zymsim_last_error() set. */
ZYMSIM_API int zymsim_add_peer(const char *peerJson);
/* 0, or -1 when no peer has this device address. */
ZYMSIM_API int zymsim_remove_peer(const uint8_t address[6]);
ZYMSIM_API int zymsim_set_peer_in_range(const uint8_t address[6], int inRange);

/* The peer sends frame `frameIndex` of its scenario frames now: event 72 with
 * a 40-byte prefix, then the 802.11 management frame.  1 sent, 0 when the
 * event's bit is clear or the peer is out of range, -1 no such peer or frame. */
ZYMSIM_API int zymsim_send_peer_frame(const uint8_t address[6], uint32_t frameIndex);
/* Byte block 1 or 2 of the peer's device record, as given in hex or built
 * from its description: copies up to `size` bytes to `out` (which may be
 * NULL) and gives the block's whole length, or -1 for no such peer or block. */
ZYMSIM_API int32_t zymsim_get_peer_block(const uint8_t address[6], uint32_t block, uint8_t *out,
                                         uint32_t size);
/* A peer described in the scenario (its "device" object) sends a frame of
 * `kind`, built from its description: "probe-request", "probe-response",
 * "beacon" (group owner only), or a P2P public action frame with
 * `dialogToken` (0-255): "go-negotiation-request", "go-negotiation-response",
 * "go-negotiation-confirm", "invitation-request", "invitation-response",
 * "device-discoverability-request", "device-discoverability-response",
 * "provision-discovery-request", "provision-discovery-response".  1 sent, 0
 * when the event's bit is clear or the peer is out of range, -1 no such
 * described peer, a kind it cannot build, or a token above 255. */
ZYMSIM_API int zymsim_send_described_frame(const uint8_t address[6], const char *kind,
                                           uint32_t dialogToken);
/* Sets the "periodicFrames" of the scenario in force: whether frames are
 * sent by themselves at their scenario intervals.  A load sets it anew. */
ZYMSIM_API void zymsim_set_periodic_frames(int enabled);

/* 1 while the driver runs a discovery that has not completed. */
ZYMSIM_API int zymsim_discovery_running(void);
/* Completes the running discovery now with event 94, nested code 0x40030013.
 * data NULL: completion data describing the peers in range (the searched peer
 * only, for a targeted search); else the `length` bytes given.  1 sent, 0 when
 * no discovery runs. */
ZYMSIM_API int zymsim_complete_discovery(const void *data, uint32_t length);

/* ---- Peer IEs and vendor IEs --------------------------------------------- */

typedef struct ZymSimVendorIe {
    uint32_t packetFlags;   /* as written: class 1 in bits 0-5, class 2 in bits 12-20 */
    uint8_t oui[3];
    uint8_t dataLength;
    uint8_t data[252];
} ZymSimVendorIe;

/* The vendor IEs that the driver has in force, in the order they were added. */
ZYMSIM_API uint32_t zymsim_vendor_ie_count(void);
/* 0 and *out filled, or -1 for an index past the end. */
ZYMSIM_API int zymsim_vendor_ie_get(uint32_t index, ZymSimVendorIe *out);

/* ---- Link: device nodes, network adapters, retry state ------------------- */

/* Calls of a platform function that rules can match (see Rules) since the
 * last reset, failed ones included. */
ZYMSIM_API uint32_t zymsim_api_calls(const char *function);
/* The driver's retry state: the "wme_tx_params" table and the limit of TID
 * 0 to 7 (-1 for another TID). */
ZYMSIM_API void zymsim_get_wme_tx_params(uint8_t table[24]);
ZYMSIM_API int zymsim_get_tid_retry_limit(uint32_t tid);
ZYMSIM_API void zymsim_set_tid_retry_limit(uint32_t tid, uint8_t limit);

/* ---- Immediate responder -------------------------------------------------- */

/* Answers one WlanIhvControl request in place: `buffer` holds the request's
 * `size` bytes and receives the reply; the responder stores the byte count
 * returned and gives the Windows error code. */
typedef uint32_t (*ZymSimResponder)(void *context, uint32_t type, uint8_t *buffer, uint32_t size,
                                    uint32_t *bytesReturned);

/* While a responder is set, WlanIhvControl hands every request straight to it:
 * no client check, trace, faults, driver model or simulator lock.  For
 * measuring what the caller's side of a request costs.  NULL restores the
 * normal path, as does zymsim_reset.  Set it while no request is in flight. */
ZYMSIM_API void zymsim_set_responder(ZymSimResponder responder, void *context);

#ifdef __cplusplus
}
#endif

#endif /* ZYMSIM_H */

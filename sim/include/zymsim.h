/**
 * \file zymsim.h
 * \brief Control interface of the test kit's simulated adapter.
 *
 * The test kit's `ZYMWLANAPI.dll` (`testkit/x86/`, `testkit/x64/` of the
 * SDK) is the library of zymwlanapi.h running on a simulated adapter: a WLAN
 * service with its notification thread, the adapter's driver, the vendor's
 * service extension, device nodes and network adapters, all inside the DLL.
 * A test drives that adapter through these functions; it links the kit's
 * import library (`testkit\x64\ZYMWLANAPI.lib`, `libZYMWLANAPI.dll.a`, or
 * the CMake target `zymwlanapi::testkit`) and imports them from
 * `ZYMWLANAPI.dll`.
 *
 * Addresses and GUIDs are raw bytes: 6 bytes in transmission order, 16
 * bytes in the in-memory layout of a GUID.
 */

/**
 * \page testkit The test kit
 *
 * \section testkit_optin Opting in
 *
 * The kit serves only a program that says it is a test: the environment
 * variable `ZYMSIM_SCENARIO` is set (to a scenario file, or to `builtin` for
 * the built-in scenario) or `ZYMSIM_REPLAY` to a recording (a variable set
 * to the empty text does not count), or the program called a `zymsim_`
 * function, zymsim_replay() included, before its first ZymWlanInitialize()
 * (zymsim_last_error(), zymsim_default_scenario(), zymsim_check_scenario()
 * and zymsim_check_scenario_text() do not count: they only describe the
 * kit).  Any other program, such as a production program
 * that finds the kit's DLL beside it by mistake, runs as on a machine
 * whose WLAN service is not running: ZymWlanOpen() returns
 * ::ZymWlanServiceError and leaves `GetLastError()` at
 * #ZYMSIM_ERROR_NOT_OPTED_IN (1062, `ERROR_SERVICE_NOT_ACTIVE`), an answer
 * that the kit gives for nothing else (unless a rule makes `WlanOpenHandle`
 * fail with it), and there is no WLAN interface, network adapter or device
 * node.  The kit also says so once, on stderr and through
 * `OutputDebugString`, with how to opt in.  A scenario load by such a
 * program fails too.
 *
 * \code
 * if (ZymWlanOpen(guid, &handle) == ZymWlanServiceError &&
 *     GetLastError() == ZYMSIM_ERROR_NOT_OPTED_IN)
 *     ... the test kit's DLL is beside this program, which did not opt in
 * \endcode
 *
 * \section testkit_scenario Scenarios
 *
 * The simulated adapter starts with the scenario file that `ZYMSIM_SCENARIO`
 * names, else with the built-in one (zymsim_default_scenario()); an empty
 * `ZYMSIM_SCENARIO` in a program served (it opted in otherwise), or a file
 * that does not load, ends the program with the message on stderr and exit
 * code 4.  The \ref scenario "scenario format"
 * describes every key.
 *
 * \section testkit_time Time
 *
 * With the scenario's `"clock": "manual"` or zymsim_set_clock(), discovery
 * durations, periodic frames and the simulator's other timers stand still
 * until zymsim_advance_clock() moves them: a test of a 30-second discovery
 * runs at once, and the same way every time.  zymsim_wait_for() waits until
 * the application has opened its handle, registered for notifications or
 * set an event-mask bit, or has a discovery running, so that no test needs
 * a retry loop or a sleep.
 *
 * \section testkit_clock_control Moving another process's clock
 *
 * A program run beside the kit with no test code in it (an example, a
 * shipped application, `zymwlan monitor`) has its manual clock moved from
 * outside: `zymwlan clock advance TARGET MS` does what zymsim_advance_clock()
 * does in that process and returns once it is done, and `zymwlan clock wait
 * TARGET CONDITION` what zymsim_wait_for() does.  The kit listens for them
 * from the moment the process is first on the manual clock (its scenario's
 * `"clock": "manual"` or zymsim_set_clock()), under the process id, or under
 * the name that `ZYMSIM_CLOCK_CONTROL` gives (1 to
 * #ZYMSIM_CLOCK_CONTROL_NAME_MAX letters, digits, `.`, `_` or `-`), for a
 * process whose id the test does not know (one run under Wine).  It
 * answers only its own user (or root): off Windows on an abstract Unix
 * socket, on Windows through a named event and file mapping in the
 * session's `Local\\` namespace; the names and the request's layout are the
 * `ZYMSIM_CLOCK_CONTROL_` macros.  A request whose sender has gone before
 * its answer is not carried out.
 *
 * \section testkit_threads Threads
 *
 * Every function may be called from any thread.  A function that changes or
 * reads the simulated adapter takes the simulator's lock; none may be called
 * from inside a notification callback (one that the library runs: received
 * frames, discovery completion) unless its description says so.
 * zymsim_drain(), zymsim_advance_clock() and zymsim_wait_for() wait for the
 * notification thread: on it, the first returns at once and the other two
 * fail.
 *
 * \section testkit_sweep Fault sweeps
 *
 * Two environment variables, read once when the kit is first used (an empty
 * value is the same as none), sweep any program without code in it:
 *
 * - `ZYMSIM_FAULT=request:K` fails the K-th WlanIhvControl request of the
 *   run with ERROR_GEN_FAILURE (31), `request:K:ERROR` with ERROR (decimal
 *   or 0x, not 0); `allocation:K` fails the K-th heap or WLAN buffer
 *   allocation.  K counts from 1.  Any other value ends the program with
 *   the reason on stderr and exit code 4.
 * - `ZYMSIM_FAULT_LOG=FILE` has the kit write FILE (replacing it): one line
 *   per request as it is made, `request K NAME`, one per allocation,
 *   `allocation K HeapAlloc` or `allocation K WlanAllocateMemory`, and at
 *   exit `outstanding heap H wlan W devinfo D clients C`: the heap blocks,
 *   WLAN buffers, device information lists and WLAN client handles not
 *   given back.  NAME is the request's direction and command or variable,
 *   as the rules name them: `get ver`, `set event_msgs`, `get device-list`,
 *   `set discovery-start`, `set 0x0E0501FF` for a command the rules have
 *   no name for, `service` for the service request.  A program that ends
 *   by a crash, or through _exit, leaves no `outstanding` line.
 *
 * `zymwlan sweep` runs a program once with the log to learn its points,
 * then once per point.  What a program must do at each kind of point:
 *
 * - A failed request: the export that sent it returns its failure status
 *   (#ZymWlanFailure, #ZymWlanServiceError or the status the export
 *   documents for that step)
 *   and leaves the Windows error in the thread's last-error value
 *   (GetLastError()); the program reports it and goes on or ends with its
 *   own failure code.  A request that the export retries or cleans up
 *   after (a cancel, a restore) fails the same way or is absorbed, as the
 *   export documents.
 * - A failed allocation: the export returns #ZymWlanOutOfMemory (or the
 *   status it documents for its step) and frees what it had allocated.
 * - At no point may the program crash, hang, or leave a handle, buffer or
 *   device list behind: every point ends by itself, with the kit's
 *   outstanding counts at zero.
 *
 * \section testkit_errors Errors
 *
 * A function that returns `int` gives 0 (or 1, where it says) on success
 * and -1 on error; zymsim_last_error() then says why.  That text is the
 * calling thread's own and stays valid until the same thread's next failing
 * `zymsim_` call.
 */
#ifndef ZYMSIM_H
#define ZYMSIM_H

#include <stddef.h>
#include <stdint.h>

/** \name Version of this header
 * The version of the library that the kit holds.
 * @{ */
#define ZYMSIM_VERSION_MAJOR 1        /**< Major version. */
#define ZYMSIM_VERSION_MINOR 0        /**< Minor version. */
#define ZYMSIM_VERSION_PATCH 0        /**< Patch version. */
#define ZYMSIM_VERSION_STRING "1.0.0" /**< "MAJOR.MINOR.PATCH". */
/** @} */

/** The last-error value that ZymWlanOpen() leaves, with ::ZymWlanServiceError,
 * in a program that the kit does not serve (\ref testkit_optin):
 * `ERROR_SERVICE_NOT_ACTIVE`, as when the WLAN service is not running. */
#define ZYMSIM_ERROR_NOT_OPTED_IN 1062u

/** \cond INTERNAL */
#if defined(_WIN32)
#if defined(ZYMSIM_BUILDING)
#define ZYMSIM_API __declspec(dllexport)
#else
#define ZYMSIM_API __declspec(dllimport)
#endif
#else
#define ZYMSIM_API __attribute__((visibility("default")))
#endif
/** \endcond */

#ifdef __cplusplus
extern "C" {
#endif

/** \name Scenario
 *
 * The scenario in force describes everything below the library (\ref
 * scenario).  Scenario text is read by one rule wherever it comes from (a
 * file, ZYMSIM_SCENARIO, the functions below, the tool): at most
 * #ZYMSIM_SCENARIO_MAX_BYTES, no NUL byte, arrays and objects nested at
 * most #ZYMSIM_SCENARIO_MAX_NESTING deep, each refused with its line and
 * column.  Threads: any thread, not from a notification callback.
 * @{ */

/** The largest scenario text read (16 MiB). */
#define ZYMSIM_SCENARIO_MAX_BYTES (16u << 20)
/** The deepest nesting of arrays and objects in scenario text; a scenario
 * needs about 6. */
#define ZYMSIM_SCENARIO_MAX_NESTING 64u
/** The latest time of a timeline entry ("atMs"): one day, in milliseconds. */
#define ZYMSIM_TIMELINE_MAX_MS 86400000u
/** The most entries a scenario's timeline holds. */
#define ZYMSIM_TIMELINE_MAX_ENTRIES 4096u

/** Restores the starting scenario (with its rules) and clears the other
 * rules, the trace, queued notifications, timers and driver state; the
 * clock is the starting scenario's again.  Allocation counts start afresh
 * and allocation failures are disarmed (a block from before the reset may
 * still be freed, but no longer counts as outstanding).  Open client
 * handles and their registrations are kept. */
ZYMSIM_API void zymsim_reset(void);

/** Puts a scenario given as JSON text in force, replacing the current one.
 * The rules pending stay; the scenario's rules are added after them.  Its
 * timeline starts now, and the one before it is cancelled.
 * \param json the scenario, NUL-terminated UTF-8.
 * \return 0, or -1 with zymsim_last_error(): NULL text, a JSON syntax error
 *         (with its line and column), or the JSON path of the first fault
 *         (`peers[0].deviceAddress: expected 6 bytes, got 2`); also when the
 *         kit does not serve this program (\ref testkit_optin). */
ZYMSIM_API int zymsim_load_scenario(const char *json);
/** Puts the scenario of a file in force, as zymsim_load_scenario() does.
 * \param path the file's name.
 * \return 0, or -1 with zymsim_last_error(): a NULL path, a file that
 *         cannot be read, a NUL byte in it, or what zymsim_load_scenario()
 *         refuses. */
ZYMSIM_API int zymsim_load_scenario_file(const char *path);
/** Checks scenario JSON as zymsim_load_scenario() does, and leaves the
 * scenario in force and the rules as they are.  Does not opt in.
 * \param json the scenario text.
 * \return 0, or -1 with zymsim_last_error(). */
ZYMSIM_API int zymsim_check_scenario(const char *json);
/** zymsim_load_scenario() of text given with its size, as read from a file:
 * a NUL byte in it is refused, as zymsim_load_scenario_file() refuses one.
 * \param text the scenario's `size` bytes (NULL only with `size` 0).
 * \param size bytes at `text`.
 * \return as zymsim_load_scenario(). */
ZYMSIM_API int zymsim_load_scenario_text(const char *text, size_t size);
/** zymsim_check_scenario() of text given with its size, read as
 * zymsim_load_scenario_text() reads it.  Does not opt in.
 * \param text the scenario's `size` bytes (NULL only with `size` 0).
 * \param size bytes at `text`.
 * \return 0, or -1 with zymsim_last_error(). */
ZYMSIM_API int zymsim_check_scenario_text(const char *text, size_t size);
/** Why the calling thread's last failing `zymsim_` call failed.  Does not
 * opt in.
 * \return the text ("" when none failed); valid until the same thread's
 *         next failing call. */
ZYMSIM_API const char *zymsim_last_error(void);

/** The built-in scenario.  Does not opt in.
 * \return its JSON text, in static storage. */
ZYMSIM_API const char *zymsim_default_scenario(void);

/** The adapter's interface GUID, for ZymWlanOpen().
 *
 * WlanEnumInterfaces lists the scenario's `"interfaces"`; without them, the
 * adapter's own, "ZYM Wireless Adapter", connected.  A request to an
 * interface that is listed but not the vendor's fails with
 * ERROR_NOT_SUPPORTED (50), one to an interface that is not listed with
 * ERROR_NOT_FOUND (1168).
 * \return the GUID in braced form, e.g. "{6B29FC40-CA47-1067-B31D-00DD010662DA}",
 *         valid until the next load or reset. */
ZYMSIM_API const char *zymsim_interface_guid(void);
/** @} */

/** \name Rules
 *
 * Every test-owned setting of requests is a rule in one table.  A rule
 * matches requests of one kind (#ZYMSIM_MATCH_COMMAND and the other
 * `ZYMSIM_MATCH_` values) and acts on them (`ZYMSIM_ACT_` values).  The
 * first three actions answer in place of the simulated driver; the others
 * change its answer and count only requests that it answers.  A "probe" is
 * a request answered with "more room needed" (122 from the driver, 234 from
 * the service, 111 from GetAdaptersAddresses).
 *
 * ZymSimRule::skip matching requests pass first; then the rule fires on
 * ZymSimRule::times matching requests (0 counts as 1; #ZYMSIM_ALWAYS: without
 * end).  Rules act in the order they were added; of the three answering
 * actions one at most fires on a request, and then the others do not count
 * it.  A rule lasts until it is spent, zymsim_clear_rules() or
 * zymsim_reset(); loading a scenario keeps it and adds the scenario's own
 * `"rules"` after it (their JSON form: \ref scenario).
 *
 * Names as the driver sees them: the commands `ZYMSIM_COMMAND_` below, by
 * code in C and by name in JSON (any other code matches too), and the
 * variables `ZYMSIM_VARIABLE_` below (any name matches; the driver answers
 * others with 50).
 *
 * Threads: any thread, not from a notification callback.
 * @{ */

/** The driver's commands: ZymSimRule::commandCode; in JSON by the name given. */
#define ZYMSIM_COMMAND_DISCOVERY_START 0x0E050105u  /**< "discovery-start" */
#define ZYMSIM_COMMAND_DEVICE_LIST 0x0E050106u      /**< "device-list" */
#define ZYMSIM_COMMAND_DISCOVERY_CANCEL 0x0E050112u /**< "discovery-cancel" */
#define ZYMSIM_COMMAND_RSSI 0xFFE4149Fu             /**< "rssi" */

/** The driver's variables: ZymSimRule::name, and `"variable"` in JSON. */
#define ZYMSIM_VARIABLE_VER "ver"                                     /**< Get. */
#define ZYMSIM_VARIABLE_P2P_DEV "p2p_dev"                             /**< Get. */
#define ZYMSIM_VARIABLE_EVENT_MSGS "event_msgs"                       /**< Get, set. */
#define ZYMSIM_VARIABLE_AMPDUMAC "ampdumac"                           /**< Get. */
#define ZYMSIM_VARIABLE_WME_TX_PARAMS "wme_tx_params"                 /**< Get, set. */
#define ZYMSIM_VARIABLE_AMPDU_RETRY_LIMIT_TID "ampdu_retry_limit_tid" /**< Get, set. */
#define ZYMSIM_VARIABLE_P2P_IF "p2p_if"                               /**< Get. */
#define ZYMSIM_VARIABLE_P2P_VNDR_IE "p2p_vndr_ie"                     /**< Set. */

/** What a rule matches: ZymSimRule::match. */
enum {
    ZYMSIM_MATCH_COMMAND = 0,  /**< A driver command, by `commandCode` and `direction`. */
    ZYMSIM_MATCH_VARIABLE = 1, /**< A driver variable, by `name` as the driver sees it
                                    (lower case, without "bsscfg:") and `direction`. */
    ZYMSIM_MATCH_SERVICE = 2,  /**< The service control request (the peer IE request). */
    ZYMSIM_MATCH_FUNCTION = 3  /**< A platform function, by `name`: "WlanOpenHandle",
                                    "WlanCloseHandle", "WlanRegisterNotification",
                                    "WlanUnregister" (a registration with source 0),
                                    "WlanEnumInterfaces", "GetAdaptersAddresses",
                                    "SetupDiGetClassDevsW", "SetupDiEnumDeviceInfo". */
};

/** The direction of a matched command or variable: ZymSimRule::direction. */
enum {
    ZYMSIM_DIR_ANY = 0, /**< Gets and sets. */
    ZYMSIM_DIR_GET = 1, /**< Gets only. */
    ZYMSIM_DIR_SET = 2  /**< Sets only. */
};

/** What a rule does: ZymSimRule::action.  "Requests" are driver commands,
 * variables and the service request; "gets" are driver gets. */
enum {
    ZYMSIM_ACT_ERROR = 0,             /**< All: fails with `error`, nothing written. */
    ZYMSIM_ACT_EMPTY_REPLY = 1,       /**< Requests: succeeds with no reply payload. */
    ZYMSIM_ACT_ERROR_WITH_LENGTH = 2, /**< Requests: fails with `error`, `value` in the
                                           reply's length word. */
    ZYMSIM_ACT_REPLY = 3,             /**< Gets, service: the reply data are `data`. */
    ZYMSIM_ACT_CUT_REPLY = 4,         /**< Gets, service: the reply data cut to `value` bytes. */
    ZYMSIM_ACT_PAD_REPLY = 5,         /**< Gets, service, GetAdaptersAddresses: the reply
                                           `value` zero bytes longer (the adapter list:
                                           needs `value` bytes more room). */
    ZYMSIM_ACT_OVERSTATE_LENGTH = 6,  /**< Gets, service: a successful answer reports `value`
                                           bytes more than the room it had. */
    ZYMSIM_ACT_GROW_AFTER_PROBE = 7,  /**< Gets, service, GetAdaptersAddresses: after a
                                           probe the data grow by `value` bytes for good
                                           (until reset or load). */
    ZYMSIM_ACT_PEER_RANGE = 8         /**< Requests: after the answer, the peer `address`
                                           comes into (`value` 1) or goes out of (0)
                                           range; the peer must exist. */
};

/** ZymSimRule::times of a rule that never wears out. */
#define ZYMSIM_ALWAYS 0xFFFFFFFFu

/** One rule, for zymsim_add_rule(). */
typedef struct ZymSimRule {
    uint32_t match;       /**< `ZYMSIM_MATCH_` value. */
    uint32_t commandCode; /**< #ZYMSIM_MATCH_COMMAND: the command code. */
    const char *name;     /**< #ZYMSIM_MATCH_VARIABLE, #ZYMSIM_MATCH_FUNCTION: the name. */
    uint32_t direction;   /**< `ZYMSIM_DIR_` value, for commands and variables. */
    uint32_t action;      /**< `ZYMSIM_ACT_` value. */
    uint32_t error;       /**< Windows error code of the failing actions. */
    uint32_t value;       /**< Length word, length, bytes or in-range flag. */
    const uint8_t *data;  /**< #ZYMSIM_ACT_REPLY: the reply data, copied. */
    uint32_t dataLength;  /**< Bytes at `data`. */
    uint8_t address[6];   /**< #ZYMSIM_ACT_PEER_RANGE: the peer's device address. */
    uint32_t skip;        /**< Matching requests to let through first. */
    uint32_t times;       /**< How many times it fires; #ZYMSIM_ALWAYS. */
} ZymSimRule;

/** Adds a rule at the end of the table.  Rules from scenario JSON go
 * through the same check.
 * \param rule the rule; its data are copied.
 * \return 0, or -1 with zymsim_last_error(): NULL, an unknown match, action
 *         or function, an action that does not apply to the match, or a
 *         peer-range rule for a peer the scenario does not have. */
ZYMSIM_API int zymsim_add_rule(const ZymSimRule *rule);
/** Adds a rule written as one element of a scenario's `"rules"` (\ref
 * scenario), e.g. `{"match": {"command": "rssi"}, "action": "error",
 * "error": 31}`, at the end of the table, with the checks of
 * zymsim_add_rule().
 * \param json the rule, NUL-terminated UTF-8.
 * \return 0, or -1 with zymsim_last_error(): NULL text, a JSON syntax error
 *         (with its line and column), the JSON path of the first fault
 *         (`rule.match.command: unknown command "rsi"`), or what
 *         zymsim_add_rule() refuses. */
ZYMSIM_API int zymsim_add_rule_json(const char *json);
/** \return the number of rules not yet spent. */
ZYMSIM_API uint32_t zymsim_rules_pending(void);
/** The pending rules as text, one line each.
 * \param buffer receives the text, NUL-terminated and cut to `size`; may be
 *        NULL with `size` 0.
 * \param size bytes at `buffer`.
 * \return the length of the whole text. */
ZYMSIM_API uint32_t zymsim_describe_rules(char *buffer, uint32_t size);
/** \return the times a rule fired since the last reset. */
ZYMSIM_API uint32_t zymsim_rules_fired(void);
/** Removes every rule. */
ZYMSIM_API void zymsim_clear_rules(void);
/** @} */

/** \name Shorthands that add one rule
 * Threads: any thread, not from a notification callback.
 * @{ */

/** How a shorthand fault fails: ZymSimFault::mode. */
enum {
    ZYMSIM_FAIL_ERROR = ZYMSIM_ACT_ERROR,                        /**< Fails with `error`. */
    ZYMSIM_FAIL_EMPTY_REPLY = ZYMSIM_ACT_EMPTY_REPLY,            /**< Succeeds, no payload. */
    ZYMSIM_FAIL_ERROR_WITH_LENGTH = ZYMSIM_ACT_ERROR_WITH_LENGTH /**< Fails, `length` left. */
};

/** A fault that fires once. */
typedef struct ZymSimFault {
    uint32_t mode;   /**< `ZYMSIM_FAIL_` value. */
    uint32_t error;  /**< Windows error code for the error modes. */
    uint32_t length; /**< #ZYMSIM_FAIL_ERROR_WITH_LENGTH: the length word left behind. */
    uint32_t skip;   /**< Matching requests to let through before the fault fires. */
} ZymSimFault;

/** A rule that fires once on a driver command.
 * \param commandCode the command code.
 * \param fault how it fails. */
ZYMSIM_API void zymsim_fail_command(uint32_t commandCode, const ZymSimFault *fault);
/** A rule that fires once on a driver variable.
 * \param name the variable as the driver sees it.
 * \param direction a `ZYMSIM_DIR_` value.
 * \param fault how it fails. */
ZYMSIM_API void zymsim_fail_variable(const char *name, uint32_t direction,
                                     const ZymSimFault *fault);
/** A rule that fires once on the service request.
 * \param fault how it fails. */
ZYMSIM_API void zymsim_fail_service(const ZymSimFault *fault);
/** A rule that fails a platform function once.
 * \param function one of the names of #ZYMSIM_MATCH_FUNCTION.
 * \param error the Windows error code it returns. */
ZYMSIM_API void zymsim_fail_api(const char *function, uint32_t error);
/** \return the same as zymsim_rules_fired(). */
ZYMSIM_API uint32_t zymsim_faults_fired(void);

/** The device list command answers with these bytes, for good.
 * \param reply the reply (copied), or NULL to remove the rule.
 * \param length bytes at `reply`. */
ZYMSIM_API void zymsim_set_device_list_reply(const void *reply, uint32_t length);
/** The IE service request answers with these bytes, for good.
 * \param data the reply (copied), or NULL to remove the rule.
 * \param length bytes at `data`. */
ZYMSIM_API void zymsim_set_ie_reply(const void *data, uint32_t length);
/** The adapter list needs more room, for good.
 * \param extra bytes more than it holds (0 removes that rule).
 * \param growth bytes more after every call it did not fit (0 removes that rule). */
ZYMSIM_API void zymsim_set_adapter_list_padding(uint32_t extra, uint32_t growth);
/** The RSSI reply is cut, for good.
 * \param length payload bytes kept; 12 or more removes the rule. */
ZYMSIM_API void zymsim_set_rssi_reply_length(uint32_t length);
/** After the next device list answer (the size probe, when the library
 * reads the list) the peer comes into or goes out of range.
 * \param address the peer's device address.
 * \param inRange 1 into range, 0 out of it.
 * \return 0, or -1 with zymsim_last_error() when no peer has this address. */
ZYMSIM_API int zymsim_change_peer_after_probe(const uint8_t address[6], int inRange);
/** After each of the next `times` IE probes the peer IE data grow.
 * \param bytes by how much.
 * \param times how many probes. */
ZYMSIM_API void zymsim_grow_ie_data(uint32_t bytes, uint32_t times);
/** The next IE fetch that succeeds reports more than it was offered.
 * \param extra bytes more. */
ZYMSIM_API void zymsim_overstate_ie_reply(uint32_t extra);
/** @} */

/** \name Allocation
 * Threads: any thread, not from a notification callback.
 * @{ */

/** \return 1 where the simulator counts the library's heap blocks: always
 *          in the test kit (the library takes them from the simulator) and
 *          off Windows (the simulator is the process heap); 0 only in the
 *          project's own Windows test builds, where the heap functions
 *          below then read 0.  The application's own blocks are never
 *          counted in the kit. */
ZYMSIM_API int zymsim_heap_is_simulated(void);
/** Fails the nth heap allocation from now on.
 * \param nth 1 for the next one; 0 disarms.
 * \return 0, or -1 with zymsim_last_error() for `nth` above 0 where the
 *         heap is not simulated (zymsim_heap_is_simulated() is 0). */
ZYMSIM_API int zymsim_fail_heap_alloc(uint32_t nth);
/** Fails the nth WLAN buffer allocation (WlanAllocateMemory and the
 * service's own) from now on.
 * \param nth 1 for the next one; 0 disarms. */
ZYMSIM_API void zymsim_fail_wlan_alloc(uint32_t nth);
/** \return 1 once the armed allocation failure has fired. */
ZYMSIM_API int zymsim_alloc_fault_fired(void);
/** \return heap blocks handed out and not yet freed (simulated heap only). */
ZYMSIM_API uint32_t zymsim_heap_outstanding(void);
/** \return heap allocations made since the last reset (simulated heap only). */
ZYMSIM_API uint64_t zymsim_heap_allocations(void);
/** \return WLAN buffers handed out and not yet freed. */
ZYMSIM_API uint32_t zymsim_wlan_outstanding(void);
/** \return WLAN buffer allocations made since the last reset. */
ZYMSIM_API uint64_t zymsim_wlan_allocations(void);
/** \return device information lists created and not destroyed. */
ZYMSIM_API uint32_t zymsim_devinfo_outstanding(void);
/** \return WLAN client handles open (a reset keeps them). */
ZYMSIM_API uint32_t zymsim_wlan_clients_open(void);
/** \return the client version that the last WlanOpenHandle to open a handle
 *          asked for (1 or 2; 0 before the first). */
ZYMSIM_API uint32_t zymsim_wlan_client_version(void);
/** \return critical sections initialised and not deleted; 0 in the test
 *          kit, where the kernel is Windows' own. */
ZYMSIM_API uint32_t zymsim_critical_sections(void);
/** @} */

/** \name Fault sweeps
 *
 * A sweep runs a program once clean, then once per fault point k: the k-th
 * WlanIhvControl request (driver or service) of the run fails with a Windows
 * error, or the k-th allocation (heap blocks where the heap is simulated,
 * and WLAN buffers, counted together) fails.  `zymwlan sweep -- COMMAND`
 * does it for any program (\ref testkit_sweep).
 *
 * A fault point fails its request before the driver sees it: nothing is
 * written, the count returned is 0, the trace records it, and no rule
 * counts it (in a replay, the recorded exchange stays for the next
 * request).  A failed
 * allocation returns NULL (WlanAllocateMemory with ERROR_NOT_ENOUGH_MEMORY).
 * The counts go on across zymsim_reset(), which does not disarm the fault
 * point.  Threads: any thread.
 * @{ */

/** What a fault point fails its request with unless told: ERROR_GEN_FAILURE. */
#define ZYMSIM_FAULT_DEFAULT_ERROR 31u

/** Fails the nth WlanIhvControl request from now on; disarms an armed
 * allocation fault.
 * \param nth 1 for the next one; 0 disarms.
 * \param error the Windows error code it fails with; 0 for
 *        #ZYMSIM_FAULT_DEFAULT_ERROR. */
ZYMSIM_API void zymsim_fail_nth_request(uint32_t nth, uint32_t error);
/** Fails the nth heap or WLAN buffer allocation from now on, whichever
 * comes; disarms an armed request fault.
 * \param nth 1 for the next one; 0 disarms. */
ZYMSIM_API void zymsim_fail_nth_allocation(uint32_t nth);
/** \return the WlanIhvControl requests of the run so far (an immediate
 *          responder's not counted). */
ZYMSIM_API uint32_t zymsim_requests_made(void);
/** \return the heap and WLAN buffer allocations of the run so far. */
ZYMSIM_API uint32_t zymsim_allocations_made(void);
/** \return 1 once the armed fault point has fired. */
ZYMSIM_API int zymsim_fault_fired(void);
/** @} */

/** \name Trace of WlanIhvControl exchanges
 *
 * Every request the library sends to the driver or the service, with the
 * answer, in order, since the last zymsim_trace_clear() or zymsim_reset():
 * the latest #ZYMSIM_TRACE_MAX_EXCHANGES of them, and no more of them than
 * hold #ZYMSIM_TRACE_MAX_BYTES of request and reply bytes (the latest one
 * is always kept).  The oldest fall out first, so that a long run's trace
 * stays within a few MiB without zymsim_trace_clear().
 * Threads: any thread, not from a notification callback.
 * @{ */

/** The most exchanges the trace keeps. */
#define ZYMSIM_TRACE_MAX_EXCHANGES 4096u
/** The most request and reply bytes the trace keeps (16 MiB). */
#define ZYMSIM_TRACE_MAX_BYTES (16u << 20)

/** One exchange. */
typedef struct ZymSimExchange {
    uint32_t type;          /**< 0 the service, 1 the driver. */
    uint32_t result;        /**< The Windows error code returned. */
    uint32_t inSize;        /**< Bytes at `request`. */
    uint32_t outSize;       /**< Bytes at `reply`. */
    uint32_t bytesReturned; /**< The count returned to the library. */
    const uint8_t *request; /**< The in buffer as sent. */
    const uint8_t *reply;   /**< The out buffer afterwards. */
} ZymSimExchange;

/** \return the exchanges kept (at most #ZYMSIM_TRACE_MAX_EXCHANGES). */
ZYMSIM_API uint32_t zymsim_trace_count(void);
/** One recorded exchange.
 * \param index 0 for the oldest kept; zymsim_trace_count() - 1 the latest.
 * \param out filled; its pointers stay valid until zymsim_trace_clear(),
 *        zymsim_reset(), or until the exchange falls out of the trace.
 * \return 0, or -1 for an index past the end or a NULL `out`. */
ZYMSIM_API int zymsim_trace_get(uint32_t index, ZymSimExchange *out);
/** Forgets the exchanges recorded. */
ZYMSIM_API void zymsim_trace_clear(void);
/** @} */

/** \name Notifications
 *
 * The simulated WLAN service delivers notifications on its one
 * notification thread, one at a time, to each client whose registration
 * covers the notification's source.  Sources are the bits of the WLAN
 * service's: 0x40 (#ZYMSIM_SOURCE_IHV) is the vendor's, for which the
 * library registers and on which the driver's events arrive; the library
 * ignores every other source.  Threads: any thread, not from a notification
 * callback.
 * @{ */

/** The WLAN service's notification source of the vendor's driver. */
#define ZYMSIM_SOURCE_IHV 0x40u

/** Queues a raw notification for every client registered for `source`.
 * \param source the source bits, e.g. #ZYMSIM_SOURCE_IHV.
 * \param code the notification code.
 * \param interfaceGuid 16 bytes, or NULL for the adapter's interface.
 * \param data the notification data, copied; may be NULL with `size` 0.
 * \param size bytes at `data`. */
ZYMSIM_API void zymsim_inject_notification(uint32_t source, uint32_t code,
                                           const uint8_t *interfaceGuid, const void *data,
                                           uint32_t size);
/** The driver sends an event as an IHV notification: an 8-byte prefix, the
 * 48-byte big-endian event header (event code at byte 4, status at 8, data
 * length at 20, address at 24), then the data.  The driver sends an event
 * only when its bit is set in the event mask (zymsim_get_event_mask()).
 * \param eventCode 72 a received frame, 94 a nested event (the discovery
 *        completion), or any other.
 * \param status the header's status word.
 * \param address 6 bytes for the header, or NULL for zeros.
 * \param data the event data; NULL for `length` zero bytes.
 * \param length bytes of event data.
 * \return 1 when sent, 0 when the event's bit is clear. */
ZYMSIM_API int zymsim_send_event(uint32_t eventCode, uint32_t status, const uint8_t *address,
                                 const void *data, uint32_t length);
/** Waits until no notification is queued, no callback or timer runs and,
 * on the wall clock, no timer is due.  Returns at once on the notification
 * thread. */
ZYMSIM_API void zymsim_drain(void);
/** \return the notifications handed to callbacks since the last reset. */
ZYMSIM_API uint64_t zymsim_notifications_delivered(void);
/** @} */

/** \name Clock and waiting for the application
 *
 * Threads: any thread; zymsim_advance_clock() and zymsim_wait_for() never
 * from a notification callback.
 * @{ */

/** The simulator's clocks, for zymsim_set_clock(). */
enum {
    ZYMSIM_CLOCK_WALL = 0,  /**< Timers run in real time (the default). */
    ZYMSIM_CLOCK_MANUAL = 1 /**< Time stands still until zymsim_advance_clock(). */
};

/** Chooses the clock of discovery durations, periodic frames, a replay's
 * recorded notifications and every other timer of the simulated adapter;
 * each timer keeps its delay from now.  The scenario's `"clock"` sets it at each load and reset.
 * \param clock #ZYMSIM_CLOCK_WALL or #ZYMSIM_CLOCK_MANUAL.
 * \return 0, or -1 with zymsim_last_error() for another value. */
ZYMSIM_API int zymsim_set_clock(uint32_t clock);
/** \return #ZYMSIM_CLOCK_WALL or #ZYMSIM_CLOCK_MANUAL. */
ZYMSIM_API uint32_t zymsim_clock(void);
/** Moves the manual clock forward and returns once everything due by then
 * has happened: each timer in the order of its due time, on the
 * notification thread as on the wall clock, with what it queued delivered
 * before the clock moves on.
 * \param milliseconds how far.
 * \return 0, or -1 with zymsim_last_error() on the wall clock or from a
 *         notification callback. */
ZYMSIM_API int zymsim_advance_clock(uint32_t milliseconds);

/** What zymsim_wait_for() waits for. */
enum {
    ZYMSIM_WAIT_CLIENT_OPEN = 1, /**< `value` WLAN client handles are open (0 counts
                                       as 1): ZymWlanOpen() got so far. */
    ZYMSIM_WAIT_REGISTERED = 2,  /**< `value` clients registered with a callback for
                                       #ZYMSIM_SOURCE_IHV (0 counts as 1): ZymWlanOpen()
                                       succeeded. */
    ZYMSIM_WAIT_EVENT_BIT = 3,   /**< Bit `value` (0 to 127) of the event mask is set,
                                       e.g. 72 once the application registered a
                                       received-frame callback. */
    ZYMSIM_WAIT_DISCOVERY = 4    /**< A discovery that the application started runs
                                       (`value` unused): on the manual clock, the next
                                       zymsim_advance_clock() past its duration ends it. */
};

/** Waits until the application has done what `what` names, whichever clock
 * runs.
 * \param what a `ZYMSIM_WAIT_` value.
 * \param value its number or bit.
 * \param timeoutMs the longest wait, in milliseconds of wall time.
 * \return 1 as soon as it has (at once if it already had), 0 when the time
 *         ran out, -1 with zymsim_last_error() for an unknown condition or
 *         event bit, or from a notification callback. */
ZYMSIM_API int zymsim_wait_for(uint32_t what, uint32_t value, uint32_t timeoutMs);
/** @} */

/** \name Clock control from another process
 *
 * The names and layout of the requests of \ref testkit_clock_control.  The
 * listener's name is #ZYMSIM_CLOCK_CONTROL_PREFIX and the process id in
 * decimal, or the name that `ZYMSIM_CLOCK_CONTROL` gives; on Windows the
 * event has that name in `Local\\`, and the requester's mapping the name
 * with #ZYMSIM_CLOCK_CONTROL_SUFFIX.
 *
 * A request is four little-endian 32-bit words, the operation and its
 * arguments: #ZYMSIM_CLOCK_CONTROL_ADVANCE and milliseconds;
 * #ZYMSIM_CLOCK_CONTROL_WAIT, a `ZYMSIM_WAIT_` condition, its value and the
 * timeout in milliseconds.  The answer is one such word, a Windows error:
 * 0 done, ERROR_TIMEOUT (1460) for a wait that ran out, ERROR_INVALID_STATE
 * (5023) on the wall clock, ERROR_INVALID_PARAMETER (87) for a bad
 * condition, ERROR_INVALID_FUNCTION (1) for an unknown operation,
 * ERROR_INVALID_DATA (13) for a request of another size,
 * ERROR_ACCESS_DENIED (5) for another user.  Off Windows the request is
 * sent and the answer read on one connection; on Windows the mapping holds
 * a state word (0, then 1 once answered), the answer, then the request, and
 * the event says it is ready.
 * @{ */
#define ZYMSIM_CLOCK_CONTROL_PREFIX "zymsim-clock-" /**< The listener's name before the id. */
#define ZYMSIM_CLOCK_CONTROL_SUFFIX "-request"      /**< After it: the requester's mapping. */
#define ZYMSIM_CLOCK_CONTROL_NAME_MAX 32u           /**< The longest name, in bytes. */
#define ZYMSIM_CLOCK_CONTROL_REQUEST_BYTES 16u      /**< A request's size. */
#define ZYMSIM_CLOCK_CONTROL_MAPPING_BYTES 64u      /**< The requester's mapping's size. */
#define ZYMSIM_CLOCK_CONTROL_REQUEST_OFFSET 8u      /**< Where the request starts in it. */
/** The operations of a request. */
enum {
    ZYMSIM_CLOCK_CONTROL_ADVANCE = 1, /**< zymsim_advance_clock() */
    ZYMSIM_CLOCK_CONTROL_WAIT = 2     /**< zymsim_wait_for() */
};

/** Whether `name` may name a clock control (`ZYMSIM_CLOCK_CONTROL`):
 * 1 to #ZYMSIM_CLOCK_CONTROL_NAME_MAX letters, digits, dots, underscores or hyphens
 * (a process id is one).
 * \param name a NUL-terminated name.
 * \return 1 if it may, else 0. */
static inline int zymsim_clock_control_name_valid(const char *name)
{
    size_t n;
    for (n = 0; name[n]; n++) {
        char c = name[n];
        if (n == ZYMSIM_CLOCK_CONTROL_NAME_MAX ||
            !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return 0;
    }
    return n > 0;
}
/** @} */

/** \name Driver state
 *
 * The event mask: 16 bytes, event n in byte n / 8 at bit n % 8 (least
 * significant first); the library sets bit 72 for received frames and bit
 * 94 while it runs a discovery.  The driver sends an event only when its bit
 * is set.  Threads: any thread, not from a notification callback.
 * @{ */

/** \param mask receives the driver's event mask. */
ZYMSIM_API void zymsim_get_event_mask(uint8_t mask[16]);
/** \param mask the driver's new event mask. */
ZYMSIM_API void zymsim_set_event_mask(const uint8_t mask[16]);
/** @} */

/** \name Peers, received frames and discovery
 * Threads: any thread, not from a notification callback.
 * @{ */

/** Adds a peer.
 * \param peerJson one object of the scenario's `"peers"` (\ref scenario).
 * \return 0, or -1 with zymsim_last_error(): the JSON path of the fault, or
 *         an address another peer has. */
ZYMSIM_API int zymsim_add_peer(const char *peerJson);
/** Removes a peer, with its periodic frames; timeline entries for it then
 * do nothing.
 * \param address its device address.
 * \return 0, or -1 when no peer has it. */
ZYMSIM_API int zymsim_remove_peer(const uint8_t address[6]);
/** Puts a peer into or out of range.
 * \param address its device address.
 * \param inRange 1 in range, 0 out of it.
 * \return 0, or -1 when no peer has it. */
ZYMSIM_API int zymsim_set_peer_in_range(const uint8_t address[6], int inRange);

/** The peer sends one of its scenario frames now: event 72 with a 40-byte
 * prefix, then the 802.11 management frame.
 * \param address its device address.
 * \param frameIndex the index in its `"frames"`.
 * \return 1 sent, 0 when bit 72 is clear or the peer is out of range, -1 no
 *         such peer or frame. */
ZYMSIM_API int zymsim_send_peer_frame(const uint8_t address[6], uint32_t frameIndex);
/** A byte block of the peer's device record, as given in hex or built from
 * its description.
 * \param address its device address.
 * \param block 1 or 2.
 * \param out receives up to `size` bytes; may be NULL.
 * \param size bytes at `out`.
 * \return the block's whole length, or -1 for no such peer or block. */
ZYMSIM_API int32_t zymsim_get_peer_block(const uint8_t address[6], uint32_t block, uint8_t *out,
                                         uint32_t size);
/** A peer described in the scenario (its `"device"` object) sends a frame
 * built from its description.
 * \param address its device address.
 * \param kind "probe-request", "probe-response", "beacon" (group owner
 *        only), or a P2P public action frame: "go-negotiation-request",
 *        "go-negotiation-response", "go-negotiation-confirm",
 *        "invitation-request", "invitation-response",
 *        "device-discoverability-request", "device-discoverability-response",
 *        "provision-discovery-request", "provision-discovery-response".
 * \param dialogToken 0 to 255, for the action frames.
 * \return 1 sent, 0 when bit 72 is clear or the peer is out of range, -1 no
 *         such described peer, a kind it cannot build, or a token above 255. */
ZYMSIM_API int zymsim_send_described_frame(const uint8_t address[6], const char *kind,
                                           uint32_t dialogToken);
/** Sets the `"periodicFrames"` of the scenario in force; a load sets it anew.
 * \param enabled 1: peers send their frames with an `"intervalMs"` by
 *        themselves; 0: only on demand. */
ZYMSIM_API void zymsim_set_periodic_frames(int enabled);

/** \return 1 while the driver runs a discovery that has not completed. */
ZYMSIM_API int zymsim_discovery_running(void);
/** Completes the running discovery now with event 94, nested code
 * 0x40030013.
 * \param data the completion data, or NULL for data describing the peers in
 *        range (the searched peer only, for a targeted search).
 * \param length bytes at `data`.
 * \return 1 sent, 0 when no discovery runs. */
ZYMSIM_API int zymsim_complete_discovery(const void *data, uint32_t length);
/** @} */

/** \name Vendor IEs
 * Threads: any thread, not from a notification callback.
 * @{ */

/** A vendor IE that the driver has in force. */
typedef struct ZymSimVendorIe {
    uint32_t packetFlags; /**< As written: class 1 in bits 0-5, class 2 in bits 12-20. */
    uint8_t oui[3];       /**< The organisation identifier. */
    uint8_t dataLength;   /**< Bytes of `data`. */
    uint8_t data[252];    /**< The data after the OUI. */
} ZymSimVendorIe;

/** \return the vendor IEs in force. */
ZYMSIM_API uint32_t zymsim_vendor_ie_count(void);
/** One vendor IE, in the order they were added.
 * \param index 0 for the first.
 * \param out filled.
 * \return 0, or -1 for an index past the end. */
ZYMSIM_API int zymsim_vendor_ie_get(uint32_t index, ZymSimVendorIe *out);
/** @} */

/** \name Platform calls and retry state
 * Threads: any thread, not from a notification callback.
 * @{ */

/** \param function one of the names of #ZYMSIM_MATCH_FUNCTION.
 * \return its calls since the last reset, failed ones included. */
ZYMSIM_API uint32_t zymsim_api_calls(const char *function);
/** \param table receives the driver's "wme_tx_params": four 6-byte records. */
ZYMSIM_API void zymsim_get_wme_tx_params(uint8_t table[24]);
/** \param tid 0 to 7.
 * \return the driver's retry limit of the TID, or -1 for another TID. */
ZYMSIM_API int zymsim_get_tid_retry_limit(uint32_t tid);
/** \param tid 0 to 7 (others are ignored).
 * \param limit the driver's new retry limit of the TID. */
ZYMSIM_API void zymsim_set_tid_retry_limit(uint32_t tid, uint8_t limit);
/** @} */

/** \name Immediate responder
 * For measuring what the caller's side of a request costs.
 * @{ */

/** Answers one WlanIhvControl request in place.
 * \param context as given to zymsim_set_responder().
 * \param type 0 the service, 1 the driver.
 * \param buffer the request's `size` bytes; receives the reply.
 * \param size bytes at `buffer`.
 * \param bytesReturned receives the count returned.
 * \return the Windows error code. */
typedef uint32_t (*ZymSimResponder)(void *context, uint32_t type, uint8_t *buffer, uint32_t size,
                                    uint32_t *bytesReturned);

/** While a responder is set, WlanIhvControl hands every request straight to
 * it: no client check, trace, rules, driver model or simulator lock.  Set it
 * while no request is in flight.
 * \param responder the responder, or NULL for the normal path (as after
 *        zymsim_reset()).
 * \param context passed to it. */
ZYMSIM_API void zymsim_set_responder(ZymSimResponder responder, void *context);
/** @} */

/** \name Replay
 * WlanIhvControl answers from a recording (docs/recording.md): each request
 * must be the next recorded one, byte for byte (#ZYMSIM_REPLAY_LENIENT: the
 * first unused identical one), and gets its recorded reply.  A request that
 * differs stops the replay: it and every later one fail with Windows error
 * 5023, and zymsim_replay_stop_reason() says which request and how.
 *
 * The recorded notifications follow each answer at their recorded offsets
 * from it, to the microsecond, in the recorded order: on the wall clock in
 * real time, on the manual clock (zymsim_set_clock()) only as
 * zymsim_advance_clock() passes each offset.
 *
 * The rules act on replayed requests as on simulated ones: an answering
 * rule (#ZYMSIM_ACT_ERROR, #ZYMSIM_ACT_EMPTY_REPLY,
 * #ZYMSIM_ACT_ERROR_WITH_LENGTH) answers in the recording's place, and the
 * recorded exchange's notifications do not follow.  In strict order that
 * request still takes up its recorded exchange, so that the ones after it
 * stay in step; in the lenient mode the exchange stays for a later identical
 * request.  The rules that change a reply act on the recorded reply data of
 * a successful get or service request; a request that the simulated driver
 * cannot take apart is answered as recorded.
 *
 * While a replay is in force, the device-installation functions and
 * GetAdaptersAddresses answer with the device nodes and the adapter list
 * that the recording saw, where it holds them (the scenario's otherwise):
 * each device node enumerated with the Wi-Fi Direct properties read from
 * it, and the names and physical addresses of the first adapter list.
 *
 * ZYMSIM_REPLAY=FILE in the environment (ZYMSIM_REPLAY_LENIENT=1 for the
 * lenient mode) does the same from the first request, and opts a process in
 * to the test kit as ZYMSIM_SCENARIO does; set to the empty text it is no
 * replay and opts nothing in.  zymsim_reset() leaves a replay
 * in force.  Any thread.
 * @{ */

/** zymsim_replay() flag: a request may take the first unused identical one. */
#define ZYMSIM_REPLAY_LENIENT 1u
/** Starts a replay.
 * \param path the recording.
 * \param flags 0 or #ZYMSIM_REPLAY_LENIENT.
 * \return 0, or -1 when the file is no readable recording
 *         (zymsim_replay_stop_reason() says why): not one, damaged (only
 *         its last block may be cut short), larger than 1 GiB, an exchange
 *         over 16 MiB in or out, or over 256 MiB of requests and replies. */
ZYMSIM_API int zymsim_replay(const char *path, uint32_t flags);
/** Ends the replay. */
ZYMSIM_API void zymsim_replay_end(void);
/** \param text receives the reason the replay stopped, or "" (NUL-terminated,
 *        cut to `size`).
 * \param size bytes at `text`.
 * \return the reason's full length. */
ZYMSIM_API uint32_t zymsim_replay_stop_reason(char *text, uint32_t size);

/** zymsim_scenario_from_recording() flag: every device and interface
 * address and every device name replaced, the same for the same original
 * everywhere (docs/recording.md). */
#define ZYMSIM_SCENARIO_ANONYMIZE 0x1u
/** zymsim_scenario_from_recording() flag: the text made is read back and
 * refused when it holds any address, device name, WPS serial number, model
 * number or UUID of the recording: in a block, IE or frame, as an address,
 * or in P2P or WPS attributes joined across IEs (values of three bytes or
 * more). */
#define ZYMSIM_SCENARIO_VERIFY 0x2u
/** Makes a scenario (JSON, docs/scenario.md) that reproduces what a
 * recording saw: the adapter's answers, and the peers of its device lists,
 * IE replies and frames.  The simulator's state is neither used nor changed.
 * \param path the recording.
 * \param flags 0, or ZYMSIM_SCENARIO_ANONYMIZE with ZYMSIM_SCENARIO_VERIFY or not.
 * \param buffer receives the text, NUL-terminated, when all of it fits (a
 *        `size` over the length returned), else ""; may be NULL with `size` 0.
 * \param size bytes at `buffer`.
 * \return the text's length, without the NUL; or -1 with zymsim_last_error():
 *         the file cannot be read, is over 1 GiB or is no recording of the
 *         library, a record's lengths do not fit it, its replies would take
 *         more than 16 MiB of the zeros that a recording leaves out, or a
 *         verified text holds an original. */
ZYMSIM_API int64_t zymsim_scenario_from_recording(const char *path, uint32_t flags, char *buffer,
                                                  uint64_t size);
/** \param text receives what the last zymsim_scenario_from_recording() left
 *        unsaid, one line each (a last block cut short, no peers), or ""
 *        (NUL-terminated, cut to `size`).
 * \param size bytes at `text`.
 * \return the notes' full length. */
ZYMSIM_API uint32_t zymsim_scenario_notes(char *text, uint32_t size);
/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ZYMSIM_H */

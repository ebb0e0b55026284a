/**
 * \file zymdecode.h
 * \brief What peers say: P2P, WPS and Wi-Fi Display facts and the decoded
 * fields of frames, elements and attribute streams.
 *
 * ZYMDECODE.dll (libzymdecode.so elsewhere) decodes the bytes that
 * ZYMWLANAPI.dll hands out: a discovered device's record blocks, the entries
 * of an IE list and received frames.  It depends on nothing of
 * ZYMWLANAPI.dll and keeps no state between calls.  Every function is cdecl
 * and returns a ::ZymDecodeStatus.  Records that the application fills or
 * passes begin with a 32-bit `size` field that the library checks and never
 * writes.  Offsets in comments are those of the 32-bit layout; 64-bit builds
 * use the natural layout of the same fields.  The facts records hold no
 * pointers and have the same layout in both.
 *
 * Every byte given is treated as outside input: no read leaves the span that
 * a ::ZymDecodeSource gives, whatever its lengths say.
 */

/**
 * \page decode Decoding what peers say (zymdecode.h)
 *
 * \section decode_sources Sources
 *
 * A ::ZymDecodeSource names bytes and how to read them: a received frame
 * (::ZymDecodeFrame), a stream of elements (::ZymDecodeElements), one element
 * body such as an IE list entry (::ZymDecodeElement, with its element id),
 * or a device record's blocks: block 1 holds P2P attributes
 * (::ZymDecodeP2pAttributes), block 2 WPS attributes
 * (::ZymDecodeWpsAttributes).
 *
 * P2P, WPS and Wi-Fi Display attributes may continue from one vendor element
 * to the next of the same kind.  The bodies of such elements are joined in
 * order within one frame or element stream, and across all the
 * ::ZymDecodeElement sources of one call (the entries of one IE list).
 * An IE list reports at most one IE per frame kind for each of its filters,
 * so one filter `{221, ZYMWLAN_ALL_FRAME_KINDS}` gives only the first half
 * of attributes split within one frame: fill the list's filters with
 * ZymWlanFillIeFilters() of zymwlanapi.h, which asks for every IE of an
 * element id, and pass every entry in one call.
 *
 * \section decode_facts Peer facts
 *
 * ZymDecodeReadPeerFacts() reads every source of one peer in one call and
 * fills a ::ZymDecodePeerFacts: name, device types, config methods,
 * capabilities, group, channels, intent, WPS texts and UUID, Wi-Fi Display
 * device information.  Each fact has a state (::ZymDecodeFactState): absent,
 * complete, truncated, malformed or overlong.  The first complete value in
 * source order wins; a value that is not complete is replaced by a later
 * complete one.  The descriptors of a group's clients (P2P Group Info)
 * describe other devices: they never give the peer's own facts, and
 * ZymDecodeReadGroupClient() reads them one by one.
 *
 * A client shows a fact only when ZymDecodeFactHasValue() says it has a
 * value: when it is complete.  A truncated or overlong value is kept in the
 * record for those who look closer, but it is not the peer's word.
 *
 * Texts (::ZymDecodeText) are UTF-8 and NUL-terminated within their array;
 * bytes that are not UTF-8 or are control characters are shown as `\\xNN`
 * (and a backslash as `\\\\`), with ::ZYMDECODE_TEXT_ESCAPED set; the bytes
 * as sent are in `raw`.  That escaped form shows what was sent; the display
 * form, ZymDecodeTextDisplay(), is what a user reads: U+FFFD where the
 * escaped form has `\\xNN`, a backslash as itself, trailing NULs left out.
 *
 * Device types come with their names (ZymDecodeDeviceType::name), from the
 * same table as the decoded fields.
 *
 * \section decode_tree Fields
 *
 * ZymDecodeTreeCreate() decodes one source into a tree of fields, stored
 * depth first: field 0 is the root, each field is followed by its
 * descendants.  ZymDecodeTreeGetField() fills a ::ZymDecodeField for an
 * index; ZymDecodeTreeFind() finds a field by key.
 *
 * \section decode_lifetime Who owns what
 *
 * - The library owns a ::ZymDecodeTree from ZymDecodeTreeCreate() until
 *   ZymDecodeTreeDestroy().  The strings and bytes a ::ZymDecodeField points
 *   to belong to the tree and stay valid, unchanged, until it is destroyed.
 *   The tree keeps no pointer to the source's bytes: they may be freed once
 *   ZymDecodeTreeCreate() returns.
 * - ZymDecodeReadPeerFacts() and ZymDecodeReadGroupClient() only read the
 *   sources during the call and copy what they keep into the caller's record.
 * - A tree may be read by several threads at once; it must not be destroyed
 *   while another thread reads it.  Every function may run on any thread.
 */
#ifndef ZYMDECODE_H
#define ZYMDECODE_H

#include <stddef.h>
#include <stdint.h>

/** \cond INTERNAL */
#if defined(_WIN32)
#define ZYMDECODE_CALL __cdecl
#else
#define ZYMDECODE_CALL
#endif

#if defined(_WIN32) || defined(__CYGWIN__)
#define ZYMDECODE_EXPORT
#elif defined(ZYMDECODE_BUILDING)
#define ZYMDECODE_EXPORT __attribute__((visibility("default")))
#else
#define ZYMDECODE_EXPORT
#endif
/** \endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Statuses ---------------------------------------------------------- */

/** Result of every function: one of the values below. */
typedef uint32_t ZymDecodeStatus;

/** Values of ::ZymDecodeStatus. */
enum {
    ZymDecodeSuccess = 0,          /**< Done. */
    ZymDecodeInvalidParameter = 1, /**< A pointer is NULL, a `size` field is wrong or a value
                                        is not one the function accepts; nothing is written. */
    ZymDecodeBufferTooSmall = 2,   /**< The caller's buffer cannot hold the text: nothing is
                                        cut, and the size needed is given. */
    ZymDecodeNotFound = 3,         /**< No such field or client. */
    ZymDecodeOutOfMemory = 4       /**< No memory was left for the tree. */
};

/** The name of a status.
 * \param status a ::ZymDecodeStatus.
 * \return "ZymDecodeSuccess", ..., or "unknown status"; a static string. */
ZYMDECODE_EXPORT const char *ZYMDECODE_CALL ZymDecodeStatusName(ZymDecodeStatus status);

/* ---- Sources ----------------------------------------------------------- */

/** Values of ZymDecodeSource::kind. */
enum {
    ZymDecodeFrame = 1,         /**< An 802.11 management frame, MAC header first, no FCS. */
    ZymDecodeElements = 2,      /**< Elements: id, one-byte length, body. */
    ZymDecodeElement = 3,       /**< One element body, without id and length (for id 221
                                     from the OUI on), as an IE list entry gives it.  An
                                     entry of element id 1 with frame mask 1 or 2 is a
                                     device record block: pass it as one of the next two. */
    ZymDecodeP2pAttributes = 4, /**< P2P attributes: a device record's block 1. */
    ZymDecodeWpsAttributes = 5  /**< WPS attributes: a device record's block 2. */
};

/** Bytes to decode and how to read them; filled by the caller. */
typedef struct ZymDecodeSource {
    uint32_t size;       /**< 0: sizeof (20 in 32-bit builds). */
    uint32_t kind;       /**< 4: ::ZymDecodeFrame, ::ZymDecodeElements, ... */
    uint32_t elementId;  /**< 8: the element id, for ::ZymDecodeElement; else 0. */
    const uint8_t *data; /**< 12: the first byte; may be NULL when `length` is 0. */
    uint32_t length;     /**< 16: bytes at `data`. */
} ZymDecodeSource;

/* ---- Peer facts -------------------------------------------------------- */

/** The state of a fact: one of the values below. */
typedef uint32_t ZymDecodeFactState;

/** Values of ::ZymDecodeFactState. */
enum {
    ZymDecodeAbsent = 0,    /**< No source carried it; its value is zero. */
    ZymDecodeComplete = 1,  /**< Present and whole. */
    ZymDecodeTruncated = 2, /**< The bytes ended inside it: the part present is given
                                 (for a text the bytes present, for a list the entries). */
    ZymDecodeMalformed = 3, /**< Present, but too short for its layout: no value is given. */
    ZymDecodeOverlong = 4   /**< Longer than its layout allows: the allowed part is given. */
};

/** Bytes kept of a text: the longest any text fact may be. */
#define ZYMDECODE_TEXT_RAW 64u
/** Size of a text's `text` array: four characters per byte and the NUL. */
#define ZYMDECODE_TEXT_SIZE 260u
/** ZymDecodeText::flags: some bytes were not UTF-8 text and are shown escaped. */
#define ZYMDECODE_TEXT_ESCAPED 0x1u

/** A text fact (336 bytes). */
typedef struct ZymDecodeText {
    uint32_t state;                  /**< 0: ::ZymDecodeFactState. */
    uint32_t flags;                  /**< 4: ::ZYMDECODE_TEXT_ESCAPED. */
    uint32_t rawLength;              /**< 8: bytes in `raw`. */
    uint8_t raw[ZYMDECODE_TEXT_RAW]; /**< 12: the bytes as sent (up to the layout's limit). */
    char text[ZYMDECODE_TEXT_SIZE];  /**< 76: UTF-8, NUL-terminated; "" when absent. */
} ZymDecodeText;

/** Size of a text's display form, NUL included: three bytes (U+FFFD) per byte at most. */
#define ZYMDECODE_DISPLAY_SIZE (3u * ZYMDECODE_TEXT_RAW + 1u)

/** Whether a fact in this state has a value to show: only a complete one.
 * \param state a ::ZymDecodeFactState.
 * \return 1 for ::ZymDecodeComplete, else 0. */
static inline int ZymDecodeFactHasValue(ZymDecodeFactState state)
{
    return state == ZymDecodeComplete;
}

/** The display form of a text: its bytes as sent (`raw`, without trailing
 * NULs) in UTF-8, each byte that the escaped `text` shows as `\\xNN` (not
 * UTF-8, or a control character) as U+FFFD.  It is given whatever the
 * text's state: check ZymDecodeFactHasValue() first.
 * \param text the text, as ZymDecodeReadPeerFacts() filled it.
 * \param display receives the text, NUL-terminated; may be NULL when `size` is 0.
 * \param size bytes at `display`; ::ZYMDECODE_DISPLAY_SIZE always suffices.
 * \param needed receives the bytes needed, NUL included; may be NULL.
 * \retval ZymDecodeSuccess `display` holds the text.
 * \retval ZymDecodeBufferTooSmall `size` is below `*needed`: `display` is ""
 *         when `size` is not 0.
 * \retval ZymDecodeInvalidParameter `text` is NULL, or `display` NULL with a
 *         non-zero `size`. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTextDisplay(const ZymDecodeText *text,
                                                                     char *display, uint32_t size,
                                                                     uint32_t *needed);

/** A number fact (8 bytes). */
typedef struct ZymDecodeNumber {
    uint32_t state; /**< 0: ::ZymDecodeFactState. */
    uint32_t value; /**< 4: the value; 0 unless complete or overlong. */
} ZymDecodeNumber;

/** An address fact (12 bytes). */
typedef struct ZymDecodeAddress {
    uint32_t state;      /**< 0: ::ZymDecodeFactState. */
    uint8_t address[6];  /**< 4: the 6-byte MAC address. */
    uint8_t reserved[2]; /**< 10: 0. */
} ZymDecodeAddress;

/** A device type: category, OUI, subcategory (72 bytes). */
typedef struct ZymDecodeDeviceType {
    uint16_t category;    /**< 0: e.g. 10 (telephone). */
    uint16_t subcategory; /**< 2: e.g. 5 (smartphone dual mode). */
    uint8_t oui[4];       /**< 4: the OUI and type, 00 50 F2 04 for the standard categories. */
    /** 8: "Telephone: smartphone dual mode", "Computer" when the subcategory has no
     * name, "" when the category has none. */
    char name[64];
} ZymDecodeDeviceType;

/** Secondary device types kept; more make the fact overlong. */
#define ZYMDECODE_MAX_SECONDARY_TYPES 8u

/** A channel: P2P Listen Channel or Operating Channel (12 bytes). */
typedef struct ZymDecodeChannel {
    uint32_t state;         /**< 0: ::ZymDecodeFactState. */
    uint8_t country[3];     /**< 4: the country string as sent. */
    uint8_t operatingClass; /**< 7 */
    uint8_t channel;        /**< 8: the channel number. */
    uint8_t reserved[3];    /**< 9: 0. */
} ZymDecodeChannel;

/** Bits of ZymDecodePeerFacts::groupCapability: the peer is a group owner. */
#define ZYMDECODE_GROUP_OWNER 0x01u

/** What a peer says of itself, filled by ZymDecodeReadPeerFacts() (2820 bytes). */
typedef struct ZymDecodePeerFacts {
    uint32_t size;                   /**< 0: set by the caller: sizeof. */
    ZymDecodeAddress deviceAddress;  /**< 4: P2P Device Info's device address. */
    ZymDecodeText deviceName;        /**< 16: P2P Device Info's, or WPS Device Name. */
    ZymDecodeNumber configMethods;   /**< 352: P2P Device Info's, or WPS Config Methods. */
    uint32_t primaryTypeState;       /**< 360: ::ZymDecodeFactState of `primaryType`. */
    ZymDecodeDeviceType primaryType; /**< 364 */
    uint32_t secondaryTypeState;     /**< 436: of the list. */
    uint32_t secondaryTypeCount;     /**< 440: entries in `secondaryTypes`. */
    ZymDecodeDeviceType secondaryTypes[ZYMDECODE_MAX_SECONDARY_TYPES]; /**< 444 */
    ZymDecodeNumber deviceCapability;   /**< 1020: P2P Capability's device capability. */
    ZymDecodeNumber groupCapability;    /**< 1028: its group capability. */
    ZymDecodeNumber intent;             /**< 1036: Group Owner Intent, 0-15. */
    ZymDecodeNumber tieBreaker;         /**< 1044: its tie breaker bit. */
    ZymDecodeAddress groupOwnerAddress; /**< 1052: P2P Group ID's device address. */
    ZymDecodeText groupSsid;            /**< 1064: P2P Group ID's SSID. */
    /** 1400: clients in P2P Group Info; read them with ZymDecodeReadGroupClient(). */
    ZymDecodeNumber clientCount;
    ZymDecodeChannel listenChannel;    /**< 1408 */
    ZymDecodeChannel operatingChannel; /**< 1420 */
    ZymDecodeText manufacturer;        /**< 1432: WPS Manufacturer. */
    ZymDecodeText modelName;           /**< 1768: WPS Model Name. */
    ZymDecodeText modelNumber;         /**< 2104: WPS Model Number. */
    ZymDecodeText serialNumber;        /**< 2440: WPS Serial Number. */
    uint32_t uuidState;                /**< 2776: of `uuid`. */
    uint8_t uuid[16];                  /**< 2780: WPS UUID-E, or UUID-R. */
    /** 2796: Wi-Fi Display Device Information: the information bits
     * (device type in bits 0-1, session availability in bits 4-5). */
    ZymDecodeNumber displayInfo;
    ZymDecodeNumber displayControlPort; /**< 2804: its session management control port. */
    ZymDecodeNumber displayThroughput;  /**< 2812: its maximum throughput, Mbps. */
} ZymDecodePeerFacts;

/** One client of the peer's group, filled by ZymDecodeReadGroupClient() (460 bytes). */
typedef struct ZymDecodeGroupClient {
    uint32_t size; /**< 0: set by the caller: sizeof. */
    /** 4: of the descriptor as a whole: truncated when its length runs past
     * the attribute, malformed when its layout does not fit its length. */
    uint32_t state;
    ZymDecodeAddress deviceAddress;    /**< 8 */
    ZymDecodeAddress interfaceAddress; /**< 20 */
    ZymDecodeNumber deviceCapability;  /**< 32 */
    ZymDecodeNumber configMethods;     /**< 40 */
    uint32_t primaryTypeState;         /**< 48 */
    ZymDecodeDeviceType primaryType;   /**< 52 */
    ZymDecodeText deviceName;          /**< 124 */
} ZymDecodeGroupClient;

/** Reads the facts of one peer from all its sources, in order.
 * \param sources the peer's sources: for a discovered device its two blocks,
 *        for an IE list one ::ZymDecodeElement per entry, or a frame.
 * \param count number of sources; 0 gives facts that are all absent.
 * \param facts filled; `facts->size` set by the caller.
 * \retval ZymDecodeSuccess done, whatever the bytes held.
 * \retval ZymDecodeInvalidParameter `facts` is NULL or its size wrong,
 *         `sources` is NULL for a non-zero count, a source's size or kind is
 *         wrong, or its data NULL with a non-zero length; nothing is written.
 * \retval ZymDecodeOutOfMemory no memory was left to join split elements;
 *         the facts are all absent. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL
ZymDecodeReadPeerFacts(const ZymDecodeSource *sources, uint32_t count, ZymDecodePeerFacts *facts);

/** Reads the client at `index` (from 0, in source order) of the P2P Group
 * Info that the sources carry.
 * \param sources the peer's sources, as for ZymDecodeReadPeerFacts().
 * \param count number of sources.
 * \param index which client; ZymDecodePeerFacts::clientCount says how many there are.
 * \param client filled; `client->size` set by the caller.
 * \retval ZymDecodeSuccess `client` is filled.
 * \retval ZymDecodeNotFound there are not that many clients; `client` is zeroed.
 * \retval ZymDecodeInvalidParameter as for ZymDecodeReadPeerFacts(). */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeReadGroupClient(
    const ZymDecodeSource *sources, uint32_t count, uint32_t index, ZymDecodeGroupClient *client);

/** Values of `table` of ZymDecodeBitName(). */
enum {
    ZymDecodeConfigMethodBits = 1,     /**< WPS config methods (16 bits). */
    ZymDecodeDeviceCapabilityBits = 2, /**< P2P device capability (8 bits). */
    ZymDecodeGroupCapabilityBits = 3   /**< P2P group capability (8 bits). */
};

/** The name of one bit: ZymDecodeBitName(ZymDecodeConfigMethodBits, 7) is
 * "push button".
 * \param table ::ZymDecodeConfigMethodBits, ::ZymDecodeDeviceCapabilityBits or
 *        ::ZymDecodeGroupCapabilityBits.
 * \param bit the bit number, 0 for the lowest.
 * \return a static string; NULL for an unknown table or a bit without a name. */
ZYMDECODE_EXPORT const char *ZYMDECODE_CALL ZymDecodeBitName(uint32_t table, uint32_t bit);

/* ---- Fields ------------------------------------------------------------ */

/** A decoded tree of fields, owned by the library. */
typedef struct ZymDecodeTree ZymDecodeTree;

/** Values of ZymDecodeField::status. */
enum {
    ZymDecodeFieldOk = 0,        /**< Decoded as its layout says. */
    ZymDecodeFieldTruncated = 1, /**< Its declared length runs past the bytes given. */
    ZymDecodeFieldOverlong = 2,  /**< Bytes beyond its layout (a child "extra" holds them). */
    ZymDecodeFieldUnknown = 3,   /**< An id this library does not know. */
    ZymDecodeFieldMalformed = 4  /**< Too short for its layout, or a part of it is cut. */
};

/** The name of a field status.
 * \param status ZymDecodeField::status.
 * \return "ok", "truncated", "overlong", "unknown" or "malformed" (static
 *         strings); NULL for another value. */
ZYMDECODE_EXPORT const char *ZYMDECODE_CALL ZymDecodeFieldStatusName(uint32_t status);

/** One field, filled by ZymDecodeTreeGetField().  Its pointers point into the
 * tree and stay valid until ZymDecodeTreeDestroy(). */
typedef struct ZymDecodeField {
    uint32_t size;      /**< 0: set by the caller: sizeof (44 in 32-bit builds). */
    const char *key;    /**< 4: stable lower_snake id, as zymwlan --json shows it. */
    const char *name;   /**< 8: label: "Device Name". */
    const char *value;  /**< 12: display text, UTF-8; "" for most containers. */
    uint32_t offset;    /**< 16: of the item in the source's bytes. */
    uint32_t length;    /**< 20: bytes of the item present there.  A field decoded
                               from joined elements spans from its first to its last
                               byte, element headers in between included. */
    const uint8_t *raw; /**< 24: its bytes (for leaves and items not decoded), or NULL. */
    uint32_t rawLength; /**< 28: bytes at `raw`. */
    uint32_t status;    /**< 32: ZymDecodeFieldOk, ... */
    uint32_t depth;     /**< 36: 0 for the root, 1 for its children, ... */
    uint32_t parent;    /**< 40: index of the parent; the root's is 0xFFFFFFFF. */
} ZymDecodeField;

/** Decodes one source into a new tree.
 * \param source the bytes; for ::ZymDecodeElement `elementId` is at most 255.
 * \param treeOut receives the tree, or NULL on failure.
 * \retval ZymDecodeSuccess `*treeOut` is the tree; free it with ZymDecodeTreeDestroy().
 * \retval ZymDecodeInvalidParameter `source` or `treeOut` is NULL, or the source is wrong.
 * \retval ZymDecodeOutOfMemory no tree was made. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeCreate(const ZymDecodeSource *source,
                                                                    ZymDecodeTree **treeOut);

/** ZymDecodeTreeCreateEx() flag: the display texts (ZymDecodeField::value)
 * are made at the first ZymDecodeTreeGetField() of a field whose text is
 * left out, all of them at once; a summary line, a search by key and the
 * texts a summary shows are read without them.  The texts are those
 * ZymDecodeTreeCreate() makes.  For a caller that reads few fields. */
#define ZYMDECODE_TEXTS_ON_READ 0x1u

/** ZymDecodeTreeCreate() with flags.
 * \param source as for ZymDecodeTreeCreate().
 * \param flags 0 or ::ZYMDECODE_TEXTS_ON_READ.
 * \param treeOut receives the tree, or NULL on failure.
 * \retval ZymDecodeSuccess `*treeOut` is the tree; free it with ZymDecodeTreeDestroy().
 * \retval ZymDecodeInvalidParameter as for ZymDecodeTreeCreate(), or an unknown flag.
 * \retval ZymDecodeOutOfMemory no tree was made. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeCreateEx(const ZymDecodeSource *source,
                                                                      uint32_t flags,
                                                                      ZymDecodeTree **treeOut);

/** Frees a tree and everything its fields point to.
 * \param tree the tree, or NULL.
 * \return ::ZymDecodeSuccess. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeDestroy(ZymDecodeTree *tree);

/** The number of fields, root included (at least 1).
 * \param tree the tree.
 * \param count receives the number.
 * \retval ZymDecodeSuccess `*count` is set.
 * \retval ZymDecodeInvalidParameter `tree` or `count` is NULL. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFieldCount(const ZymDecodeTree *tree,
                                                                        uint32_t *count);

/** The key and depth of the field at `index`, without its display text: for
 * a walk by key that reads few values.
 * \param tree the tree.
 * \param index from 0 to the count less one.
 * \param key receives ZymDecodeField::key (static or the tree's).
 * \param depth receives ZymDecodeField::depth.
 * \retval ZymDecodeSuccess both are set.
 * \retval ZymDecodeNotFound `index` is not below the count.
 * \retval ZymDecodeInvalidParameter a pointer is NULL. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetKey(const ZymDecodeTree *tree,
                                                                    uint32_t index,
                                                                    const char **key,
                                                                    uint32_t *depth);

/** Fills `field` with the field at `index` (depth first, the root at 0).
 * \param tree the tree.
 * \param index from 0 to the count less one.
 * \param field filled; `field->size` set by the caller.
 * \retval ZymDecodeSuccess `*field` is filled.
 * \retval ZymDecodeNotFound `index` is not below the count.
 * \retval ZymDecodeInvalidParameter a pointer is NULL or `field->size` wrong.
 * \retval ZymDecodeOutOfMemory no memory was left to make the display texts
 *         of a tree made with ::ZYMDECODE_TEXTS_ON_READ. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetField(const ZymDecodeTree *tree,
                                                                      uint32_t index,
                                                                      ZymDecodeField *field);

/** Finds the first field at or after `from` (depth first) whose key is
 * `key`.  A key may name its scope: "p2p.device_name" is a `device_name`
 * inside P2P attributes, "wps.manufacturer" inside WPS attributes,
 * "wfd.wfd_device_info" inside Wi-Fi Display subelements.
 * \param tree the tree.
 * \param key the key, with or without a scope.
 * \param from the first index searched: 0, or one past the last match.
 * \param index receives the field's index.
 * \retval ZymDecodeSuccess `*index` is the field's.
 * \retval ZymDecodeNotFound there is none. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeFind(const ZymDecodeTree *tree,
                                                                  const char *key, uint32_t from,
                                                                  uint32_t *index);

/** One line for a decoded frame, as zymwlan monitor shows it: the subtype,
 * for P2P action frames the frame name and dialog token, the sender's
 * device name (never a group client's) and the first problem.
 * \param tree the tree, usually of a ::ZymDecodeFrame.
 * \param size bytes at `text`.
 * \param text receives the line, NUL-terminated; may be NULL when `size` is 0.
 * \param needed receives the bytes the line needs, NUL included; may be NULL.
 * \retval ZymDecodeBufferTooSmall `size` is below `*needed`: `text` is "" when
 *         `size` is not 0.
 * \retval ZymDecodeSuccess `text` holds the line.
 * \retval ZymDecodeInvalidParameter `tree` is NULL, or `text` NULL with a non-zero `size`.
 * \retval ZymDecodeOutOfMemory no memory was left to make the line. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeSummary(const ZymDecodeTree *tree,
                                                                     char *text, uint32_t size,
                                                                     uint32_t *needed);

/** The bytes of a field that holds text from the air (a device name, an
 * SSID, a WPS text), as they came; its ZymDecodeField::value shows them
 * escaped.
 * \param tree the tree.
 * \param index the field's index.
 * \param text receives the first byte; it belongs to the tree.
 * \param length receives the number of bytes.
 * \retval ZymDecodeSuccess `*text` and `*length` are set.
 * \retval ZymDecodeNotFound `index` is not below the count, or the field holds
 *         no such text (or an empty one): `*text` is NULL and `*length` 0.
 * \retval ZymDecodeInvalidParameter a pointer is NULL. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTreeGetText(const ZymDecodeTree *tree,
                                                                     uint32_t index,
                                                                     const uint8_t **text,
                                                                     uint32_t *length);

/** ZymDecodeSummaryParts: a part the tree does not have. */
#define ZYMDECODE_NO_FIELD 0xFFFFFFFFu

/** The fields that ZymDecodeTreeSummary() shows, by index, so that a caller
 * shows the same ones; filled by ZymDecodeTreeGetSummaryParts() (20 bytes). */
typedef struct ZymDecodeSummaryParts {
    uint32_t size;         /**< 0: set by the caller: sizeof. */
    uint32_t subtype;      /**< 4: the frame's subtype, or ::ZYMDECODE_NO_FIELD. */
    uint32_t p2pFrameType; /**< 8: a P2P action frame's type. */
    uint32_t dialogToken;  /**< 12: its dialog token. */
    uint32_t deviceName;   /**< 16: the sender's own device name (never a group
                                client's), only when whole. */
} ZymDecodeSummaryParts;

/** Fills `parts` with the indices of the fields that the summary line shows.
 * \param tree the tree, usually of a ::ZymDecodeFrame.
 * \param parts filled; `parts->size` set by the caller.
 * \retval ZymDecodeSuccess `*parts` is filled.
 * \retval ZymDecodeInvalidParameter a pointer is NULL or `parts->size` wrong. */
ZYMDECODE_EXPORT ZymDecodeStatus ZYMDECODE_CALL
ZymDecodeTreeGetSummaryParts(const ZymDecodeTree *tree, ZymDecodeSummaryParts *parts);

#ifdef __cplusplus
}
#endif

#endif /* ZYMDECODE_H */

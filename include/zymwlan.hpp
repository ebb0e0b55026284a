/**
 * \file zymwlan.hpp
 * \brief C++17 interface over zymwlanapi.h and zymdecode.h (header only).
 *
 * Nothing here is exported by a DLL: every function is inline over the C
 * functions of the two libraries, so a program links ZYMWLANAPI and
 * ZYMDECODE as a C program does.
 *
 * - ::zymwlan::library holds the library's initialisation: the first one in a
 *   process initialises it, the last one to go deinitialises it.
 * - ::zymwlan::adapter is an open handle on one interface, shared by its
 *   copies; the handle is closed when the last copy (or the last list or
 *   watcher made from it) goes.
 * - ::zymwlan::device_list and ::zymwlan::ie_list own their C lists and
 *   keep their adapter open; an IE list keeps the device list it was made
 *   with alive.
 * - Failures are `std::error_code` values of ::zymwlan::status (category
 *   "zymwlan"; message: the status name).  Each function has a throwing form
 *   (::zymwlan::error, which keeps the Windows last-error value) and one that
 *   takes a `std::error_code &`, after which ::zymwlan::last_error() gives
 *   the last-error value that the failure left.
 * - ::zymwlan::peer_watcher keeps discovering and reports peers as they
 *   arrive, change and leave.
 *
 * \section cpp_threads Threads
 *
 * The received-frame and discovery callbacks run on the WLAN service's
 * notification thread with the library lock held.  They may call the library
 * (ZymWlanDiscoverDevices() answers ::ZymWlanInvalidState from a discovery
 * callback); they must not let the last copy of an adapter go (that closes
 * the handle), stop a peer_watcher, or wait for a thread that calls the
 * library.  Debug builds assert the first two.  Exceptions must not leave
 * a callback or a watcher's handler (std::terminate).  A list must not be
 * used by two threads at once.  A peer_watcher's events run on its own thread
 * (\ref zymwlan::peer_watcher).
 */
/**
 * \mainpage The C++ interface
 *
 * zymwlan.hpp wraps the C functions of ZYMWLANAPI.dll and ZYMDECODE.dll in
 * C++17 types: see the file's page for the overview and the threading
 * rules, ::zymwlan::adapter to begin with, and ::zymwlan::peer_watcher for
 * peers that are watched rather than polled.  The C reference is one level
 * up (../index.html).
 */
#ifndef ZYMWLAN_HPP
#define ZYMWLAN_HPP

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "zymdecode.h"
#include "zymwlanapi.h"

#if defined(_WIN32)
#if !defined(_WINBASE_)
extern "C" __declspec(dllimport) unsigned long __stdcall GetLastError(void);
#endif
#else
#include <dlfcn.h>
#endif

/** The C++ interface over zymwlanapi.h and zymdecode.h. */
namespace zymwlan {

/* ---- Errors ------------------------------------------------------------- */

/** The statuses of zymwlanapi.h, as an error code enum. */
enum class status : uint32_t {
    success = ZymWlanSuccess,
    failure = ZymWlanFailure,
    service_error = ZymWlanServiceError,
    null_argument = ZymWlanNullArgument,
    out_of_memory = ZymWlanOutOfMemory,
    invalid_parameter = ZymWlanInvalidParameter,
    ie_too_long = ZymWlanIeTooLong,
    buffer_too_small = ZymWlanBufferTooSmall,
    unavailable = ZymWlanUnavailable,
    not_initialized = ZymWlanNotInitialized,
    not_supported = ZymWlanNotSupported,
    invalid_state = ZymWlanInvalidState,
    cancelled = ZymWlanCancelled,
    bad_ie_class = ZymWlanBadIeClass,
    bad_ie_frame_flags = ZymWlanBadIeFrameFlags,
    tid_mismatch = ZymWlanTidMismatch
};

/** The statuses of zymdecode.h. */
enum class decode_status : uint32_t {
    success = ZymDecodeSuccess,
    invalid_parameter = ZymDecodeInvalidParameter,
    buffer_too_small = ZymDecodeBufferTooSmall,
    not_found = ZymDecodeNotFound,
    out_of_memory = ZymDecodeOutOfMemory
};

namespace detail {

class status_category_impl : public std::error_category {
  public:
    const char *name() const noexcept override
    {
        return "zymwlan";
    }
    std::string message(int value) const override
    {
        return ZymWlanStatusName(static_cast<ZymWlanStatus>(value));
    }
};

class decode_category_impl : public std::error_category {
  public:
    const char *name() const noexcept override
    {
        return "zymdecode";
    }
    std::string message(int value) const override
    {
        return ZymDecodeStatusName(static_cast<ZymDecodeStatus>(value));
    }
};

}  // namespace detail

/** The category of ::zymwlan::status: "zymwlan", messages "ZymWlanFailure", ... */
inline const std::error_category &status_category() noexcept
{
    static const detail::status_category_impl category;
    return category;
}

/** The category of ::zymwlan::decode_status: "zymdecode". */
inline const std::error_category &decode_category() noexcept
{
    static const detail::decode_category_impl category;
    return category;
}

inline std::error_code make_error_code(status value) noexcept
{
    return {static_cast<int>(value), status_category()};
}

inline std::error_code make_error_code(decode_status value) noexcept
{
    return {static_cast<int>(value), decode_category()};
}

}  // namespace zymwlan

/** \cond INTERNAL */
template <>
struct std::is_error_code_enum<zymwlan::status> : std::true_type {};
template <>
struct std::is_error_code_enum<zymwlan::decode_status> : std::true_type {};
/** \endcond */

namespace zymwlan {

/** A failure, with the Windows last-error value that it left (0 when none). */
class error : public std::system_error {
  public:
    error(std::error_code code, uint32_t lastError, const char *what)
        : std::system_error(code, what), lastError_(lastError)
    {}
    /** The Windows last-error value that the failing call left. */
    uint32_t last_error() const noexcept
    {
        return lastError_;
    }

  private:
    uint32_t lastError_;
};

namespace detail {

/* The system's last-error value.  Off Windows it lives in the simulator
 * that stands in for the system; a program without it reads 0. */
inline uint32_t system_last_error() noexcept
{
#if defined(_WIN32)
    return static_cast<uint32_t>(::GetLastError());
#else
    using Function = uint32_t (*)();
    static const Function function = reinterpret_cast<Function>(
        ::dlsym(RTLD_DEFAULT, "GetLastError"));
    return function ? function() : 0;
#endif
}

/* The last-error value of this thread's last failure through this header. */
inline uint32_t &last_error_slot() noexcept
{
    thread_local uint32_t value = 0;
    return value;
}

/* Sets `ec` from a status; true on success.  A failure keeps the system's
 * last-error value for last_error(). */
inline bool check(ZymWlanStatus value, std::error_code &ec) noexcept
{
    if (value == ZymWlanSuccess) {
        ec.clear();
        return true;
    }
    last_error_slot() = system_last_error();
    ec = make_error_code(static_cast<status>(value));
    return false;
}

inline bool check(ZymDecodeStatus value, std::error_code &ec, int /*decode*/) noexcept
{
    if (value == ZymDecodeSuccess) {
        ec.clear();
        return true;
    }
    last_error_slot() = 0;
    ec = make_error_code(static_cast<decode_status>(value));
    return false;
}

inline void throw_if(const std::error_code &ec, const char *what)
{
    if (ec)
        throw error(ec, last_error_slot(), what);
}

/* Callbacks of the library running on this thread, for the debug checks. */
inline int &callback_depth() noexcept
{
    thread_local int depth = 0;
    return depth;
}

struct callback_scope {
    callback_scope() noexcept
    {
        ++callback_depth();
    }
    ~callback_scope()
    {
        --callback_depth();
    }
    callback_scope(const callback_scope &) = delete;
    callback_scope &operator=(const callback_scope &) = delete;
};

}  // namespace detail

/** The Windows last-error value that this thread's last failure through
 * this header left (0 when it left none). */
inline uint32_t last_error() noexcept
{
    return detail::last_error_slot();
}

/** True while a received-frame or discovery callback runs on this thread. */
inline bool in_library_callback() noexcept
{
    return detail::callback_depth() > 0;
}

/* ---- Bytes and addresses ------------------------------------------------ */

/** A view of bytes that someone else owns. */
class bytes {
  public:
    constexpr bytes() noexcept = default;
    constexpr bytes(const uint8_t *data, size_t size) noexcept
        : data_(size ? data : nullptr), size_(data ? size : 0)
    {}
    constexpr const uint8_t *data() const noexcept
    {
        return data_;
    }
    constexpr size_t size() const noexcept
    {
        return size_;
    }
    constexpr bool empty() const noexcept
    {
        return size_ == 0;
    }
    constexpr const uint8_t *begin() const noexcept
    {
        return data_;
    }
    constexpr const uint8_t *end() const noexcept
    {
        return data_ + size_;
    }
    constexpr uint8_t operator[](size_t i) const noexcept
    {
        return data_[i];
    }
    bool operator==(const bytes &other) const noexcept
    {
        return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
    }
    bool operator!=(const bytes &other) const noexcept
    {
        return !(*this == other);
    }

  private:
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
};

/** A 6-byte device address, in transmission order. */
using address = std::array<uint8_t, 6>;

/** An address from 6 bytes. */
inline address make_address(const uint8_t *bytes6) noexcept
{
    address out{};
    if (bytes6)
        std::memcpy(out.data(), bytes6, out.size());
    return out;
}

/** "02:aa:bb:cc:dd:01". */
inline std::string to_string(const address &value)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < value.size(); i++) {
        if (i)
            out += ':';
        out += digits[value[i] >> 4];
        out += digits[value[i] & 15];
    }
    return out;
}

/* ---- Peer facts --------------------------------------------------------- */

/** The state of a fact (::ZymDecodeFactState). */
enum class fact_state : uint32_t {
    absent = ZymDecodeAbsent,
    complete = ZymDecodeComplete,
    truncated = ZymDecodeTruncated,
    malformed = ZymDecodeMalformed,
    overlong = ZymDecodeOverlong
};

/** A fact with its state; show it only when has_value(). */
template <class T>
struct fact {
    fact_state state = fact_state::absent;
    T value{};
    bool has_value() const noexcept
    {
        return ZymDecodeFactHasValue(static_cast<uint32_t>(state));
    }
};

/** A text fact: `value` is the display form (UTF-8, U+FFFD for bytes that
 * are not text), `escaped` says that such bytes were there. */
struct text : fact<std::string> {
    bool escaped = false;
};

/** A device type with its name ("Telephone: smartphone dual mode"; "" when
 * the category has none). */
struct device_type {
    uint16_t category = 0;
    uint16_t subcategory = 0;
    std::array<uint8_t, 4> oui{};
    std::string name;
};

/** A bit set whose bits have names (ZymDecodeBitName()). */
template <uint32_t Table, unsigned Bits>
class bit_set {
  public:
    constexpr bit_set() noexcept = default;
    constexpr explicit bit_set(uint32_t value) noexcept : value_(value) {}
    constexpr uint32_t value() const noexcept
    {
        return value_;
    }
    constexpr bool test(unsigned bit) const noexcept
    {
        return bit < Bits && (value_ >> bit & 1u);
    }
    /** The name of a bit, or nullptr. */
    static const char *bit_name(unsigned bit) noexcept
    {
        return ZymDecodeBitName(Table, bit);
    }
    /** The names of the bits set, lowest first; a set bit without a name is left out. */
    std::vector<std::string_view> names() const
    {
        std::vector<std::string_view> out;
        for (unsigned bit = 0; bit < Bits; bit++) {
            const char *name = test(bit) ? bit_name(bit) : nullptr;
            if (name)
                out.emplace_back(name);
        }
        return out;
    }
    /** "display, push button". */
    std::string to_string() const
    {
        std::string out;
        for (std::string_view name : names()) {
            if (!out.empty())
                out += ", ";
            out += name;
        }
        return out;
    }
    constexpr bool operator==(const bit_set &other) const noexcept
    {
        return value_ == other.value_;
    }
    constexpr bool operator!=(const bit_set &other) const noexcept
    {
        return !(*this == other);
    }

  private:
    uint32_t value_ = 0;
};

using config_methods = bit_set<ZymDecodeConfigMethodBits, 16>;       /**< WPS config methods. */
using device_capability = bit_set<ZymDecodeDeviceCapabilityBits, 8>; /**< P2P device capability. */
using group_capability = bit_set<ZymDecodeGroupCapabilityBits, 8>;   /**< P2P group capability. */

/** What a peer says of itself: the common facts typed, every fact in `raw`. */
struct peer_facts {
    fact<address> device_address;
    text name;
    fact<device_type> primary_type;
    fact<std::vector<device_type>> secondary_types;
    fact<zymwlan::config_methods> config_methods;
    fact<zymwlan::device_capability> device_capability;
    fact<zymwlan::group_capability> group_capability;
    fact<uint32_t> intent;
    fact<address> group_owner;
    text group_ssid;
    text manufacturer;
    text model_name;
    text model_number;
    text serial_number;
    ZymDecodePeerFacts raw{};
};

namespace detail {

inline fact_state state_of(uint32_t state) noexcept
{
    return static_cast<fact_state>(state);
}

inline text make_text(const ZymDecodeText &in)
{
    char display[ZYMDECODE_DISPLAY_SIZE];
    text out;
    out.state = state_of(in.state);
    out.escaped = (in.flags & ZYMDECODE_TEXT_ESCAPED) != 0;
    if (ZymDecodeTextDisplay(&in, display, sizeof display, nullptr) == ZymDecodeSuccess)
        out.value = display;
    return out;
}

inline device_type make_device_type(const ZymDecodeDeviceType &in)
{
    device_type out;
    out.category = in.category;
    out.subcategory = in.subcategory;
    std::memcpy(out.oui.data(), in.oui, out.oui.size());
    out.name.assign(in.name, strnlen(in.name, sizeof in.name));
    return out;
}

template <class Bits>
fact<Bits> make_bits(const ZymDecodeNumber &in)
{
    return {state_of(in.state), Bits(in.value)};
}

inline fact<address> make_address_fact(const ZymDecodeAddress &in)
{
    return {state_of(in.state), make_address(in.address)};
}

}  // namespace detail

/** The typed facts of a record that ZymDecodeReadPeerFacts() filled. */
inline peer_facts make_peer_facts(const ZymDecodePeerFacts &raw)
{
    peer_facts out;
    out.raw = raw;
    out.device_address = detail::make_address_fact(raw.deviceAddress);
    out.name = detail::make_text(raw.deviceName);
    out.primary_type = {detail::state_of(raw.primaryTypeState),
                        detail::make_device_type(raw.primaryType)};
    out.secondary_types.state = detail::state_of(raw.secondaryTypeState);
    uint32_t count = std::min<uint32_t>(raw.secondaryTypeCount, ZYMDECODE_MAX_SECONDARY_TYPES);
    for (uint32_t i = 0; i < count; i++)
        out.secondary_types.value.push_back(detail::make_device_type(raw.secondaryTypes[i]));
    out.config_methods = detail::make_bits<config_methods>(raw.configMethods);
    out.device_capability = detail::make_bits<device_capability>(raw.deviceCapability);
    out.group_capability = detail::make_bits<group_capability>(raw.groupCapability);
    out.intent = {detail::state_of(raw.intent.state), raw.intent.value};
    out.group_owner = detail::make_address_fact(raw.groupOwnerAddress);
    out.group_ssid = detail::make_text(raw.groupSsid);
    out.manufacturer = detail::make_text(raw.manufacturer);
    out.model_name = detail::make_text(raw.modelName);
    out.model_number = detail::make_text(raw.modelNumber);
    out.serial_number = detail::make_text(raw.serialNumber);
    return out;
}

/** Reads the facts of one peer from all its sources in one call. */
inline peer_facts read_peer_facts(const ZymDecodeSource *sources, uint32_t count,
                                  std::error_code &ec)
{
    ZymDecodePeerFacts raw{};
    raw.size = sizeof raw;
    if (!detail::check(ZymDecodeReadPeerFacts(sources, count, &raw), ec, 0))
        return {};
    return make_peer_facts(raw);
}

/** How an IE list entry is decoded: a device record block (element id 1,
 * frame mask 1 or 2) as its attributes, anything else as an element body. */
inline ZymDecodeSource ie_source(uint32_t elementId, uint32_t frameMask, bytes data) noexcept
{
    uint32_t kind = ZymDecodeElement;
    if (elementId == 1 && frameMask == 1)
        kind = ZymDecodeP2pAttributes;
    else if (elementId == 1 && frameMask == 2)
        kind = ZymDecodeWpsAttributes;
    uint32_t id = kind == ZymDecodeElement ? elementId : 0;
    return {sizeof(ZymDecodeSource), kind, id, data.data(), static_cast<uint32_t>(data.size())};
}

/* ---- Library ------------------------------------------------------------ */

namespace detail {

/* The process's count of library users; it also serialises
 * initialise, deinitialise, open and close, which take no lock. */
struct library_count {
    std::mutex mutex;
    uint32_t users = 0;
};

inline library_count &library_users()
{
    static library_count count;
    return count;
}

}  // namespace detail

/** The library's initialisation, shared by every user in the process. */
class library {
  public:
    /** Initialises the library unless another user already did.  Throws ::zymwlan::error. */
    library()
    {
        std::error_code ec;
        acquire(ec);
        detail::throw_if(ec, "ZymWlanInitialize");
    }
    /** The same, without exceptions: on failure `ec` is set and the object is empty. */
    explicit library(std::error_code &ec)
    {
        acquire(ec);
    }
    library(const library &other) : held_(other.held_)
    {
        if (held_) {
            std::lock_guard<std::mutex> lock(detail::library_users().mutex);
            detail::library_users().users++;
        }
    }
    library(library &&other) noexcept : held_(std::exchange(other.held_, false)) {}
    library &operator=(library other) noexcept
    {
        std::swap(held_, other.held_);
        return *this;
    }
    ~library()
    {
        release();
    }
    /** True when this object holds the initialisation. */
    explicit operator bool() const noexcept
    {
        return held_;
    }

  private:
    friend class adapter;
    struct none {};
    explicit library(none) noexcept {}

    void acquire(std::error_code &ec)
    {
        detail::library_count &count = detail::library_users();
        std::lock_guard<std::mutex> lock(count.mutex);
        if (count.users == 0 &&
            !detail::check(ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr), ec))
            return;
        ec.clear();
        count.users++;
        held_ = true;
    }
    void release() noexcept
    {
        if (!held_)
            return;
        held_ = false;
        detail::library_count &count = detail::library_users();
        std::lock_guard<std::mutex> lock(count.mutex);
        if (--count.users == 0)
            ZymWlanDeinitialize();
    }
    bool held_ = false;
};

/* ---- Device lists ------------------------------------------------------- */

/** One device of a device list; its views point into the list. */
struct device {
    address device_address{};
    uint32_t device_word = 0;
    bytes block1; /**< P2P attributes. */
    bytes block2; /**< WPS attributes. */
    const ZymWlanDiscoveredDevice *raw = nullptr;

    /** The facts that the two record blocks give. */
    peer_facts facts(std::error_code &ec) const
    {
        ZymDecodeSource sources[2] = {ie_source(1, 1, block1), ie_source(1, 2, block2)};
        return read_peer_facts(sources, 2, ec);
    }
    peer_facts facts() const
    {
        std::error_code ec;
        peer_facts out = facts(ec);
        detail::throw_if(ec, "ZymDecodeReadPeerFacts");
        return out;
    }
};

namespace detail {

/* An input range over a C list: Entry::size set, Enum(list, &entry, index)
 * until it fails. */
template <class List, class Entry, ZymWlanStatus(ZYMWLAN_CALL *Enum)(List *, Entry *, uint32_t),
          class Value, Value (*Make)(const Entry &)>
class list_range {
  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = const Value *;
        using reference = const Value &;

        iterator() noexcept = default;
        iterator(List *list, uint32_t index) : list_(list), index_(index)
        {
            load();
        }
        reference operator*() const noexcept
        {
            return value_;
        }
        pointer operator->() const noexcept
        {
            return &value_;
        }
        iterator &operator++()
        {
            index_++;
            load();
            return *this;
        }
        bool operator==(const iterator &other) const noexcept
        {
            return list_ == other.list_;
        }
        bool operator!=(const iterator &other) const noexcept
        {
            return list_ != other.list_;
        }

      private:
        void load()
        {
            if (!list_)
                return;
            entry_ = Entry{};
            entry_.size = sizeof entry_;
            if (Enum(list_, &entry_, index_) != ZymWlanSuccess) {
                list_ = nullptr;
                return;
            }
            value_ = Make(entry_);
        }
        List *list_ = nullptr;
        uint32_t index_ = 0;
        Entry entry_{};
        Value value_{};
    };

    explicit list_range(List *list) noexcept : list_(list) {}
    iterator begin() const
    {
        return iterator(list_, 0);
    }
    iterator end() const noexcept
    {
        return iterator();
    }

  private:
    List *list_;
};

inline device make_device(const ZymWlanDiscoveredDevice &entry)
{
    device out;
    out.device_address = make_address(entry.deviceAddress);
    out.device_word = entry.deviceWord;
    out.block1 = bytes(entry.block1, entry.block1Length);
    out.block2 = bytes(entry.block2, entry.block2Length);
    out.raw = &entry;
    return out;
}

using device_range = list_range<ZymWlanDiscoveredDeviceList, ZymWlanDiscoveredDevice,
                                ZymWlanDiscoveredDeviceListEnum, device, make_device>;

}  // namespace detail

class adapter;

/** A list of discovered devices.  Copies share the list; it is destroyed
 * when the last copy (or the last IE list made with it) goes.  A list handed
 * to a discovery callback is borrowed: valid only during the call. */
class device_list {
  public:
    device_list() noexcept = default;
    /** Takes ownership of a list from ZymWlanCreateDiscoveredDeviceList(). */
    static device_list adopt(ZymWlanDiscoveredDeviceList *list)
    {
        device_list out;
        out.list_ = std::shared_ptr<ZymWlanDiscoveredDeviceList>(
            list, [](ZymWlanDiscoveredDeviceList *l) { ZymWlanDestroyDiscoveredDeviceList(l); });
        return out;
    }
    /** Refers to a list that someone else owns. */
    static device_list borrow(ZymWlanDiscoveredDeviceList *list)
    {
        device_list out;
        out.list_ = std::shared_ptr<ZymWlanDiscoveredDeviceList>(std::shared_ptr<void>(), list);
        return out;
    }
    ZymWlanDiscoveredDeviceList *native_handle() const noexcept
    {
        return list_.get();
    }
    explicit operator bool() const noexcept
    {
        return list_ != nullptr;
    }
    /** The devices, in the list's order.  One pass at a time: each moves the list's cursor. */
    detail::device_range devices() const noexcept
    {
        return detail::device_range(list_.get());
    }
    detail::device_range::iterator begin() const
    {
        return devices().begin();
    }
    detail::device_range::iterator end() const noexcept
    {
        return devices().end();
    }

  private:
    friend class adapter;
    std::shared_ptr<void> owner_; /* the adapter; destroyed after the list */
    std::shared_ptr<ZymWlanDiscoveredDeviceList> list_;
};

/* ---- IE lists ----------------------------------------------------------- */

/** One IE of an IE list; `data` points into the list (or its device list). */
struct ie {
    uint32_t element_id = 0;
    uint32_t frame_mask = 0;
    bytes data;
};

namespace detail {

inline ie make_ie(const ZymWlanIeEntry &entry)
{
    return {entry.elementId, entry.frameMask, bytes(entry.data, entry.dataLength)};
}

using ie_range =
    list_range<ZymWlanIeInfoList, ZymWlanIeEntry, ZymWlanGetIeInfoListEnum, ie, make_ie>;

}  // namespace detail

/** Which IEs an IE list reports (\ref ie_filters). */
class ie_filters {
  public:
    /** The peer's record blocks and every vendor-specific IE (up to 15 of a
     * frame kind): what a peer's facts are read from. */
    ie_filters() noexcept
    {
        filters_[0] = {1, ZYMWLAN_ALL_FRAME_KINDS};
        count_ = 1 + ZymWlanFillIeFilters(&filters_[1], ZYMWLAN_MAX_IE_FILTERS - 1, 221);
    }
    /** Every IE of one element id (up to 16 of a frame kind). */
    static ie_filters every(uint32_t elementId) noexcept
    {
        ie_filters out;
        out.count_ = ZymWlanFillIeFilters(out.filters_.data(), ZYMWLAN_EVERY_IE_FILTERS, elementId);
        return out;
    }
    const ZymWlanIeFilter *data() const noexcept
    {
        return filters_.data();
    }
    uint32_t size() const noexcept
    {
        return count_;
    }

  private:
    std::array<ZymWlanIeFilter, ZYMWLAN_MAX_IE_FILTERS> filters_{};
    uint32_t count_ = 0;
};

/** The IEs that the adapter holds for a peer.  It keeps the device list it
 * was made with alive.  Copies share the list. */
class ie_list {
  public:
    ie_list() noexcept = default;
    ZymWlanIeInfoList *native_handle() const noexcept
    {
        return list_.get();
    }
    explicit operator bool() const noexcept
    {
        return list_ != nullptr;
    }
    /** The IEs in the list's order.  One pass at a time. */
    detail::ie_range ies() const noexcept
    {
        return detail::ie_range(list_.get());
    }
    detail::ie_range::iterator begin() const
    {
        return ies().begin();
    }
    detail::ie_range::iterator end() const noexcept
    {
        return ies().end();
    }

    /** The facts of every entry, read in one call (attributes split across IEs joined). */
    peer_facts facts(std::error_code &ec) const
    {
        std::vector<ZymDecodeSource> sources;
        for (const ie &entry : ies())
            sources.push_back(ie_source(entry.element_id, entry.frame_mask, entry.data));
        return read_peer_facts(sources.data(), static_cast<uint32_t>(sources.size()), ec);
    }
    peer_facts facts() const
    {
        std::error_code ec;
        peer_facts out = facts(ec);
        detail::throw_if(ec, "ZymDecodeReadPeerFacts");
        return out;
    }

  private:
    friend class adapter;
    /* Destroyed in reverse order: the IE list, its device list, the adapter. */
    std::shared_ptr<void> owner_;
    std::shared_ptr<ZymWlanDiscoveredDeviceList> devices_;
    std::shared_ptr<ZymWlanIeInfoList> list_;
};

/* ---- Adapters ----------------------------------------------------------- */

/** A received frame; `frame` is valid only during the callback. */
struct frame_info {
    address source{};  /**< The device address that the driver's event names. */
    uint32_t kind = 0; /**< 16 for a received frame. */
    bytes frame;       /**< The frame; empty when the event holds none. */
};

/** The end of a discovery; `devices` is borrowed, valid only during the callback. */
struct discovery_completion {
    zymwlan::status status = zymwlan::status::success; /**< success, or cancelled. */
    device_list devices; /**< Empty when the completion carries no usable list. */
};

/** Called on the notification thread with the library lock held (\ref cpp_threads). */
using frame_callback = std::function<void(const frame_info &)>;
/** Called once, on the notification thread with the library lock held (\ref cpp_threads). */
using discovery_callback = std::function<void(const discovery_completion &)>;

/** What ZymWlanHandleInfo() reports. */
struct handle_info {
    std::string version; /**< The driver's version text. */
    bool has_p2p_device = false;
};

namespace detail {

inline void ZYMWLAN_CALL frame_trampoline(void *context, const ZymWlanFrameRxInfo *info) noexcept
{
    callback_scope scope;
    frame_info frame;
    frame.source = make_address(info->address);
    frame.kind = info->frameKind;
    frame.frame = bytes(info->frame, info->frameLength);
    (*static_cast<frame_callback *>(context))(frame);
}

inline void ZYMWLAN_CALL discovery_trampoline(void *context,
                                              const ZymWlanDiscoverCompletion *completion) noexcept
{
    callback_scope scope;
    discovery_completion done;
    done.status = static_cast<zymwlan::status>(completion->status);
    if (completion->deviceList)
        done.devices = device_list::borrow(completion->deviceList);
    (*static_cast<discovery_callback *>(context))(done);
}

/* An open handle and the callables its C callbacks are given as context.
 * Each callable is kept until a later one has taken its place in the
 * library (or the handle is closed), so a callback never finds it gone,
 * even for a discovery whose completion never comes. */
struct adapter_state {
    library users; /* destroyed last: deinitialise after the close */
    ZymWlanHandle *handle = nullptr;
    bool owned = true; /* false: borrowed, closed by whoever opened it */
    std::mutex mutex;  /* guards the three below */
    std::shared_ptr<discovery_callback> discovery;
    std::shared_ptr<frame_callback> frame;
    std::vector<std::shared_ptr<frame_callback>> retired; /* replaced inside a callback */

    explicit adapter_state(library lib) : users(std::move(lib)) {}
    adapter_state(const adapter_state &) = delete;
    adapter_state &operator=(const adapter_state &) = delete;
    ~adapter_state()
    {
        assert(!in_library_callback() && "an adapter closed inside a library callback");
        if (!owned) {
            park_pending_discovery();
            return;
        }
        std::lock_guard<std::mutex> lock(library_users().mutex);
        ZymWlanClose(handle); /* a callback in flight finishes first; none follows */
    }

    /* A borrowed handle stays open: a discovery still pending on it keeps
     * its callable, which its completion will find, for the process. */
    void park_pending_discovery()
    {
        if (!discovery || ZymWlanDiscoverDevicesCancel(handle) == ZymWlanInvalidState)
            return;
        static std::mutex parkedMutex;
        static std::vector<std::shared_ptr<discovery_callback>> parked;
        std::lock_guard<std::mutex> lock(parkedMutex);
        parked.push_back(std::move(discovery));
    }

    ZymWlanStatus discover(std::shared_ptr<discovery_callback> callback, const uint8_t *peer,
                           uint32_t value)
    {
        ZymWlanDiscoverParams params{};
        params.size = sizeof params;
        params.peerAddress = peer;
        params.discoveryCallback = &discovery_trampoline;
        params.discoveryContext = callback.get();
        params.discoverValue = value;
        ZymWlanStatus result = ZymWlanDiscoverDevices(handle, &params);
        if (result == ZymWlanSuccess) {
            /* The discovery before it has completed: its callable may go. */
            std::lock_guard<std::mutex> lock(mutex);
            discovery = std::move(callback);
        }
        return result;
    }

    ZymWlanStatus set_frame(std::shared_ptr<frame_callback> callback)
    {
        ZymWlanStatus result = RegisterForFrameRxNotifications(
            handle, callback ? &frame_trampoline : nullptr, callback.get());
        if (result != ZymWlanSuccess)
            return result;
        std::lock_guard<std::mutex> lock(mutex);
        if (in_library_callback())
            retired.push_back(std::move(frame)); /* it may be the one running */
        else
            retired.clear(); /* the registration waited for every callback */
        frame = std::move(callback);
        return result;
    }
};

/* Destroys an IE list when it goes. */
struct ie_list_guard {
    ZymWlanIeInfoList *list = nullptr;
    ie_list_guard() noexcept = default;
    ie_list_guard(const ie_list_guard &) = delete;
    ie_list_guard &operator=(const ie_list_guard &) = delete;
    ~ie_list_guard()
    {
        reset();
    }
    void reset() noexcept
    {
        if (list)
            ZymWlanDestroyIeInfoList(list);
        list = nullptr;
    }
};

/* What a peer's facts are read from: its record blocks, then every vendor
 * IE the adapter holds for it (valid while `ies` and the device list are). */
struct peer_sources {
    std::array<ZymDecodeSource, 2 + ZYMWLAN_MAX_IE_ENTRIES> items{};
    uint32_t count = 0;
    ie_list_guard ies;
};

/* Fills `out` for one device.  The status is the IE list's; without IEs
 * (::ZymWlanInvalidState: the adapter holds none) the blocks still count. */
inline ZymWlanStatus gather_peer_sources(ZymWlanHandle *handle,
                                         const ZymWlanDiscoveredDevice &device, peer_sources &out)
{
    out.ies.reset();
    out.count = 0;
    out.items[out.count++] = ie_source(1, 1, bytes(device.block1, device.block1Length));
    out.items[out.count++] = ie_source(1, 2, bytes(device.block2, device.block2Length));
    ie_filters filters = ie_filters::every(221);
    ZymWlanIeListParams params{};
    params.size = sizeof params;
    params.filters = filters.data();
    params.filterCount = filters.size();
    params.peerAddress = device.deviceAddress;
    ZymWlanStatus result = ZymWlanCreateIeInfoList(handle, &params, &out.ies.list);
    if (result != ZymWlanSuccess)
        return result == ZymWlanInvalidState ? static_cast<ZymWlanStatus>(ZymWlanSuccess) : result;
    ZymWlanIeEntry entry{};
    entry.size = sizeof entry;
    while (out.count < out.items.size() &&
           ZymWlanGetIeInfoListEnum(out.ies.list, &entry, out.count - 2) == ZymWlanSuccess)
        out.items[out.count++] = ie_source(entry.elementId, entry.frameMask,
                                           bytes(entry.data, entry.dataLength));
    return ZymWlanSuccess;
}

}  // namespace detail

/** Options of adapter::discover(). */
struct discover_options {
    const address *peer = nullptr; /**< One peer to search for, or nullptr for all. */
    uint32_t value = 0;            /**< Sent to the driver unchanged. */
};

/** An open handle on one wireless interface.  Copies share the handle; it
 * is closed when the last copy, list or watcher that uses it goes (never
 * let that happen inside a callback). */
class adapter {
  public:
    adapter() noexcept = default;
    /** Opens the interface with this braced GUID text; initialises the
     * library while it is open.  Throws ::zymwlan::error. */
    explicit adapter(std::string_view guid)
    {
        std::error_code ec;
        open(guid, ec);
        detail::throw_if(ec, "ZymWlanOpen");
    }
    adapter(std::string_view guid, std::error_code &ec)
    {
        open(guid, ec);
    }

    /** An adapter over a handle that the caller opened and will close; keep
     * it open while the adapter, its lists and its watchers live.  A
     * discovery that has not ended when the last of them goes is cancelled,
     * and its callable is kept for the process, for its completion. */
    static adapter borrow(ZymWlanHandle *handle, std::error_code &ec)
    {
        adapter out;
        if (!handle) {
            detail::check(ZymWlanNullArgument, ec);
            return out;
        }
        ec.clear();
        /* Whoever opened the handle holds the initialisation too. */
        auto state = std::make_shared<detail::adapter_state>(library(library::none{}));
        state->handle = handle;
        state->owned = false;
        out.state_ = std::move(state);
        return out;
    }

    ZymWlanHandle *native_handle() const noexcept
    {
        return state_ ? state_->handle : nullptr;
    }
    explicit operator bool() const noexcept
    {
        return state_ != nullptr;
    }

    /** The driver's version text and whether the interface has a P2P device. */
    handle_info info(std::error_code &ec) const
    {
        ZymWlanHandleInfoRecord record{};
        record.size = sizeof record;
        handle_info out;
        if (!detail::check(ZymWlanHandleInfo(native_handle(), &record), ec))
            return out;
        const char *text = reinterpret_cast<const char *>(record.versionText);
        out.version.assign(text, strnlen(text, sizeof record.versionText));
        out.has_p2p_device = (record.flags & ZYMWLAN_HANDLE_INFO_HAS_P2P_DEVICE) != 0;
        return out;
    }
    handle_info info() const
    {
        return or_throw(&adapter::info, "ZymWlanHandleInfo");
    }

    /** The devices the driver knows now.  ::zymwlan::status::invalid_state:
     * the driver has no results. */
    device_list devices(std::error_code &ec) const
    {
        ZymWlanDiscoveredDeviceList *list = nullptr;
        if (!detail::check(ZymWlanCreateDiscoveredDeviceList(native_handle(), 0, &list), ec))
            return {};
        device_list out = device_list::adopt(list);
        out.owner_ = state_;
        return out;
    }
    device_list devices() const
    {
        return or_throw(&adapter::devices, "ZymWlanCreateDiscoveredDeviceList");
    }

    /** The IEs the adapter holds for a peer; with a device list that holds
     * the peer, its record blocks come first and the list is kept alive. */
    ie_list ies(const address &peer, std::error_code &ec, const ie_filters &filters = {},
                const device_list &devices = {}) const
    {
        ZymWlanIeListParams params{};
        params.size = sizeof params;
        params.filters = filters.data();
        params.filterCount = filters.size();
        params.peerAddress = peer.data();
        params.deviceList = devices.native_handle();
        ZymWlanIeInfoList *list = nullptr;
        ie_list out;
        if (!detail::check(ZymWlanCreateIeInfoList(native_handle(), &params, &list), ec))
            return out;
        out.owner_ = state_;
        out.devices_ = devices.list_;
        out.list_ = std::shared_ptr<ZymWlanIeInfoList>(
            list, [](ZymWlanIeInfoList *l) { ZymWlanDestroyIeInfoList(l); });
        return out;
    }
    ie_list ies(const address &peer, const ie_filters &filters = {},
                const device_list &devices = {}) const
    {
        std::error_code ec;
        ie_list out = ies(peer, ec, filters, devices);
        detail::throw_if(ec, "ZymWlanCreateIeInfoList");
        return out;
    }

    /** A device's facts: its record blocks and every vendor IE the adapter
     * holds for it.  A peer without IEs has the facts of its blocks. */
    peer_facts facts(const device &peer, std::error_code &ec) const
    {
        if (!peer.raw)
            return peer.facts(ec);
        auto sources = std::make_unique<detail::peer_sources>();
        if (!detail::check(detail::gather_peer_sources(native_handle(), *peer.raw, *sources), ec))
            return {};
        return read_peer_facts(sources->items.data(), sources->count, ec);
    }
    peer_facts facts(const device &peer) const
    {
        std::error_code ec;
        peer_facts out = facts(peer, ec);
        detail::throw_if(ec, "ZymWlanCreateIeInfoList");
        return out;
    }

    /** A connected peer's signal strength as the driver reports it. */
    int32_t rssi(const address &peer, std::error_code &ec) const
    {
        int32_t value = 0;
        detail::check(ZymWlanGetRssi(native_handle(), peer.data(), &value), ec);
        return value;
    }
    int32_t rssi(const address &peer) const
    {
        std::error_code ec;
        int32_t value = rssi(peer, ec);
        detail::throw_if(ec, "ZymWlanGetRssi");
        return value;
    }

    /** Starts a discovery; `callback` (void(const discovery_completion &))
     * is called once when it ends (\ref cpp_threads). */
    void discover(discovery_callback callback, std::error_code &ec,
                  const discover_options &options = {}) const
    {
        if (!state_ || !callback) {
            detail::check(ZymWlanNullArgument, ec);
            return;
        }
        auto shared = std::make_shared<discovery_callback>(std::move(callback));
        detail::check(state_->discover(std::move(shared),
                                       options.peer ? options.peer->data() : nullptr,
                                       options.value),
                      ec);
    }
    void discover(discovery_callback callback, const discover_options &options = {}) const
    {
        std::error_code ec;
        discover(std::move(callback), ec, options);
        detail::throw_if(ec, "ZymWlanDiscoverDevices");
    }

    /** Asks the driver to cancel the pending discovery; its callback still follows. */
    void cancel_discovery(std::error_code &ec) const
    {
        detail::check(ZymWlanDiscoverDevicesCancel(native_handle()), ec);
    }
    void cancel_discovery() const
    {
        std::error_code ec;
        cancel_discovery(ec);
        detail::throw_if(ec, "ZymWlanDiscoverDevicesCancel");
    }

    /** Sets the received-frame callback (void(const frame_info &)), or
     * clears it with nullptr.  Once it returns, the next frame sees the new
     * one; it may be called from a callback.  Capture the adapter in its own
     * callback by reference: a copy would keep it open. */
    void on_frame(frame_callback callback, std::error_code &ec) const
    {
        if (!state_) {
            detail::check(ZymWlanNullArgument, ec);
            return;
        }
        std::shared_ptr<frame_callback> shared;
        if (callback)
            shared = std::make_shared<frame_callback>(std::move(callback));
        detail::check(state_->set_frame(std::move(shared)), ec);
    }
    void on_frame(frame_callback callback) const
    {
        std::error_code ec;
        on_frame(std::move(callback), ec);
        detail::throw_if(ec, "RegisterForFrameRxNotifications");
    }

  private:
    friend class peer_watcher;

    void open(std::string_view guid, std::error_code &ec)
    {
        ZymWlanChar16 text[64];
        if (guid.size() >= sizeof text / sizeof text[0]) {
            detail::check(ZymWlanInvalidParameter, ec);
            return;
        }
        for (size_t i = 0; i < guid.size(); i++)
            text[i] = static_cast<ZymWlanChar16>(static_cast<unsigned char>(guid[i]));
        text[guid.size()] = 0;
        library users(ec);
        if (ec)
            return;
        auto state = std::make_shared<detail::adapter_state>(std::move(users));
        std::lock_guard<std::mutex> lock(detail::library_users().mutex);
        ZymWlanHandle *handle = nullptr;
        if (!detail::check(ZymWlanOpen(text, &handle), ec))
            return; /* the state closes no handle; its library user goes */
        state->handle = handle;
        state_ = std::move(state);
    }

    template <class T>
    T or_throw(T (adapter::*function)(std::error_code &) const, const char *what) const
    {
        std::error_code ec;
        T out = (this->*function)(ec);
        detail::throw_if(ec, what);
        return out;
    }

    std::shared_ptr<detail::adapter_state> state_;
};

/* ---- Peer watcher ------------------------------------------------------- */

/** What a watcher reports: watch_event::kind. */
enum class watch_event_kind {
    added,                 /**< A peer first seen (or seen again after it was removed). */
    updated,               /**< Its facts or signal changed: watch_event::changes. */
    removed,               /**< Unseen for watch_options::expiry. */
    enumeration_completed, /**< The first round has been reported. */
    discovery_failed, /**< A start or a device list failed: retried after watch_event::retry_in. */
    stopped           /**< The last event: watch_event::reason. */
};

/** Why a watcher stopped. */
enum class stop_reason {
    requested, /**< stop() or the watcher's end. */
    failed     /**< The discovery cannot start on this adapter: watch_event::error. */
};

/** Bits of watch_event::changes. */
namespace peer_change {
inline constexpr uint32_t name = 0x01;           /**< The device name. */
inline constexpr uint32_t device_types = 0x02;   /**< Primary or secondary device types. */
inline constexpr uint32_t config_methods = 0x04; /**< The config methods. */
inline constexpr uint32_t capabilities = 0x08;   /**< Device or group capability. */
inline constexpr uint32_t group = 0x10;          /**< Group owner address, SSID or clients. */
inline constexpr uint32_t other_facts = 0x20;    /**< Any other fact of peer_facts::raw. */
inline constexpr uint32_t signal = 0x40; /**< The signal strength (watch_options::read_signal). */
}  // namespace peer_change

/** A peer as the watcher knows it. */
struct watched_peer {
    address device_address{};
    peer_facts facts;
    fact<int32_t> signal; /**< Complete when read (watch_options::read_signal) and answered. */
    std::chrono::steady_clock::time_point first_seen;
    std::chrono::steady_clock::time_point last_seen;
};

/** One event; `peer` is valid only during the call. */
struct watch_event {
    watch_event_kind kind = watch_event_kind::added;
    const watched_peer *peer = nullptr; /**< added, updated, removed. */
    uint32_t changes = 0;               /**< updated: `peer_change` bits. */
    std::error_code error;              /**< discovery_failed; stopped by failure. */
    uint32_t last_error = 0;            /**< The Windows last-error value it left. */
    const char *call = nullptr;         /**< discovery_failed: the function that failed. */
    std::chrono::milliseconds retry_in{
        0}; /**< discovery_failed: the delay before the next start. */
    stop_reason reason = stop_reason::requested; /**< stopped. */
};

/** Options of a peer_watcher. */
struct watch_options {
    /** A peer unseen for this long is removed (measured on `clock`); 0: at the first
     * round that does not see it. */
    std::chrono::milliseconds expiry{60000};
    /** The delay after a failure (at least 1 ms); doubled after each further one up to
     * `max_retry`. */
    std::chrono::milliseconds first_retry{1000};
    std::chrono::milliseconds max_retry{30000};
    /** Reads each peer's signal strength every round (one driver request per peer). */
    bool read_signal = false;
    /** Sent to the driver with each discovery. */
    uint32_t discover_value = 0;
    /** The time of the rounds; steady_clock::now when empty. */
    std::function<std::chrono::steady_clock::time_point()> clock;
};

/** Event handler of a peer_watcher. */
using watch_handler = std::function<void(const watch_event &)>;

namespace detail {

/* What a watcher's discovery completion and stop() tell its thread. */
struct watch_signal {
    std::mutex mutex;
    std::condition_variable wake;
    bool completed = false;
    bool stopping = false;
    bool quiet = false; /* stopped from inside a handler: no event follows */
};

/* Checks bytes against a stored copy piece by piece, without allocating. */
class signature_check {
  public:
    explicit signature_check(const std::vector<uint8_t> &stored) noexcept : stored_(stored) {}
    void add(const void *data, size_t size) noexcept
    {
        if (same_ && size <= stored_.size() - position_ &&
            (size == 0 || std::memcmp(stored_.data() + position_, data, size) == 0))
            position_ += size;
        else
            same_ = false;
    }
    bool matches() const noexcept
    {
        return same_ && position_ == stored_.size();
    }

  private:
    const std::vector<uint8_t> &stored_;
    size_t position_ = 0;
    bool same_ = true;
};

/* Each source as its kind, element id, length and bytes. */
template <class Sink>
void sign_sources(const ZymDecodeSource *sources, uint32_t count, Sink &&sink)
{
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t head[3] = {sources[i].kind, sources[i].elementId, sources[i].length};
        sink(head, sizeof head);
        sink(sources[i].data, sources[i].length);
    }
}

inline bool region_differs(const ZymDecodePeerFacts &a, const ZymDecodePeerFacts &b, size_t from,
                           size_t to) noexcept
{
    const char *pa = reinterpret_cast<const char *>(&a);
    const char *pb = reinterpret_cast<const char *>(&b);
    return std::memcmp(pa + from, pb + from, to - from) != 0;
}

/* The peer_change bits of what differs between two readings of a peer. */
inline uint32_t fact_changes(const ZymDecodePeerFacts &a, const ZymDecodePeerFacts &b) noexcept
{
    using F = ZymDecodePeerFacts;
    struct region {
        size_t from, to;
        uint32_t bit;
    };
    static const region regions[] = {
        {offsetof(F, deviceAddress), offsetof(F, deviceName), peer_change::other_facts},
        {offsetof(F, deviceName), offsetof(F, configMethods), peer_change::name},
        {offsetof(F, configMethods), offsetof(F, primaryTypeState), peer_change::config_methods},
        {offsetof(F, primaryTypeState), offsetof(F, deviceCapability), peer_change::device_types},
        {offsetof(F, deviceCapability), offsetof(F, intent), peer_change::capabilities},
        {offsetof(F, intent), offsetof(F, groupOwnerAddress), peer_change::other_facts},
        {offsetof(F, groupOwnerAddress), offsetof(F, listenChannel), peer_change::group},
        {offsetof(F, listenChannel), sizeof(F), peer_change::other_facts},
    };
    uint32_t bits = 0;
    for (const region &r : regions) {
        if (region_differs(a, b, r.from, r.to))
            bits |= r.bit;
    }
    return bits;
}

/* A watcher's thread and everything it owns. */
class watch_state {
  public:
    watch_state(std::shared_ptr<adapter_state> adapter, watch_handler handler,
                watch_options options)
        : adapter_(std::move(adapter)), handler_(std::move(handler)), options_(std::move(options)),
          signal_(std::make_shared<watch_signal>()), sources_(std::make_unique<peer_sources>())
    {
        if (!options_.clock)
            options_.clock = [] { return std::chrono::steady_clock::now(); };
        /* A failing start is never retried in a busy loop. */
        options_.first_retry = std::max(options_.first_retry, std::chrono::milliseconds(1));
        options_.max_retry = std::max(options_.max_retry, options_.first_retry);
        std::shared_ptr<watch_signal> signal = signal_;
        /* Holds the signal only: a completion after the watcher went finds it. */
        on_complete_ = std::make_shared<discovery_callback>([signal](const discovery_completion &) {
            std::lock_guard<std::mutex> lock(signal->mutex);
            signal->completed = true;
            signal->wake.notify_all();
        });
    }

    const std::shared_ptr<watch_signal> &signal() const noexcept
    {
        return signal_;
    }

    void run()
    {
        std::chrono::milliseconds delay = options_.first_retry;
        bool enumerated = false;
        while (!stopping()) {
            ZymWlanStatus started = start();
            if (started != ZymWlanSuccess) {
                if (cannot_retry(started))
                    return finish(stop_reason::failed, started);
                if (!retry_later(started, "ZymWlanDiscoverDevices", delay))
                    break;
                continue;
            }
            if (!wait_for_completion())
                break;
            ZymWlanStatus read = read_round();
            if (read != ZymWlanSuccess) {
                if (!retry_later(read, "ZymWlanCreateDiscoveredDeviceList", delay))
                    break;
                continue;
            }
            if (!enumerated) {
                enumerated = true;
                watch_event event;
                event.kind = watch_event_kind::enumeration_completed;
                emit(event);
            }
            delay = options_.first_retry;
        }
        finish(stop_reason::requested, ZymWlanSuccess);
    }

    /* Reads the driver's device list and each peer's IEs and reports what
     * changed: the round after a completion (public for the benchmark).
     * Once stopped it goes no further than the peer it is at. */
    ZymWlanStatus read_round()
    {
        ZymWlanDiscoveredDeviceList *list = nullptr;
        ZymWlanStatus status = ZymWlanCreateDiscoveredDeviceList(adapter_->handle, 0, &list);
        if (status != ZymWlanSuccess && status != ZymWlanInvalidState)
            return status; /* InvalidState: the driver has no results */
        std::chrono::steady_clock::time_point now = options_.clock();
        round_++;
        ZymWlanDiscoveredDevice device{};
        device.size = sizeof device;
        for (uint32_t i = 0; list && !stopping() &&
                             ZymWlanDiscoveredDeviceListEnum(list, &device, i) == ZymWlanSuccess;
             i++)
            see(device, now);
        sources_->ies.reset();
        if (list)
            ZymWlanDestroyDiscoveredDeviceList(list);
        expire(now);
        return ZymWlanSuccess;
    }

  private:
    struct record {
        watched_peer peer;
        std::vector<uint8_t> signature;
        uint64_t seen_round = 0; /* the last round whose list held it */
    };

    bool stopping()
    {
        std::lock_guard<std::mutex> lock(signal_->mutex);
        return signal_->stopping;
    }

    ZymWlanStatus start()
    {
        {
            std::lock_guard<std::mutex> lock(signal_->mutex);
            signal_->completed = false;
        }
        return adapter_->discover(on_complete_, nullptr, options_.discover_value);
    }

    static bool cannot_retry(ZymWlanStatus status) noexcept
    {
        return status == ZymWlanNullArgument || status == ZymWlanInvalidParameter ||
               status == ZymWlanNotSupported || status == ZymWlanNotInitialized;
    }

    /* False when stopped; a pending discovery is cancelled then. */
    bool wait_for_completion()
    {
        std::unique_lock<std::mutex> lock(signal_->mutex);
        signal_->wake.wait(lock, [this] { return signal_->completed || signal_->stopping; });
        if (signal_->completed)
            return true;
        lock.unlock();
        ZymWlanDiscoverDevicesCancel(adapter_->handle);
        return false;
    }

    /* Reports the failure, expires peers and waits; false when stopped. */
    bool retry_later(ZymWlanStatus status, const char *call, std::chrono::milliseconds &delay)
    {
        watch_event event;
        event.kind = watch_event_kind::discovery_failed;
        check(status, event.error);
        event.last_error = last_error();
        event.call = call;
        event.retry_in = delay;
        emit(event);
        round_++; /* a round that saw nobody */
        expire(options_.clock());
        std::unique_lock<std::mutex> lock(signal_->mutex);
        bool stopped = signal_->wake.wait_for(lock, delay, [this] { return signal_->stopping; });
        delay = std::min(delay * 2, options_.max_retry);
        return !stopped;
    }

    record *find(const uint8_t *address) noexcept
    {
        for (record &r : peers_) {
            if (std::memcmp(r.peer.device_address.data(), address, 6) == 0)
                return &r;
        }
        return nullptr;
    }

    void see(const ZymWlanDiscoveredDevice &device, std::chrono::steady_clock::time_point now)
    {
        record *known = find(device.deviceAddress);
        ZymWlanStatus gathered = gather_peer_sources(adapter_->handle, device, *sources_);
        if (known && gathered != ZymWlanSuccess) {
            known->peer.last_seen = now; /* its IEs unread: keep what it said */
            known->seen_round = round_;
            return;
        }
        uint32_t changes = 0;
        if (!known) {
            peers_.emplace_back();
            known = &peers_.back();
            known->peer.device_address = make_address(device.deviceAddress);
            known->peer.first_seen = now;
            changes = update_facts(*known, true);
        } else {
            changes = update_facts(*known, false);
        }
        known->peer.last_seen = now;
        known->seen_round = round_;
        if (options_.read_signal)
            changes |= update_signal(known->peer);
        watch_event event;
        event.kind = changes & added_bit ? watch_event_kind::added : watch_event_kind::updated;
        event.peer = &known->peer;
        event.changes = changes & ~added_bit;
        if (changes)
            emit(event);
    }

    static constexpr uint32_t added_bit = 0x80000000u;

    /* The peer_change bits (added_bit for a new peer); nothing is
     * allocated when its sources are as before. */
    uint32_t update_facts(record &known, bool added)
    {
        signature_check check(known.signature);
        sign_sources(sources_->items.data(), sources_->count,
                     [&check](const void *data, size_t size) { check.add(data, size); });
        if (!added && check.matches())
            return 0;
        known.signature.clear();
        sign_sources(sources_->items.data(), sources_->count,
                     [&known](const void *data, size_t size) {
                         const uint8_t *p = static_cast<const uint8_t *>(data);
                         known.signature.insert(known.signature.end(), p, p + size);
                     });
        std::error_code ec;
        peer_facts facts = read_peer_facts(sources_->items.data(), sources_->count, ec);
        uint32_t changes = added ? added_bit : fact_changes(known.peer.facts.raw, facts.raw);
        known.peer.facts = std::move(facts);
        return changes;
    }

    uint32_t update_signal(watched_peer &peer)
    {
        fact<int32_t> signal;
        int32_t rssi = 0;
        if (ZymWlanGetRssi(adapter_->handle, peer.device_address.data(), &rssi) == ZymWlanSuccess)
            signal = {fact_state::complete, rssi};
        bool changed = signal.state != peer.signal.state || signal.value != peer.signal.value;
        peer.signal = signal;
        return changed ? peer_change::signal : 0;
    }

    void expire(std::chrono::steady_clock::time_point now)
    {
        for (size_t i = 0; i < peers_.size();) {
            if (peers_[i].seen_round == round_ ||
                now - peers_[i].peer.last_seen < options_.expiry) {
                i++;
                continue;
            }
            record gone = std::move(peers_[i]);
            peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
            watch_event event;
            event.kind = watch_event_kind::removed;
            event.peer = &gone.peer;
            emit(event);
        }
    }

    /* Delivers an event unless the watcher is stopping. */
    void emit(const watch_event &event)
    {
        if (!stopping())
            handler_(event);
    }

    void finish(stop_reason reason, ZymWlanStatus status)
    {
        {
            std::lock_guard<std::mutex> lock(signal_->mutex);
            if (signal_->quiet)
                return;
        }
        watch_event event;
        event.kind = watch_event_kind::stopped;
        event.reason = reason;
        if (check(status, event.error))
            event.error.clear();
        else
            event.last_error = last_error();
        handler_(event);
    }

    std::shared_ptr<adapter_state> adapter_;
    watch_handler handler_;
    watch_options options_;
    std::shared_ptr<watch_signal> signal_;
    std::shared_ptr<discovery_callback> on_complete_;
    std::unique_ptr<peer_sources> sources_;
    std::vector<record> peers_;
    uint64_t round_ = 0; /* rounds begun: a peer of this round is never expired */
};

}  // namespace detail

/**
 * Keeps discovering on an adapter and reports its peers as they come, change
 * and go.
 *
 * - Each round starts a discovery, waits for its completion, reads the
 *   driver's device list and each peer's IEs, and reports what changed; the
 *   next round starts at once.  A failed start or device list is reported
 *   (watch_event_kind::discovery_failed) and retried after a delay that
 *   doubles up to watch_options::max_retry.
 * - A peer is removed at the end of the first round (or failure) that finds
 *   it unseen for watch_options::expiry or longer.  A discovery that never
 *   ends holds the rounds, not the watcher: stop() cancels it and returns,
 *   and its completion, should it come, finds nothing gone.
 * - Events run on the watcher's own thread, one at a time, in order; never
 *   on the notification thread.  A handler may call the library and the
 *   adapter, and may call stop().
 * - stop() (and the destructor) returns once no handler runs and none will;
 *   the last event is `stopped`.  Called from the handler it returns at once
 *   and no event, and no request of the round, follows the current one.  Do not call it from a library
 *   callback (asserted in debug builds).
 * - A peer whose facts and signal are as before costs no allocation.
 */
class peer_watcher {
  public:
    /** Starts watching.  `handler` is void(const watch_event &). */
    peer_watcher(const adapter &on, watch_handler handler, watch_options options = {})
    {
        if (!on.state_ || !handler)
            throw error(make_error_code(status::null_argument), 0, "peer_watcher");
        state_ = std::make_shared<detail::watch_state>(on.state_, std::move(handler),
                                                       std::move(options));
        std::shared_ptr<detail::watch_state> state = state_;
        thread_ = std::thread([state] { state->run(); });
    }
    peer_watcher(const peer_watcher &) = delete;
    peer_watcher &operator=(const peer_watcher &) = delete;
    ~peer_watcher()
    {
        stop();
        if (thread_.joinable())
            thread_.detach(); /* destroyed by its own handler: the thread ends by itself */
    }

    /** Stops the watcher (see the class). */
    void stop()
    {
        assert(!in_library_callback() && "peer_watcher::stop inside a library callback");
        if (!thread_.joinable())
            return;
        const std::shared_ptr<detail::watch_signal> &signal = state_->signal();
        bool inside = std::this_thread::get_id() == thread_.get_id();
        {
            std::lock_guard<std::mutex> lock(signal->mutex);
            signal->stopping = true;
            signal->quiet = signal->quiet || inside;
            signal->wake.notify_all();
        }
        if (!inside)
            thread_.join();
    }

  private:
    std::shared_ptr<detail::watch_state> state_;
    std::thread thread_;
};

}  // namespace zymwlan

#endif /* ZYMWLAN_HPP */

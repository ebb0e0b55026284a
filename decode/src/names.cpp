#include "names.h"

namespace zymdecode {

namespace {

// The position is the bit number: 0x0188 has bits 3, 7 and 8, which are display, push button and
// keypad. The two nulls keep bits 13 and 14 in place.
const char *const kConfigMethodNames[] = {"usba",
                                          "ethernet",
                                          "label",
                                          "display",
                                          "external nfc token",
                                          "integrated nfc token",
                                          "nfc interface",
                                          "push button",
                                          "keypad",
                                          "virtual push button",
                                          "physical push button",
                                          nullptr,
                                          nullptr,
                                          "virtual display",
                                          "physical display"};
const char *const kDeviceCapabilityNames[] = {"service discovery",    "client discoverability",
                                              "concurrent operation", "infrastructure managed",
                                              "device limit",         "invitation procedure"};
const char *const kGroupCapabilityNames[] = {
    "group owner",      "persistent group",     "group limit",     "intra-bss distribution",
    "cross connection", "persistent reconnect", "group formation", "ip address allocation"};

}  // namespace

// Must be given the array itself: sizeof on a pointer would give a wrong count without an error.
#define ZYM_TABLE(table)                    \
    {                                       \
        table, sizeof table / sizeof *table \
    }
// These constants are visible to other files only because names.h declares them extern; a const at
// namespace scope is otherwise local to its file. The name arrays stay local and are reached
// through the tables.
const BitTable kConfigMethodBits = ZYM_TABLE(kConfigMethodNames);
const BitTable kDeviceCapabilityBits = ZYM_TABLE(kDeviceCapabilityNames);
const BitTable kGroupCapabilityBits = ZYM_TABLE(kGroupCapabilityNames);
#undef ZYM_TABLE

std::string ConfigMethods(uint16_t methods)
{
    return Bits(methods, 4, kConfigMethodBits.names, kConfigMethodBits.count);
}

std::string DeviceCapability(uint8_t bits)
{
    return Bits(bits, 2, kDeviceCapabilityBits.names, kDeviceCapabilityBits.count);
}

std::string GroupCapability(uint8_t bits)
{
    return Bits(bits, 2, kGroupCapabilityBits.names, kGroupCapabilityBits.count);
}

namespace {

// One device category with its subcategory names. An entry of sub may be null where a number has
// no name, so a valid index does not guarantee a string.
struct Category {
    const char *name;
    const char *const *sub;  // indexed by subcategory - 1
    size_t count;
};

const char *const kComputer[] = {
    "pc",       "server",   "media center",           "ultra-mobile pc",
    "notebook", "desktop",  "mobile internet device", "netbook",
    "tablet",   "ultrabook"};
const char *const kInput[] = {"keyboard",          "mouse",  "joystick",    "trackball",
                              "gaming controller", "remote", "touchscreen", "biometric reader",
                              "barcode reader"};
const char *const kPrinter[] = {"printer or print server", "scanner", "fax", "copier",
                                "all-in-one"};
const char *const kCamera[] = {"digital still camera", "video camera", "web camera",
                               "security camera"};
const char *const kStorage[] = {"nas"};
const char *const kNetwork[] = {"ap", "router", "switch", "gateway", "bridge"};
const char *const kDisplay[] = {"television", "electronic picture frame", "projector", "monitor"};
const char *const kMultimedia[] = {"dar",         "pvr",          "mcx",
                                   "set-top box", "media server", "portable video player"};
// The leading nulls keep the numbering: subcategory 4 is index 3, "game console".
const char *const kGaming[] = {nullptr, nullptr, nullptr, "game console", "portable gaming device"};
const char *const kTelephone[] = {nullptr, "phone single mode", "phone dual mode",
                                  "smartphone single mode", "smartphone dual mode"};
const char *const kAudio[] = {
    "audio tuner/receiver", "speakers",   "portable music player", "headset",
    "headphones",           "microphone", "home theater system"};
const char *const kDocking[] = {"computer docking station", "media kiosk"};

#define ZYM_CATEGORY(name, table)                 \
    {                                             \
        name, table, sizeof table / sizeof *table \
    }
// Ordered by category number, from 1 for Computer to 12 for Docking Devices. NameDeviceType
// indexes it with category - 1 and has the 12 written into its range test, so both must change
// together.
const Category kCategories[] = {
    ZYM_CATEGORY("Computer", kComputer),
    ZYM_CATEGORY("Input Device", kInput),
    ZYM_CATEGORY("Printers/Scanners/Faxes/Copiers", kPrinter),
    ZYM_CATEGORY("Camera", kCamera),
    ZYM_CATEGORY("Storage", kStorage),
    ZYM_CATEGORY("Network Infrastructure", kNetwork),
    ZYM_CATEGORY("Displays", kDisplay),
    ZYM_CATEGORY("Multimedia Devices", kMultimedia),
    ZYM_CATEGORY("Gaming Devices", kGaming),
    ZYM_CATEGORY("Telephone", kTelephone),
    ZYM_CATEGORY("Audio Devices", kAudio),
    ZYM_CATEGORY("Docking Devices", kDocking),
};
#undef ZYM_CATEGORY

}  // namespace

// Looks the names up without copying: the pointers lead to constant strings that the caller must
// not free. An OUI other than 0x0050f204 gives two nulls, since the numbers have these meanings
// only under that one.
DeviceTypeNames NameDeviceType(uint16_t category, uint32_t oui, uint16_t sub)
{
    DeviceTypeNames names = {nullptr, nullptr};
    if (oui != 0x0050f204)
        return names;
    // 255 lies outside the table. It gets its name here, then leaves through the range test below
    // with no subcategory.
    if (category == 255)
        names.category = "Others";
    if (category < 1 || category > 12)
        return names;
    const Category &cat = kCategories[category - 1];
    names.category = cat.name;
    // Subcategories count from 1. With 0 or a number past the table the category is still named
    // and sub stays null.
    if (sub >= 1 && sub <= cat.count)
        names.sub = cat.sub[sub - 1];
    return names;
}

std::string DeviceType(const Span &s, size_t at)
{
    if (!TextsWanted())
        return {};
    uint16_t category = s.Be16(at), sub = s.Be16(at + 6);
    std::string text = Dec(category) + '-';
    for (char c : HexBytes(s.Sub(at + 2, 4)))
        text += char(c >= 'a' ? c - 'a' + 'A' : c);
    text += '-';
    text += Dec(sub);
    DeviceTypeNames names = NameDeviceType(category, s.Be32(at + 2), sub);
    if (!names.category)
        return text;
    text += " (";
    text += names.category;
    if (names.sub) {
        text += ": ";
        text += names.sub;
    }
    text += ')';
    return text;
}

}  // namespace zymdecode

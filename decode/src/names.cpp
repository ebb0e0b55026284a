#include "names.h"

namespace zymdecode {

std::string ConfigMethods(uint16_t methods) {
    static const char *const bits[] = {
        "usba", "ethernet", "label", "display", "external nfc token", "integrated nfc token",
        "nfc interface", "push button", "keypad", "virtual push button", "physical push button",
        nullptr, nullptr, "virtual display", "physical display"};
    return Bits(methods, 4, bits);
}

std::string DeviceCapability(uint8_t bits) {
    static const char *const names[] = {
        "service discovery", "client discoverability", "concurrent operation",
        "infrastructure managed", "device limit", "invitation procedure"};
    return Bits(bits, 2, names);
}

std::string GroupCapability(uint8_t bits) {
    static const char *const names[] = {
        "group owner", "persistent group", "group limit", "intra-bss distribution",
        "cross connection", "persistent reconnect", "group formation", "ip address allocation"};
    return Bits(bits, 2, names);
}

namespace {

struct Category {
    const char *name;
    const char *const *sub;  // indexed by subcategory - 1
    size_t count;
};

const char *const kComputer[] = {"pc", "server", "media center", "ultra-mobile pc", "notebook",
                                 "desktop", "mobile internet device", "netbook", "tablet",
                                 "ultrabook"};
const char *const kInput[] = {"keyboard", "mouse", "joystick", "trackball", "gaming controller",
                              "remote", "touchscreen", "biometric reader", "barcode reader"};
const char *const kPrinter[] = {"printer or print server", "scanner", "fax", "copier",
                                "all-in-one"};
const char *const kCamera[] = {"digital still camera", "video camera", "web camera",
                               "security camera"};
const char *const kStorage[] = {"nas"};
const char *const kNetwork[] = {"ap", "router", "switch", "gateway", "bridge"};
const char *const kDisplay[] = {"television", "electronic picture frame", "projector", "monitor"};
const char *const kMultimedia[] = {"dar", "pvr", "mcx", "set-top box", "media server",
                                   "portable video player"};
const char *const kGaming[] = {nullptr, nullptr, nullptr, "game console", "portable gaming device"};
const char *const kTelephone[] = {nullptr, "phone single mode", "phone dual mode",
                                  "smartphone single mode", "smartphone dual mode"};
const char *const kAudio[] = {"audio tuner/receiver", "speakers", "portable music player",
                              "headset", "headphones", "microphone", "home theater system"};
const char *const kDocking[] = {"computer docking station", "media kiosk"};

#define ZYM_CATEGORY(name, table) {name, table, sizeof table / sizeof *table}
const Category kCategories[] = {
    ZYM_CATEGORY("Computer", kComputer),     ZYM_CATEGORY("Input Device", kInput),
    ZYM_CATEGORY("Printers/Scanners/Faxes/Copiers", kPrinter),       ZYM_CATEGORY("Camera", kCamera),
    ZYM_CATEGORY("Storage", kStorage),       ZYM_CATEGORY("Network Infrastructure", kNetwork),
    ZYM_CATEGORY("Displays", kDisplay),       ZYM_CATEGORY("Multimedia Devices", kMultimedia),
    ZYM_CATEGORY("Gaming Devices", kGaming),         ZYM_CATEGORY("Telephone", kTelephone),
    ZYM_CATEGORY("Audio Devices", kAudio),           ZYM_CATEGORY("Docking Devices", kDocking),
};
#undef ZYM_CATEGORY

}  // namespace

std::string DeviceType(const Span &s, size_t at) {
    uint16_t category = s.Be16(at), sub = s.Be16(at + 6);
    std::string oui;
    for (size_t i = 0; i < 4; i++) oui += HexBytes(s.Sub(at + 2 + i, 1));
    for (char &c : oui) c = char(c >= 'a' ? c - 'a' + 'A' : c);
    std::string text = Dec(category) + "-" + oui + "-" + Dec(sub);
    bool wfa = s.Be32(at + 2) == 0x0050f204;
    const Category *cat = wfa && category >= 1 && category <= 12 ? &kCategories[category - 1] : nullptr;
    if (wfa && category == 255) return text + " (Others)";
    if (!cat) return text;
    const char *subName = sub >= 1 && sub <= cat->count ? cat->sub[sub - 1] : nullptr;
    return text + " (" + cat->name + (subName ? std::string(": ") + subName : "") + ")";
}

}  // namespace zymdecode

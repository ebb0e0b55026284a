/* zymwlan vendor-ie: add or remove a vendor IE that the adapter places in
 * its own frames, and list those that this run set.  The driver cannot be
 * asked which IEs it holds, so the tool knows only what it set itself. */
#include <cstdio>
#include <algorithm>
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

// Turns text options into one ZymWlanVendorIe, passes it to the driver and keeps a list of the
// changes that succeeded. RunVendorIe parses and checks everything before it opens a session, so a
// bad option never reaches the adapter. Remember updates g_setIes only after the driver reports
// success. That list lives in process memory, so 'list' can show something only when it shares a
// session with earlier commands.
const uint32_t kNoClass = 0xFFFFFFFFu; /* --class not given */

// Raw option text, parsed only when the command runs, because what --frames may say depends on
// --class. `data` may stay empty: an IE of just an OUI is accepted.
struct VendorIeOptions {
    std::string action;
    uint32_t ieClass = kNoClass;
    std::string frames;
    std::string oui;
    std::string data;
};

/* The tool's names for the frame bits of class 1. */
struct FrameName {
    const char *name;
    uint32_t flag;
};
// The five flags together make 0x37, the class 1 mask in AllowedFrames. A name added here needs
// its bit there too, or Problem refuses it when used alone.
const FrameName kFrameNames[] = {
    {"beacon", 0x01},        {"probe-response", 0x02}, {"assoc-response", 0x04},
    {"probe-request", 0x10}, {"assoc-request", 0x20},
};

// Names count only for class 1; with another class a known name returns false even though `flag`
// was written. A number is taken for any class and with any bits, and Problem judges it later.
bool ParseFlag(const std::string &item, uint32_t ieClass, uint32_t &flag)
{
    for (const FrameName &f : kFrameNames) {
        if (item == f.name) {
            flag = f.flag;
            return ieClass == 1;
        }
    }
    return ParseNumber(item, flag);
}

// Combines the items with OR, so order and repeats do not matter: "beacon,0x10" gives 0x01 | 0x10
// = 0x11. On false, `bad` names the item at fault and `flags` holds only the part before it.
bool ParseFrames(const std::string &list, uint32_t ieClass, uint32_t &flags, std::string &bad)
{
    flags = 0;
    size_t start = 0;
    // The <= lets a trailing comma produce one last empty item, which goes to ParseFlag instead of
    // being dropped unnoticed.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start);
        uint32_t flag;
        if (!ParseFlag(item, ieClass, flag)) {
            bad = item;
            return false;
        }
        flags |= flag;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

bool ParseOui(const std::string &text, uint8_t out[3])
{
    std::vector<uint8_t> bytes;
    // The length is tested first, which keeps the indexes 2 and 5 in range. Both separators must
    // be the same, so 00:90-4c is refused.
    if (text.size() != 8 || (text[2] != ':' && text[2] != '-') || text[5] != text[2])
        return false;
    // Skips the separators: "00:90:4c" becomes "00904c", whose three bytes are just what `out`
    // holds.
    if (!ParseHex(text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2), bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
}

/* Frame flags that each class allows (class 0 and 3 on allow none). */
uint32_t AllowedFrames(uint32_t ieClass)
{
    // 0x37 is the class 1 names combined, which leaves out 0x08; 0x1FF is the lowest nine bits.
    return ieClass == 1 ? 0x37u : ieClass == 2 ? 0x1FFu : 0;
}

std::string Hex32(uint32_t value)
{
    // The longest text is "0x", eight digits and the ending zero, 11 bytes in all.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

/* What the library would refuse, as the option at fault says it; "" when
 * the IE is one the library takes. */
std::string Problem(const VendorIeOptions &o, uint32_t flags, size_t dataLength)
{
    // The class comes first because the frame check and its message depend on a mask that exists
    // only for classes 1 and 2.
    if (o.ieClass != 1 && o.ieClass != 2)
        return "--class: must be 1 or 2, not " + std::to_string(o.ieClass);
    // One allowed bit is enough. For class 1, 0x08 & 0x37 is 0 and is refused, while 0x09 passes
    // because of 0x01; RunVendorIe then warns about the extra bit.
    if ((flags & AllowedFrames(o.ieClass)) == 0)
        return "--frames: frame flags " + Hex32(flags) + " name no frame of class " +
               std::to_string(o.ieClass) + ", which takes " + Hex32(AllowedFrames(o.ieClass)) +
               " (class 1: beacon 0x1, probe-response 0x2, assoc-response 0x4, probe-request "
               "0x10, assoc-request 0x20)";
    // Counts only the bytes after the OUI.
    if (dataLength > ZYMWLAN_VENDOR_IE_MAX_DATA)
        return "--data: " + std::to_string(dataLength) + " bytes; at most " +
               std::to_string(ZYMWLAN_VENDOR_IE_MAX_DATA) + " fit in one IE";
    return "";
}

/* One IE as this run set it, on the interface it was set on. */
struct SetIe {
    std::string interfaceGuid;
    uint32_t ieClass;
    // As given, including bits that the driver ignores; only the comparison masks them.
    uint32_t frameFlags;
    std::string oui;
    std::string data; /* hex */
    // Decides which entry a 'del' matches. For class 1, flags 0x09 and 0x01 are equal, since both
    // leave 0x01 under the mask. One mask serves both sides because the classes must be equal as
    // well.
    bool operator==(const SetIe &o) const
    {
        /* the driver keeps only the class's own frame bits */
        uint32_t allowed = AllowedFrames(ieClass);
        return interfaceGuid == o.interfaceGuid && ieClass == o.ieClass &&
               (frameFlags & allowed) == (o.frameFlags & allowed) && oui == o.oui && data == o.data;
    }
};

/* The IEs that this run added and has not removed, oldest first. */
std::vector<SetIe> g_setIes;

/* Records the change; false when a removed IE was not one this run added. */
bool Remember(bool add, const SetIe &ie)
{
    // Adding an IE that is already listed leaves the list as it is, so a single 'del' takes it off
    // again.
    auto found = std::find(g_setIes.begin(), g_setIes.end(), ie);
    if (add && found == g_setIes.end())
        g_setIes.push_back(ie);
    // Handles every case but the removal of a listed IE, so `found` points at a real entry when
    // erase is reached.
    if (add || found == g_setIes.end())
        return add;
    g_setIes.erase(found);
    return true;
}

std::string IeText(const SetIe &ie)
{
    // Counts two hex digits for each data byte.
    return "class " + std::to_string(ie.ieClass) + ", frames " + Hex32(ie.frameFlags) + ", OUI " +
           ie.oui + ", " + std::to_string(ie.data.size() / 2) + " data bytes";
}

// Gives the members without braces, so that RunList can wrap each IE as an object of its own and
// RunVendorIe can put them after "action".
std::string IeJson(const SetIe &ie)
{
    return "\"class\": " + std::to_string(ie.ieClass) +
           ", \"frameFlags\": " + std::to_string(ie.frameFlags) +
           ", \"oui\": " + JsonString(ie.oui) + ", \"data\": " + JsonString(ie.data);
}

// Reads only the tool's own list and opens no session. Entries set on another interface stay in
// the list but are not shown.
int RunList(const Options &options)
{
    std::string guid = OpenInterfaceGuid();
    std::vector<SetIe> ies;
    for (const SetIe &ie : g_setIes)
        if (ie.interfaceGuid == guid)
            ies.push_back(ie);
    if (options.json) {
        std::cout << "{\"setByThisRun\": [";
        for (size_t i = 0; i < ies.size(); i++)
            std::cout << (i ? ", {" : "{") << IeJson(ies[i]) << "}";
        std::cout << "]}\n";
        return kExitOk;
    }
    std::cout << (ies.empty() ? "no vendor IE set by this run" : "vendor IEs set by this run:")
              << "\n";
    for (const SetIe &ie : ies)
        std::cout << "  " << IeText(ie) << "\n";
    std::cout << "(the driver does not list its IEs: any set by other programs or earlier runs "
                 "are not shown)\n";
    return kExitOk;
}

int RunVendorIe(const Options &options, const VendorIeOptions &o)
{
    // Handled first, because 'list' needs none of the options required below.
    if (o.action == "list")
        return RunList(options);
    if (o.ieClass == kNoClass || o.frames.empty() || o.oui.empty())
        return ReportError("vendor-ie " + o.action + " needs --class, --frames and --oui",
                           kExitUsage);
    uint32_t flags = 0;
    std::string bad;
    // Needs the class already, since it decides whether names are allowed.
    if (!ParseFrames(o.frames, o.ieClass, flags, bad))
        return ReportError("--frames: '" + bad + "' is not a frame of class " +
                               std::to_string(o.ieClass) +
                               "; expected names of class 1 (beacon, probe-response, "
                               "assoc-response, probe-request, assoc-request) or numbers such "
                               "as 0x3",
                           kExitUsage);
    ZymWlanVendorIe ie = {};
    ie.ieClass = o.ieClass;
    ie.frameFlags = flags;
    if (!ParseOui(o.oui, ie.oui))
        return ReportError("--oui: must be three bytes such as 00:90:4c or 00-90-4c, not '" +
                               o.oui + "'",
                           kExitUsage);
    std::vector<uint8_t> data;
    if (!ParseHex(o.data, data))
        return ReportError("--data: must be hex bytes such as 0a0b0c, not '" + o.data + "'",
                           kExitUsage);
    // Points into `data`, which must therefore stay alive and unchanged until the update call;
    // without data the pointer is null and the length 0.
    ie.data = data.empty() ? nullptr : data.data();
    ie.dataLength = (uint32_t)data.size();
    std::string problem = Problem(o, flags, data.size());
    if (!problem.empty())
        return ReportError(problem, kExitUsage);

    // For class 1, flags 0x41 leave 0x40 here and keep 0x01. This only warns: the IE is still sent
    // with the flags as given.
    uint32_t ignored = flags & ~AllowedFrames(o.ieClass);
    if (ignored && (flags & AllowedFrames(o.ieClass)))
        Warn("--frames: bits " + Hex32(ignored) + " are no frames of class " +
             std::to_string(o.ieClass) + "; the driver ignores them");

    Session session;
    if (int code = session.Open(options))
        return code;
    bool add = o.action == "add";
    // The first pointer and count are the IEs to remove, the second pair those to add; the unused
    // pair is null and 0.
    ZymWlanStatus status = add ? ZymWlanUpdateVndrIes(session.handle(), nullptr, 0, &ie, 1)
                               : ZymWlanUpdateVndrIes(session.handle(), &ie, 1, nullptr, 0);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanUpdateVndrIes", status);
    // Built from the parsed bytes, not the typed text, so 00-90-4c and 00:90:4c give the same
    // entry and a 'del' can match an 'add' written differently.
    SetIe set = {OpenInterfaceGuid(), o.ieClass, flags, FormatOui(ie.oui),
                 Hex(data.data(), data.size())};
    // False only for a removal that the driver accepted but this run has no record of; the output
    // then avoids saying that anything was removed.
    bool known = Remember(add, set);
    // "setByThisRun" appears only for 'del', as it would tell nothing new about an 'add'.
    if (options.json)
        std::cout << "{\"action\": " << JsonString(o.action) << ", " << IeJson(set)
                  << (add     ? ""
                      : known ? ", \"setByThisRun\": true"
                              : ", \"setByThisRun\": false")
                  << "}\n";
    else if (known)
        std::cout << (add ? "added" : "removed") << " vendor IE: " << IeText(set) << "\n";
    else
        std::cout << "asked the driver to remove vendor IE: " << IeText(set)
                  << "; this run did not add it, and the driver does not say whether it held it\n";
    return kExitOk;
}

}  // namespace

void AddVendorIeCommand(CLI::App &app, Options &options, Command &run)
{
    auto o = std::make_shared<VendorIeOptions>();
    CLI::App *cmd = app.add_subcommand(
        "vendor-ie", "Add or remove a vendor IE in the adapter's own frames, or list those set");
    // Restricts the action to three words, which RunVendorIe relies on: what is neither "list" nor
    // "add" is treated as a removal.
    cmd->add_option("ACTION", o->action, "add, del, or list (the IEs that this run set)")
        ->required()
        ->check(CLI::IsMember({"add", "del", "list"}));
    // The top of the range is one below kNoClass, so no typed value can pass for a missing option.
    // Other wrong classes get through here and are refused by Problem.
    cmd->add_option("--class", o->ieClass, "IE class, 1 or 2")
        ->transform(WholeNumber(0, 0xFFFFFFFEu));
    cmd->add_option("--frames", o->frames,
                    "Frames that carry the IE, comma-separated: beacon, probe-response,\n"
                    "assoc-response, probe-request, assoc-request (class 1), or numbers");
    cmd->add_option("--oui", o->oui, "Organisation identifier, XX:XX:XX or XX-XX-XX");
    cmd->add_option("--data", o->data, "Data after the OUI, in hex (at most 252 bytes)");
    cmd->footer("Examples:\n  zymwlan vendor-ie add --class 1 --frames beacon,probe-response --oui "
                "00:90:4c --data 0102\n"
                "  zymwlan vendor-ie del --class 2 --frames 0x1 --oui 00:90:4c\n"
                "  zymwlan vendor-ie list\n"
                "The driver cannot be asked which IEs it holds: 'list' shows those that this\n"
                "run (a session: --script or the prompt) added and did not remove.");
    // The parse only stores the command. `o` is shared so that it lives on until the command runs,
    // while `options` is held by reference and must outlive it.
    cmd->callback(
        [&options, &run, o] { run = [&options, o] { return RunVendorIe(options, *o); }; });
}

}  // namespace cli

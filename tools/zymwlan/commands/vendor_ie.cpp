/* zymwlan vendor-ie: add or remove a vendor IE that the adapter places in
 * its own frames. */
#include <cstdio>
#include <iostream>
#include <memory>

#include "commands/commands.h"
#include "session/session.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

namespace {

struct VendorIeOptions {
    std::string action;
    uint32_t ieClass = 1;
    std::string frames;
    std::string oui;
    std::string data;
};

/* The tool's names for the frame bits of class 1. */
struct FrameName {
    const char *name;
    uint32_t flag;
};
const FrameName kFrameNames[] = {
    {"beacon", 0x01},         {"probe-response", 0x02}, {"assoc-response", 0x04},
    {"probe-request", 0x10},  {"assoc-request", 0x20},
};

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

bool ParseFrames(const std::string &list, uint32_t ieClass, uint32_t &flags, std::string &bad)
{
    flags = 0;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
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
    if (text.size() != 8 || (text[2] != ':' && text[2] != '-') || text[5] != text[2])
        return false;
    if (!ParseHex(text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2), bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
}

/* Frame flags that each class allows (class 0 and 3 on allow none). */
uint32_t AllowedFrames(uint32_t ieClass)
{
    return ieClass == 1 ? 0x37u : ieClass == 2 ? 0x1FFu : 0;
}

std::string Hex32(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

/* Why the library refused the IE: the option at fault and what was sent. */
std::string Refusal(ZymWlanStatus status, const VendorIeOptions &o, uint32_t flags, size_t dataLength)
{
    switch (status) {
    case ZymWlanBadIeClass:
        return "--class: class " + std::to_string(o.ieClass) + " was sent; the classes are 1 and 2";
    case ZymWlanBadIeFrameFlags:
        return "--frames: frame flags " + Hex32(flags) + " were sent for class " +
               std::to_string(o.ieClass) + ", which takes only " +
               Hex32(AllowedFrames(o.ieClass)) + " (class 1: beacon 0x1, probe-response 0x2, "
               "assoc-response 0x4, probe-request 0x10, assoc-request 0x20)";
    case ZymWlanIeTooLong:
        return "--data: " + std::to_string(dataLength) + " bytes were sent; at most " +
               std::to_string(ZYMWLAN_VENDOR_IE_MAX_DATA) + " fit in one IE";
    default:
        return "";
    }
}

int RunVendorIe(const Options &options, const VendorIeOptions &o)
{
    uint32_t flags = 0;
    std::string bad;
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
        return ReportError("--oui: must be three bytes such as 00:90:4c, not '" + o.oui + "'",
                           kExitUsage);
    std::vector<uint8_t> data;
    if (!ParseHex(o.data, data))
        return ReportError("--data: must be hex bytes such as 0a0b0c, not '" + o.data + "'",
                           kExitUsage);
    ie.data = data.empty() ? nullptr : data.data();
    ie.dataLength = (uint32_t)data.size();

    uint32_t ignored = flags & ~AllowedFrames(o.ieClass);
    if (ignored && (flags & AllowedFrames(o.ieClass)))
        Warn("--frames: bits " + Hex32(ignored) + " are no frames of class " +
             std::to_string(o.ieClass) + "; the driver ignores them");

    Session session;
    if (int code = session.Open(options))
        return code;
    bool add = o.action == "add";
    ZymWlanStatus status = add ? ZymWlanUpdateVndrIes(session.handle(), nullptr, 0, &ie, 1)
                               : ZymWlanUpdateVndrIes(session.handle(), &ie, 1, nullptr, 0);
    if (status != ZymWlanSuccess) {
        std::string why = Refusal(status, o, flags, data.size());
        if (!why.empty())
            return ReportStatusMessage("vendor IE refused: " + why, status);
        return ReportStatus("ZymWlanUpdateVndrIes", status);
    }
    std::string oui = FormatOui(ie.oui);
    if (options.json) {
        std::cout << "{\"action\": " << JsonString(o.action) << ", \"class\": " << o.ieClass
                  << ", \"frameFlags\": " << flags << ", \"oui\": " << JsonString(oui)
                  << ", \"data\": " << JsonString(Hex(data.data(), data.size())) << "}\n";
    } else {
        std::cout << (add ? "added" : "removed") << " vendor IE: class " << o.ieClass
                  << ", frames 0x" << std::hex << flags << std::dec << ", OUI " << oui << ", "
                  << data.size() << " data bytes\n";
    }
    return kExitOk;
}

}  // namespace

void AddVendorIeCommand(CLI::App &app, Options &options, Command &run)
{
    auto o = std::make_shared<VendorIeOptions>();
    CLI::App *cmd = app.add_subcommand("vendor-ie", "Add or remove a vendor IE in the adapter's own frames");
    cmd->add_option("ACTION", o->action, "add or del")->required()->check(CLI::IsMember({"add", "del"}));
    cmd->add_option("--class", o->ieClass, "IE class, 1 or 2")
        ->required()
        ->transform(WholeNumber(0, 0xFFFFFFFFu));
    cmd->add_option("--frames", o->frames,
                    "Frames that carry the IE, comma-separated: beacon, probe-response,\n"
                    "assoc-response, probe-request, assoc-request (class 1), or numbers")
        ->required();
    cmd->add_option("--oui", o->oui, "Organisation identifier, XX:XX:XX")->required();
    cmd->add_option("--data", o->data, "Data after the OUI, in hex (at most 252 bytes)");
    cmd->footer("Examples:\n  zymwlan vendor-ie add --class 1 --frames beacon,probe-response --oui 00:90:4c --data 0102\n"
                "  zymwlan vendor-ie del --class 2 --frames 0x1 --oui 00:90:4c");
    cmd->callback([&options, &run, o] { run = [&options, o] { return RunVendorIe(options, *o); }; });
}

}  // namespace cli

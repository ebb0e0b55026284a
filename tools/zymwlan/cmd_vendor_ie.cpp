/* zymwlan vendor-ie: add or remove a vendor IE that the adapter places in
 * its own frames. */
#include <iostream>
#include <memory>

#include "cli.h"

namespace cli {

namespace {

// The text as typed; RunVendorIe turns it into flags and bytes before it opens the adapter.
struct VendorIeOptions {
    std::string action;
    // The parser does not check the range. A class other than 1 or 2 is left to the library, and
    // Refusal words its answer.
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
// Together the names cover 0x01 + 0x02 + 0x04 + 0x10 + 0x20 = 0x37, the full set for class 1
// quoted in Refusal. Bit 0x08 has no name.
const FrameName kFrameNames[] = {
    {"beacon", 0x01},         {"probe-response", 0x02}, {"assoc-response", 0x04},
    {"probe-request", 0x10},  {"assoc-request", 0x20},
};

bool ParseFlag(const std::string &item, uint32_t ieClass, uint32_t &flag)
{
    for (const FrameName &f : kFrameNames) {
        if (item == f.name) {
            flag = f.flag;
            // The same bits need not mean the same frames in class 2, so a name fails there;
            // numbers are accepted for either class.
            return ieClass == 1;
        }
    }
    return ParseNumber(item, flag);
}

// Joins the flags of a comma-separated list: "beacon,probe-response" gives 0x01 | 0x02 = 0x3. On
// failure `bad` holds the item at fault and `flags` only what came before it, so the caller must
// not use `flags` then.
bool ParseFrames(const std::string &list, uint32_t ieClass, uint32_t &flags, std::string &bad)
{
    flags = 0;
    size_t start = 0;
    // `<=` lets the empty item after a trailing comma, or an empty list, reach ParseFlag instead
    // of being skipped.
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
    // The length is tested first, which makes the fixed positions below valid. Both separators
    // must be the same: 00:90:4c and 00-90-4c pass, 00:90-4c does not.
    if (text.size() != 8 || (text[2] != ':' && text[2] != '-') || text[5] != text[2])
        return false;
    // The separators are cut out before the hex is parsed, so "00:90:4c" becomes "00904c" and
    // gives three bytes.
    if (!ParseHex(text.substr(0, 2) + text.substr(3, 2) + text.substr(6, 2), bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), out);
    return true;
}

/* Why the library refused the IE, in the user's terms. */
std::string Refusal(ZymWlanStatus status, const VendorIeOptions &o, uint32_t flags, size_t dataLength)
{
    char text[160];
    switch (status) {
    case ZymWlanBadIeClass:
        std::snprintf(text, sizeof text, "class %u is not a vendor IE class (use 1 or 2)", o.ieClass);
        break;
    case ZymWlanBadIeFrameFlags:
        std::snprintf(text, sizeof text,
                      "frame flags 0x%x name no frame that class %u allows (class 1: 0x37, class 2: 0x1ff)",
                      flags, o.ieClass);
        break;
    case ZymWlanIeTooLong:
        std::snprintf(text, sizeof text, "the data are %zu bytes; at most %u fit in one IE",
                      dataLength, ZYMWLAN_VENDOR_IE_MAX_DATA);
        break;
    default:
        // An empty result tells RunVendorIe that there is no special wording, and it falls back to
        // the plain status report.
        return "";
    }
    return text;
}

int RunVendorIe(const Options &options, const VendorIeOptions &o)
{
    // All the text is parsed before the session opens, so usage errors appear without an adapter.
    uint32_t flags = 0;
    std::string bad;
    if (!ParseFrames(o.frames, o.ieClass, flags, bad))
        return ReportError("bad frame '" + bad + "' for class " + std::to_string(o.ieClass) +
                               " (names of class 1: beacon, probe-response, assoc-response, "
                               "probe-request, assoc-request; or a number such as 0x3)",
                           kExitUsage);
    ZymWlanVendorIe ie = {};
    ie.ieClass = o.ieClass;
    ie.frameFlags = flags;
    if (!ParseOui(o.oui, ie.oui))
        return ReportError("bad OUI '" + o.oui + "' (want XX:XX:XX)", kExitUsage);
    std::vector<uint8_t> data;
    if (!ParseHex(o.data, data))
        return ReportError("bad data '" + o.data + "' (want hex bytes, e.g. 0a0b0c)", kExitUsage);
    // `ie` borrows the bytes, so `data` must stay alive and unchanged until the library call. With
    // no bytes, a null pointer and length 0 are passed.
    ie.data = data.empty() ? nullptr : data.data();
    ie.dataLength = (uint32_t)data.size();

    Session session;
    if (int code = session.Open(options))
        return code;
    // The parser lets only "add" and "del" through, so anything that is not "add" here means
    // remove.
    bool add = o.action == "add";
    // One call serves both actions: the first pointer and count are the IEs to remove, the second
    // pair those to add, and the unused pair is null and 0.
    ZymWlanStatus status = add ? ZymWlanUpdateVndrIes(session.handle(), nullptr, 0, &ie, 1)
                               : ZymWlanUpdateVndrIes(session.handle(), &ie, 1, nullptr, 0);
    if (status != ZymWlanSuccess) {
        std::string why = Refusal(status, o, flags, data.size());
        if (!why.empty())
            return ReportError("vendor IE refused: " + why + " [" + StatusName(status) + "]",
                               kExitStatus);
        return ReportStatus("ZymWlanUpdateVndrIes", status);
    }
    std::string oui = FormatOui(ie.oui);
    if (options.json) {
        std::cout << "{\"action\": " << JsonString(o.action) << ", \"class\": " << o.ieClass
                  << ", \"frameFlags\": " << flags << ", \"oui\": " << JsonString(oui)
                  << ", \"data\": " << JsonString(Hex(data.data(), data.size())) << "}\n";
    } else {
        // std::hex stays in force on the stream, so std::dec has to follow before the byte count.
        // Flags of 3 appear as 0x3 here but as plain 3 in the JSON.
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
    cmd->add_option("--class", o->ieClass, "IE class, 1 or 2")->required();
    cmd->add_option("--frames", o->frames,
                    "Frames that carry the IE, comma-separated: beacon, probe-response,\n"
                    "assoc-response, probe-request, assoc-request (class 1), or numbers")
        ->required();
    cmd->add_option("--oui", o->oui, "Organisation identifier, XX:XX:XX")->required();
    cmd->add_option("--data", o->data, "Data after the OUI, in hex (at most 252 bytes)");
    cmd->footer("Examples:\n  zymwlan vendor-ie add --class 1 --frames beacon,probe-response --oui 00:90:4c --data 0102\n"
                "  zymwlan vendor-ie del --class 2 --frames 0x1 --oui 00:90:4c");
    // The parsed text is shared with the stored command, so it lives until RunVendorIe has used
    // it.
    cmd->callback([&options, &run, o] { run = [&options, o] { return RunVendorIe(options, *o); }; });
}

}  // namespace cli

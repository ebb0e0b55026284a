/* What a replay's report of a differing request calls it and its parts: the
 * driver's envelopes as the driver decodes them, commands by their names. */
#include "answer/describe.h"

#include <cstdio>

#include "driver/driver.h"
#include "rules/commands.h"

namespace zymsim {

namespace {

std::string CommandText(uint32_t code)
{
    if (const char *name = CommandName(code))
        return name;
    char text[24];
    std::snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

std::string Nth(size_t n, const char *what)
{
    return "byte " + std::to_string(n) + " of its " + what;
}

/* The part of a decoded driver request that holds byte `at`. */
std::string DriverField(const DriverRequest &r, size_t size, size_t at)
{
    size_t dataStart = size - r.dataLength;
    if (at >= size)
        return "past its end";
    if (r.kind == RequestKind::Command) {
        if (at >= dataStart)
            return Nth(at - dataStart, "payload");
        if (at >= 16 && at < 20)
            return "its command code";
        if (at >= 20 && at < 24)
            return "its parameter word";
        return "its header";
    }
    if (at < r.headerSize)
        return "its header";
    if (at < dataStart)
        return "its name";
    return Nth(at - dataStart, r.isSet ? "value" : "parameters");
}

}  // namespace

RequestDescription DescribeRequest(DWORD type, const Bytes &request, size_t at)
{
    RequestDescription out;
    if (type == wlan_ihv_control_type_service) {
        out.name = "service request";
        out.field = at >= request.size() ? "past its end" : "";
        return out;
    }
    DriverRequest r;
    if (type != wlan_ihv_control_type_driver ||
        !DecodeDriverRequest(request, (uint32_t)request.size(), r))
        return out;
    std::string direction = r.isSet ? "set " : "get ";
    out.name = direction + (r.kind == RequestKind::Command ? "command " + CommandText(r.commandCode)
                                                           : "\"" + r.name + "\"");
    out.field = DriverField(r, request.size(), at);
    return out;
}

}  // namespace zymsim

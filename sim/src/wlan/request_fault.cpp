#include "wlan/request_fault.h"

#include <cstdio>

#include "base/fault_point.h"
#include "driver/driver.h"
#include "rules/commands.h"

namespace zymsim {

static std::string CommandText(uint32_t code)
{
    if (const char *name = CommandName(code))
        return name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", (unsigned)code);
    return hex;
}

std::string RequestName(DWORD type, const Bytes &request, DWORD outSize)
{
    if (type == wlan_ihv_control_type_service)
        return "service";
    DriverRequest decoded;
    if (type != wlan_ihv_control_type_driver || !DecodeDriverRequest(request, outSize, decoded))
        return "type-" + std::to_string(type) + " " + std::to_string(request.size()) + "-bytes";
    std::string direction = decoded.isSet ? "set " : "get ";
    if (decoded.kind == RequestKind::Command)
        return direction + CommandText(decoded.commandCode);
    return direction + decoded.name;
}

bool RequestFaulted(DWORD type, const Bytes &request, DWORD outSize, DWORD &error)
{
    uint32_t code = 0;
    if (!RequestFails([&] { return RequestName(type, request, outSize); }, code))
        return false;
    error = code;
    return true;
}

}  // namespace zymsim

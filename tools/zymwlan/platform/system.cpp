/* What both backends do by the system's Windows names. */
#include <cstdio>

#include "platform/system.h"
#include "platform/tool_platform.h"

namespace platform {

namespace {

// The X conversions give the upper case that WlanInterface promises; 38 characters and the
// terminating zero fit in 40 bytes.
std::string GuidText(const GUID &g)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  (unsigned)g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

std::string DescriptionText(const WCHAR *text)
{
    size_t length = 0;
    // The bound comes first, so a description that fills its array without a terminating zero is
    // not read past the end.
    while (length < WLAN_MAX_NAME_LENGTH && text[length])
        length++;
    return Utf8FromWide(text, length);
}

}  // namespace

std::string NoClockControl(const std::string &target)
{
    return "no test kit process listens as " + target +
           " (no such process, not on the manual clock, or another ZYMSIM_CLOCK_CONTROL name)";
}

uint32_t LastError()
{
    return (uint32_t)GetLastError();
}

void ClearLastError()
{
    SetLastError(0);
}

// Appends to `out` without clearing it. `what` is set whether or not a step fails, so it says
// something only when the result is not 0.
uint32_t ListWlanInterfaces(std::vector<WlanInterface> &out, std::string &what)
{
    WlanFunctions f;
    if (uint32_t error = LoadWlanFunctions(f, what))
        return error;
    HANDLE client = nullptr;
    DWORD version = 0;
    what = "WlanOpenHandle";
    if (DWORD error = f.open(2, nullptr, &version, &client))
        return error;
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    // The error is held until the client handle is closed, then returned; the list exists, and is
    // freed, only on success.
    DWORD error = f.enumerate(client, nullptr, &list);
    if (error == 0) {
        for (DWORD i = 0; i < list->dwNumberOfItems; i++) {
            const WLAN_INTERFACE_INFO &info = list->InterfaceInfo[i];
            out.push_back({GuidText(info.InterfaceGuid),
                           DescriptionText(info.strInterfaceDescription), (unsigned)info.isState});
        }
        f.free(list);
    }
    f.close(client, nullptr);
    what = "WlanEnumInterfaces";
    return error;
}

}  // namespace platform

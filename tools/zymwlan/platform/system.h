/*
 * The system's headers for the backends of tool_platform.h: Windows, or the
 * simulated platform's stand-ins under the same names.  The only place in
 * the tool that knows which; included only inside this folder.
 */
#ifndef ZYMWLAN_TOOL_SYSTEM_H
#define ZYMWLAN_TOOL_SYSTEM_H

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <wlanapi.h>
#else
#include "winsim.h"
#endif

namespace platform {

/* The WLAN client functions that the tool calls itself. */
struct WlanFunctions {
    decltype(&WlanOpenHandle) open = nullptr;
    decltype(&WlanEnumInterfaces) enumerate = nullptr;
    decltype(&WlanFreeMemory) free = nullptr;
    decltype(&WlanCloseHandle) close = nullptr;
};
/* 0, or the system error code with `what` naming what failed. */
uint32_t LoadWlanFunctions(WlanFunctions &f, std::string &what);

/* UTF-8 of LENGTH UTF-16 units. */
std::string Utf8FromWide(const WCHAR *text, size_t length);

}  // namespace platform

#endif

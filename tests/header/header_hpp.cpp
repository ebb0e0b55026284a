// zymwlan.hpp alone (after <windows.h> where ZYMWLAN_WITH_WINDOWS_H is set).
#if defined(ZYMWLAN_WITH_WINDOWS_H)
#include <windows.h>
#endif
#include "zymwlan.hpp"

int zymwlan_header_hpp();

int zymwlan_header_hpp()
{
    std::error_code ec = zymwlan::status::unavailable;
    zymwlan::config_methods methods(0x80);
    return static_cast<int>(ec.message().size() + methods.to_string().size() +
                            zymwlan::last_error() + zymwlan::ie_filters().size());
}

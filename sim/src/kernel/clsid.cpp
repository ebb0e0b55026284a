/* CLSIDFromString for GUIDs in braced form. */
#include <string>

#include "base/guid.h"
#include "base/sim_platform.h"

HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!lpsz || !pclsid)
        return CO_E_CLASSSTRING;
    std::string text;
    // Takes up to 39 characters, one more than a braced GUID has, so an overlong text is not cut
    // down to a well-formed one.
    for (size_t i = 0; lpsz[i] && i <= 38; i++) {
        if (lpsz[i] > 0x7F)
            return CO_E_CLASSSTRING;
        text.push_back((char)lpsz[i]);
    }
    return zymsim::ParseGuid(text, *pclsid) ? S_OK : CO_E_CLASSSTRING;
}

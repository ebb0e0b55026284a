/* MultiByteToWideChar for the ANSI code page, taken as UTF-8 (ASCII being
 * its common subset).  Malformed sequences become U+FFFD. */
#include <vector>

#include "base/sim_platform.h"

static const uint32_t kReplacement = 0xFFFD;

/* Decodes one character starting at s[*pos], advancing *pos. */
static uint32_t DecodeUtf8(const unsigned char *s, size_t length, size_t *pos)
{
    // At least one byte is consumed by every call, which is what ends the loop in
    // MultiByteToWideChar. The caller ensures *pos < length.
    unsigned char lead = s[(*pos)++];
    if (lead < 0x80)
        return lead;
    size_t extra;
    uint32_t value;
    uint32_t minimum;
    // The lead's high bits give the number of continuation bytes and its low bits start the value.
    // The minimum is the least value that needs this length.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (size_t i = 0; i < extra; i++) {
        // The unexpected byte is not consumed and starts the next character: E2 41 gives U+FFFD,
        // then "A".
        if (*pos >= length || (s[*pos] & 0xC0) != 0x80)
            return kReplacement;
        // Six bits per byte: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
        value = value << 6 | (s[(*pos)++] & 0x3Fu);
    }
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values above Unicode's range and
    // surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return value;
}

static void AppendUtf16(std::vector<WCHAR> &out, uint32_t c)
{
    if (c < 0x10000) {
        out.push_back((WCHAR)c);
    } else {
        // For U+1F600 this leaves 0xF600, whose upper bits 0x3D and lower bits 0x200 give the pair
        // D83D DE00.
        c -= 0x10000;
        out.push_back((WCHAR)(0xD800 | (c >> 10)));
        out.push_back((WCHAR)(0xDC00 | (c & 0x3FF)));
    }
}

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar)
{
    if (CodePage != CP_ACP || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const unsigned char *s = reinterpret_cast<const unsigned char *>(lpMultiByteStr);
    /* -1: up to and including the terminating NUL. */
    size_t length = 0;
    if (cbMultiByte == -1) {
        while (s[length])
            length++;
        length++;
    } else {
        length = (size_t)cbMultiByte;
    }
    std::vector<WCHAR> wide;
    for (size_t pos = 0; pos < length;)
        AppendUtf16(wide, DecodeUtf8(s, length, &pos));
    // A size of 0 asks for the length needed, which counts the NUL when cbMultiByte is -1.
    if (cchWideChar == 0)
        return (int)wide.size();
    // Checked before copying, so a short buffer is left untouched.
    if (wide.size() > (size_t)cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < wide.size(); i++)
        lpWideCharStr[i] = wide[i];
    return (int)wide.size();
}

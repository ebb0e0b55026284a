// The display form of a text fact: its bytes as a reader sees them.
#include <cstring>

#include "../src/bytes.h"
#include "zymdecode.h"

namespace {

const char kReplacement[] = "\xef\xbf\xbd";  // U+FFFD

// The text's bytes without their trailing NULs, never past `raw`.
zymdecode::Span Shown(const ZymDecodeText &t)
{
    size_t n = t.rawLength < ZYMDECODE_TEXT_RAW ? t.rawLength : ZYMDECODE_TEXT_RAW;
    while (n && t.raw[n - 1] == 0)
        n--;
    return zymdecode::Span{t.raw, n};
}

// Writes the display form to out (ZYMDECODE_DISPLAY_SIZE bytes) and gives
// its length: each piece that the escaped form shows as \xNN is U+FFFD, a
// backslash is itself.
size_t Display(const ZymDecodeText &t, char *out)
{
    zymdecode::Span s = Shown(t);
    size_t n = 0;
    char escape[5];
    for (size_t i = 0; i < s.size;) {
        zymdecode::TextPiece piece = zymdecode::NextTextPiece(s, i, escape);
        if (piece.escaped) {
            std::memcpy(out + n, kReplacement, 3);
            n += 3;
        } else if (s.data[i] == '\\') {
            out[n++] = '\\';
        } else {
            std::memcpy(out + n, piece.text, piece.size);
            n += piece.size;
        }
        i += piece.used;
    }
    out[n] = '\0';
    return n;
}

}  // namespace

extern "C" ZymDecodeStatus ZYMDECODE_CALL ZymDecodeTextDisplay(const ZymDecodeText *text,
                                                               char *display, uint32_t size,
                                                               uint32_t *needed)
{
    if (!text || (size && !display))
        return ZymDecodeInvalidParameter;
    char shown[ZYMDECODE_DISPLAY_SIZE];
    uint32_t need = uint32_t(Display(*text, shown) + 1);
    if (needed)
        *needed = need;
    if (size < need) {
        if (size)
            display[0] = '\0';
        return ZymDecodeBufferTooSmall;
    }
    std::memcpy(display, shown, need);
    return ZymDecodeSuccess;
}

/* zymwlan decode's --filter over any text: the expression is parsed, and
 * one that parses is matched against a frame, so that every node it builds
 * is run.  The frame is the bytes after the text's first NUL, or without
 * one a probe request with a WPS element.  A parse that fails must say why;
 * a parse that succeeds must name at least one field. */
#include <cstdint>
#include <cstring>
#include <string>

#include "view/field_path.h"
#include "view/filter.h"

namespace {

const uint8_t kProbeRequest[] = {
    0x40, 0x00, 0x3a, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x02, 0x11, 0x22, 0x33,
    0x44, 0xa1, 0x02, 0x11, 0x22, 0x33, 0x44, 0xa1, 0x30, 0x12, 0x00, 0x07, 0x44, 0x49,
    0x52, 0x45, 0x43, 0x54, 0x2d, 0x01, 0x04, 0x8c, 0x12, 0x98, 0x24, 0x03, 0x01, 0x06,
    0xdd, 0x17, 0x00, 0x50, 0xf2, 0x04, 0x10, 0x4a, 0x00, 0x01, 0x10, 0x10, 0x11, 0x00,
    0x04, 0x54, 0x56, 0x2d, 0x43, 0x10, 0x3c, 0x00, 0x01, 0x03, 0x10, 0x08, 0x00, 0x00};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const uint8_t *nul = (const uint8_t *)std::memchr(input, 0, size);
    std::string text((const char *)input, nul ? (size_t)(nul - input) : size);
    const uint8_t *frame = nul ? nul + 1 : kProbeRequest;
    size_t frameSize = nul ? size - (size_t)(nul + 1 - input) : sizeof kProbeRequest;

    cli::Filter filter;
    std::string error;
    if (!filter.Parse(text, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (filter.fields().empty())
        __builtin_trap();
    cli::FrameRecord record;
    record.unixNanos = 1700000000123456789;
    record.data = frame;
    record.size = record.originalSize = frameSize;
    record.capturedLength = record.wireLength = frameSize;
    record.relativeNanos = record.deltaNanos = -1;
    cli::DecodedTree tree = cli::DecodedTree::OfFrame(frame, frameSize);
    cli::FrameFields fields(7, record, tree);
    (void)filter.Matches(fields);
    return 0;
}

/* The C library's entry points over any bytes.  The input is cut into up to
 * four sources of chosen kinds, each in a buffer of exactly its size; every
 * offset, length and string returned must lie inside what it came from. */
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "zymdecode.h"

// Cuts the fuzz input into sources, reads peer facts from all of them together, then decodes each
// source alone into a tree. That tree's count and summary line become the reference for a second
// tree whose texts are made on read. A failed CHECK traps, which the fuzzer records as a crash.
// The macro evaluates its condition exactly once in every build, so library calls placed inside it
// do run.
#define CHECK(condition)      \
    do {                      \
        if (!(condition))     \
            __builtin_trap(); \
    } while (0)

namespace {

// A NUL-terminated, well-formed UTF-8 string within n bytes.
void CheckUtf8(const char *s, size_t n)
{
    size_t length = strnlen(s, n);
    // strnlen gives n when it finds no NUL, so equality means an unterminated string.
    CHECK(length < n);
    for (size_t i = 0; i < length;) {
        uint8_t c = uint8_t(s[i]);
        // Continuation bytes due after this lead byte: 0xe2 gives 2. The 9 marks bytes that cannot
        // start a character, 0x80 to 0xc1.
        size_t more = c < 0x80 ? 0 : c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 9;
        // The bound lets the last index reach the NUL, which then fails the continuation test.
        // With length 3 and a lead 0xc3 at i = 2, 3 < 4 passes, but s[3] is 0 and traps below.
        CHECK(more != 9 && i + more < length + 1);
        for (size_t k = 1; k <= more; k++)
            CHECK((uint8_t(s[i + k]) & 0xc0) == 0x80);
        i += 1 + more;
    }
}

void CheckText(const ZymDecodeText &t)
{
    CHECK(t.state <= ZymDecodeOverlong);
    CHECK(t.rawLength <= ZYMDECODE_TEXT_RAW);
    CheckUtf8(t.text, sizeof t.text);
    CHECK(strlen(t.text) <= 4 * size_t(t.rawLength));
    if (t.state == ZymDecodeAbsent)
        CHECK(t.rawLength == 0 && t.text[0] == '\0');
    char shown[ZYMDECODE_DISPLAY_SIZE];
    uint32_t needed = 0;
    CHECK(ZymDecodeTextDisplay(&t, shown, sizeof shown, &needed) == ZymDecodeSuccess);
    CheckUtf8(shown, sizeof shown);
    // The needed size counts the NUL: 10 raw bytes allow at most 31 here, and at most 40
    // characters in the text above.
    CHECK(strlen(shown) + 1 == needed && needed <= 3 * size_t(t.rawLength) + 1);
}

void CheckType(const ZymDecodeDeviceType &type)
{
    CheckUtf8(type.name, sizeof type.name);
}

void CheckFacts(const ZymDecodeSource *sources, uint32_t count)
{
    ZymDecodePeerFacts f;
    f.size = sizeof f;
    CHECK(ZymDecodeReadPeerFacts(sources, count, &f) == ZymDecodeSuccess);
    for (const ZymDecodeText *t : {&f.deviceName, &f.groupSsid, &f.manufacturer, &f.modelName,
                                   &f.modelNumber, &f.serialNumber})
        CheckText(*t);
    CheckType(f.primaryType);
    CHECK(f.secondaryTypeCount <= ZYMDECODE_MAX_SECONDARY_TYPES);
    for (uint32_t i = 0; i < f.secondaryTypeCount; i++)
        CheckType(f.secondaryTypes[i]);
    // Probes at most four clients and stops at the first index not found; any other failure traps.
    for (uint32_t i = 0; i < 4; i++) {
        ZymDecodeGroupClient c;
        c.size = sizeof c;
        ZymDecodeStatus status = ZymDecodeReadGroupClient(sources, count, i, &c);
        CHECK(status == ZymDecodeSuccess || status == ZymDecodeNotFound);
        if (status == ZymDecodeNotFound)
            break;
        CheckText(c.deviceName);
        CheckType(c.primaryType);
    }
}

// The tree with its texts made on read, its summary read first and its
// fields last first: each as `full` (texts made at once) gives it.
void CheckTextsOnRead(const ZymDecodeSource &s, const ZymDecodeTree *full, uint32_t count,
                      const char *line)
{
    ZymDecodeTree *tree;
    CHECK(ZymDecodeTreeCreateEx(&s, ZYMDECODE_TEXTS_ON_READ, &tree) == ZymDecodeSuccess);
    // Exactly the reference line and its NUL, so a longer summary fails the call instead of being
    // cut.
    std::vector<char> lazyLine(strlen(line) + 1);
    CHECK(ZymDecodeTreeSummary(tree, lazyLine.data(), uint32_t(lazyLine.size()), nullptr) ==
          ZymDecodeSuccess);
    CHECK(strcmp(lazyLine.data(), line) == 0);
    // The decrement happens after the test, so a count of 3 visits 2, 1, 0 and the unsigned index
    // ends the loop without wrapping first.
    for (uint32_t i = count; i-- > 0;) {
        const char *key;
        uint32_t depth;
        ZymDecodeField a, b;
        a.size = b.size = sizeof a;
        // The key pointer is compared only after both field reads, so it must survive them.
        CHECK(ZymDecodeTreeGetKey(tree, i, &key, &depth) == ZymDecodeSuccess);
        CHECK(ZymDecodeTreeGetField(tree, i, &a) == ZymDecodeSuccess);
        CHECK(ZymDecodeTreeGetField(full, i, &b) == ZymDecodeSuccess);
        CHECK(strcmp(key, b.key) == 0 && depth == b.depth && strcmp(a.key, b.key) == 0);
        CHECK(strcmp(a.name, b.name) == 0 && strcmp(a.value, b.value) == 0);
        CHECK(a.status == b.status && a.parent == b.parent && a.offset == b.offset &&
              a.length == b.length && a.rawLength == b.rawLength);
    }
    ZymDecodeTreeDestroy(tree);
}

void CheckTree(const ZymDecodeSource &s)
{
    ZymDecodeTree *tree;
    CHECK(ZymDecodeTreeCreate(&s, &tree) == ZymDecodeSuccess);
    uint32_t count = 0;
    CHECK(ZymDecodeTreeFieldCount(tree, &count) == ZymDecodeSuccess && count >= 1);
    for (uint32_t i = 0; i < count; i++) {
        ZymDecodeField f;
        f.size = sizeof f;
        CHECK(ZymDecodeTreeGetField(tree, i, &f) == ZymDecodeSuccess);
        // Summed in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
        CHECK(uint64_t(f.offset) + f.length <= s.length);
        CHECK(f.rawLength <= f.length && (f.raw != nullptr) == (f.rawLength != 0));
        if (f.rawLength && f.rawLength == f.length)
            CHECK(std::memcmp(f.raw, s.data + f.offset, f.length) == 0);
        CHECK(ZymDecodeFieldStatusName(f.status) != nullptr);
        // strlen walks each string to its NUL, so this also reads all three under the sanitizer.
        CHECK(strlen(f.key) + strlen(f.name) + strlen(f.value) < (size_t(1) << 31));
        CHECK(i == 0 ? f.parent == 0xFFFFFFFFu && f.depth == 0 : f.parent < i);
        const uint8_t *text;
        uint32_t length;
        ZymDecodeStatus got = ZymDecodeTreeGetText(tree, i, &text, &length);
        // Success requires a non-empty text no longer than the source; any other status must leave
        // a null pointer and zero length, which makes the loop below a no-op.
        CHECK(got == ZymDecodeSuccess ? text && length && length <= s.length : !text && !length);
        volatile uint8_t touched = 0;  // every byte readable, for the sanitizer
        for (uint32_t k = 0; k < length; k++)
            touched = touched ^ text[k];
    }
    ZymDecodeSummaryParts parts;
    parts.size = sizeof parts;
    CHECK(ZymDecodeTreeGetSummaryParts(tree, &parts) == ZymDecodeSuccess);
    for (uint32_t part : {parts.subtype, parts.p2pFrameType, parts.dialogToken, parts.deviceName})
        CHECK(part == ZYMDECODE_NO_FIELD || part < count);
    uint32_t index;
    for (const char *key : {"p2p.device_name", "wps.manufacturer", "device_name", "extra"})
        if (ZymDecodeTreeFind(tree, key, 0, &index) == ZymDecodeSuccess)
            CHECK(index < count);
    uint32_t needed = 0;
    // A null buffer of size 0 is refused, yet the call must still report the size to allocate.
    CHECK(ZymDecodeTreeSummary(tree, nullptr, 0, &needed) == ZymDecodeBufferTooSmall);
    std::vector<char> line(needed);
    CHECK(ZymDecodeTreeSummary(tree, line.data(), needed, nullptr) == ZymDecodeSuccess);
    CHECK(strlen(line.data()) + 1 == needed);
    // Must precede the destroy, since the comparison reads fields from this tree.
    CheckTextsOnRead(s, tree, count, line.data());
    ZymDecodeTreeDestroy(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    // Byte 0: how many sources (1-4); then one kind byte each (kinds 1-5;
    // for an element also its id); the rest is shared out in equal parts.
    if (size < 2)
        return 0;
    size_t count = input[0] % 4 + 1;
    if (size < 1 + count)
        return 0;
    const uint8_t *kinds = input + 1;
    const uint8_t *rest = input + 1 + count;
    size_t left = size - 1 - count, part = left / count;
    // Owns the bytes that the sources point to; growing the vector moves the pointers, not the
    // arrays.
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    std::vector<ZymDecodeSource> sources;
    for (size_t i = 0; i < count; i++) {
        // The last source takes the remainder: 10 bytes among 3 give 3, 3 and 4.
        size_t n = i + 1 == count ? left - part * i : part;
        buffers.emplace_back(new uint8_t[n ? n : 1]);
        if (n)
            std::memcpy(buffers.back().get(), rest + part * i, n);
        uint32_t kind = kinds[i] % 5 + 1;
        // The kind byte also picks the id: 221 with the top bit set, otherwise 0 to 15.
        uint32_t id = kind == ZymDecodeElement ? (kinds[i] & 0x80 ? 221 : kinds[i] >> 3) : 0;
        sources.push_back({sizeof(ZymDecodeSource), kind, id, buffers.back().get(), uint32_t(n)});
    }
    CheckFacts(sources.data(), uint32_t(sources.size()));
    for (const ZymDecodeSource &s : sources)
        CheckTree(s);
    return 0;
}

/* The decoder over any bytes: as a frame, an element stream, one element, a
 * P2P and a WPS attribute stream.  Every field must lie inside the input and
 * inside its parent's place in the tree, and a field's raw bytes, when they
 * are as long as its range, must be the input's bytes there. */
#include <cstdint>
#include <cstring>
#include <memory>

#include "zymdecode_fields.h"

static void Check(const zymdecode::Tree &tree, const uint8_t *data, size_t size)
{
    for (size_t i = 0; i < tree.size(); i++) {
        const zymdecode::Field &f = tree[i];
        if (f.offset > size || f.length > size - f.offset || f.raw.size > f.length)
            __builtin_trap();
        if (f.raw.size == f.length && f.length &&
            std::memcmp(f.raw.data, data + f.offset, f.length) != 0)
            __builtin_trap();
        if (f.value.data()[f.value.size()] != '\0' || i + f.descendants >= tree.size())
            __builtin_trap();
        if (i == 0)
            continue;
        const zymdecode::Field &parent = tree[f.parent];
        if (f.parent >= i || f.depth != parent.depth + 1 ||
            i + f.descendants > f.parent + parent.descendants)
            __builtin_trap();
    }
}

static void Use(const zymdecode::Tree &tree, const uint8_t *data, size_t size)
{
    Check(tree, data, size);
    zymdecode::PeerFacts facts;
    zymdecode::CollectPeerFacts(tree, facts);
    (void)zymdecode::FrameSummary(tree);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    /* Exactly the input's size, so that any read past it is caught. */
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), input, size);
    const uint8_t *data = copy.get();
    Use(zymdecode::DecodeFrame(data, size), data, size);
    Use(zymdecode::DecodeElements(data, size), data, size);
    Use(zymdecode::DecodeP2pAttributes(data, size), data, size);
    Use(zymdecode::DecodeWpsAttributes(data, size), data, size);
    if (size > 0)
        Use(zymdecode::DecodeElement(data[0], data + 1, size - 1), data + 1, size - 1);
    return 0;
}

/* Decoding a typical probe response of a P2P device (SSID, rates, DS, HT
 * capabilities, WPS, P2P and Wi-Fi Display elements) into its tree, against a
 * bare walk over the same elements and the attributes inside them: read every
 * id and length, and check each against what remains. */
#include <benchmark/benchmark.h>

#include "builder.h"
#include "support.h"
#include "zymdecode_fields.h"

namespace {

using namespace zymtest;

Bytes TypicalProbeResponse() {
    Bytes uuid = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 1, 2, 3, 4, 5, 6, 7, 8};
    Bytes wps = WpsTlv(0x104a, {0x10}) + WpsTlv(0x1044, {2}) + WpsTlv(0x103b, {0}) +
                WpsTlv(0x1047, uuid) + WpsTlv(0x1021, Bytes().Str("Example Devices")) +
                WpsTlv(0x1023, Bytes().Str("Phone")) + WpsTlv(0x1024, Bytes().Str("A1")) +
                WpsTlv(0x1042, Bytes().Str("0001")) + WpsTlv(0x1054, Phone()) +
                WpsTlv(0x1011, Bytes().Str("Phone-A")) + WpsTlv(0x1008, Bytes().Be16(0x0188)) +
                WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0x00, 0x01, 0x20});
    Bytes p2p = P2pAttr(2, {0x25, 0x00}) + P2pAttr(13, DeviceInfo("Phone-A"));
    Bytes ht = Bytes().Le16(0x016e).U8(0x17).Add({0xff, 0xff}).Zeros(8).Le16(300).Zeros(4).Le16(0).Zeros(5);
    Bytes elements = Element(0, Bytes().Str("DIRECT-")) +
                     Element(1, {0x8c, 0x12, 0x98, 0x24, 0xb0, 0x48, 0x60, 0x6c}) + Element(3, {6}) +
                     Element(45, ht) + WpsIe(wps) + P2pIe(p2p) +
                     WfdIe(WfdSub(0, {0x00, 0x10, 0x1c, 0x44, 0x01, 0x2c}));
    return ProbeResponse(elements);
}

const Bytes kFrame = TypicalProbeResponse();
const size_t kElementsAt = 36;

size_t CountFields(const zymdecode::Field &f) {
    size_t n = 1;
    for (const zymdecode::Field &c : f.children) n += CountFields(c);
    return n;
}

void BM_DecodeProbeResponse(benchmark::State &state) {
    for (auto _ : state) {
        zymdecode::Field tree = zymdecode::DecodeFrame(kFrame.data(), kFrame.size());
        benchmark::DoNotOptimize(tree);
    }
    state.counters["fields"] = double(CountFields(zymdecode::DecodeFrame(kFrame.data(), kFrame.size())));
}
BENCHMARK(BM_DecodeProbeResponse)->Apply(zymbench::FixedIterations);

// Ids and lengths of a stream whose headers are idSize + lenSize bytes; false
// when an item runs past the end.
__attribute__((noinline)) bool Walk(const uint8_t *p, size_t n, size_t idSize, size_t lenSize, bool bigEndian,
                                    uint32_t &sum) {
    size_t at = 0, header = idSize + lenSize;
    while (at < n) {
        if (n - at < header) return false;
        uint32_t id = idSize == 1 ? p[at] : uint32_t(p[at] << 8 | p[at + 1]);
        const uint8_t *l = p + at + idSize;
        size_t length = lenSize == 1 ? l[0] : bigEndian ? size_t(l[0] << 8 | l[1]) : size_t(l[0] | l[1] << 8);
        if (length > n - at - header) return false;
        sum += id + uint32_t(length);
        at += header + length;
    }
    return true;
}

__attribute__((noinline)) uint32_t WalkElements(const uint8_t *p, size_t n) {
    uint32_t sum = 0;
    Walk(p, n, 1, 1, false, sum);
    for (size_t at = 0; at + 2 <= n && at + 2 + p[at + 1] <= n; at += 2 + p[at + 1]) {
        const uint8_t *body = p + at + 2;
        size_t size = p[at + 1];
        if (p[at] != 221 || size < 4) continue;
        uint32_t ouiType = uint32_t(body[0] << 24 | body[1] << 16 | body[2] << 8 | body[3]);
        if (ouiType == 0x506f9a09) Walk(body + 4, size - 4, 1, 2, false, sum);
        if (ouiType == 0x506f9a0a) Walk(body + 4, size - 4, 1, 2, true, sum);
        if (ouiType == 0x0050f204) Walk(body + 4, size - 4, 2, 2, true, sum);
    }
    return sum;
}

void BM_DecodeProbeResponseBaseline(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(WalkElements(kFrame.data() + kElementsAt, kFrame.size() - kElementsAt));
}
BENCHMARK(BM_DecodeProbeResponseBaseline)->Apply(zymbench::FixedIterations);

}  // namespace

BENCHMARK_MAIN();

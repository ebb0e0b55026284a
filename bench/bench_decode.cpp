/* Decoding a typical probe response of a P2P device (SSID, rates, DS, HT
 * capabilities, WPS, P2P and Wi-Fi Display elements) into its tree, and its
 * peer facts through the C library (from the frame and from a device
 * record's two blocks), against a bare walk over the same elements and the
 * attributes inside them: read every id and length, and check each against
 * what remains.  Also the C tree's walk, per field. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "builder.h"
#include "support.h"
#include "zymdecode.h"
#include "zymdecode_fields.h"

// Every operator new of the process, the C library's included.
static std::atomic<uint64_t> gNews{0};
// Replacing the global operator counts news made anywhere in the process and on any thread. The
// default array form calls this one, so new[] is counted as well. The count needs no ordering with
// other memory, hence the relaxed add.
__attribute__((noinline)) void *operator new(size_t size)
{
    gNews.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would turn a valid zero-size new into a throw, so it asks
    // for one byte instead.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void *p) noexcept
{
    std::free(p);
}
// Compilers may call the sized form, so it is replaced too: memory from malloc above has to go
// back through free in both.
__attribute__((noinline)) void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace zymtest;

Bytes TypicalProbeResponse()
{
    Bytes uuid = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 1, 2, 3, 4, 5, 6, 7, 8};
    Bytes wps = WpsTlv(0x104a, {0x10}) + WpsTlv(0x1044, {2}) + WpsTlv(0x103b, {0}) +
                WpsTlv(0x1047, uuid) + WpsTlv(0x1021, Bytes().Str("Example Devices")) +
                WpsTlv(0x1023, Bytes().Str("Phone")) + WpsTlv(0x1024, Bytes().Str("A1")) +
                WpsTlv(0x1042, Bytes().Str("0001")) + WpsTlv(0x1054, Phone()) +
                WpsTlv(0x1011, Bytes().Str("Phone-A")) + WpsTlv(0x1008, Bytes().Be16(0x0188)) +
                WpsTlv(0x1049, {0x00, 0x37, 0x2a, 0x00, 0x01, 0x20});
    Bytes p2p = P2pAttr(2, {0x25, 0x00}) + P2pAttr(13, DeviceInfo("Phone-A"));
    // The pieces add up to the 26-byte body of an HT capabilities element: 2 + 1 + 2 + 8 + 2 + 4 +
    // 2 + 5.
    Bytes ht = Bytes()
                   .Le16(0x016e)
                   .U8(0x17)
                   .Add({0xff, 0xff})
                   .Zeros(8)
                   .Le16(300)
                   .Zeros(4)
                   .Le16(0)
                   .Zeros(5);
    Bytes elements = Element(0, Bytes().Str("DIRECT-")) +
                     Element(1, {0x8c, 0x12, 0x98, 0x24, 0xb0, 0x48, 0x60, 0x6c}) +
                     Element(3, {6}) + Element(45, ht) + WpsIe(wps) + P2pIe(p2p) +
                     WfdIe(WfdSub(0, {0x00, 0x10, 0x1c, 0x44, 0x01, 0x2c}));
    return ProbeResponse(elements);
}

// Built during static initialisation, before any benchmark takes its starting count, so these
// allocations enter no result.
const Bytes kFrame = TypicalProbeResponse();
// An 802.11 probe response has a 24-byte header and 12 fixed bytes before its elements: 24 + 12 =
// 36. The baselines start there because Walk would take the earlier bytes for ids and lengths.
const size_t kElementsAt = 36;

// Call it after the timing loop and before any further allocation. If the count rose by 1,000 over
// 500 iterations, it reports 2.
void CountNews(benchmark::State &state, uint64_t before)
{
    state.counters["allocs_per_call"] = double(gNews.load() - before) / double(state.iterations());
}

void BM_DecodeProbeResponse(benchmark::State &state)
{
    uint64_t before = gNews.load();
    for (auto _ : state) {
        // The tree is destroyed at the end of each iteration, so the time includes freeing it.
        zymdecode::Tree tree = zymdecode::DecodeFrame(kFrame.data(), kFrame.size());
        benchmark::DoNotOptimize(tree);
    }
    // The count is read before the extra decode below, whose allocations would otherwise be added
    // to the loop's.
    CountNews(state, before);
    state.counters["fields"] = double(zymdecode::DecodeFrame(kFrame.data(), kFrame.size()).size());
}
BENCHMARK(BM_DecodeProbeResponse)->Apply(zymbench::FixedIterations);

// Ids and lengths of a stream whose headers are idSize + lenSize bytes; false
// when an item runs past the end.
__attribute__((noinline)) bool Walk(const uint8_t *p, size_t n, size_t idSize, size_t lenSize,
                                    bool bigEndian, uint32_t &sum)
{
    size_t at = 0, header = idSize + lenSize;
    while (at < n) {
        // The loop condition keeps n - at above zero, so the subtraction cannot wrap. A partial
        // header at the end fails here before its bytes are read.
        if (n - at < header)
            return false;
        // Two-byte ids are read high byte first whatever bigEndian says; the flag governs the
        // length alone.
        uint32_t id = idSize == 1 ? p[at] : uint32_t(p[at] << 8 | p[at + 1]);
        const uint8_t *l = p + at + idSize;
        size_t length = lenSize == 1 ? l[0]
                        : bigEndian  ? size_t(l[0] << 8 | l[1])
                                     : size_t(l[0] | l[1] << 8);
        // Comparing with what is left, instead of adding length to at, cannot overflow: the check
        // above ensures that at least header bytes remain.
        if (length > n - at - header)
            return false;
        // The sum gives the reads a visible result, so they cannot be dropped as dead code. It may
        // wrap.
        sum += id + uint32_t(length);
        at += header + length;
    }
    return true;
}

__attribute__((noinline)) uint32_t WalkElements(const uint8_t *p, size_t n)
{
    uint32_t sum = 0;
    Walk(p, n, 1, 1, false, sum);
    // A second pass finds the vendor elements. It stops at the first element that does not fit.
    // The SSID "DIRECT-" has 7 bytes, so the next element is at 2 + 7 = 9.
    for (size_t at = 0; at + 2 <= n && at + 2 + p[at + 1] <= n; at += 2 + p[at + 1]) {
        const uint8_t *body = p + at + 2;
        size_t size = p[at + 1];
        if (p[at] != 221 || size < 4)
            continue;
        // The three OUI bytes and the type byte form one number, so one comparison checks both.
        // The size test above guarantees these four bytes.
        uint32_t ouiType = uint32_t(body[0] << 24 | body[1] << 16 | body[2] << 8 | body[3]);
        if (ouiType == 0x506f9a09)
            Walk(body + 4, size - 4, 1, 2, false, sum);
        if (ouiType == 0x506f9a0a)
            Walk(body + 4, size - 4, 1, 2, true, sum);
        if (ouiType == 0x0050f204)
            Walk(body + 4, size - 4, 2, 2, true, sum);
    }
    return sum;
}

void BM_DecodeProbeResponseBaseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WalkElements(kFrame.data() + kElementsAt, kFrame.size() - kElementsAt));
}
BENCHMARK(BM_DecodeProbeResponseBaseline)->Apply(zymbench::FixedIterations);

// The source points into b without copying it, so b must outlive every use of the source.
ZymDecodeSource Source(uint32_t kind, const Bytes &b)
{
    return ZymDecodeSource{sizeof(ZymDecodeSource), kind, 0, b.data(), uint32_t(b.size())};
}

void ReadFacts(benchmark::State &state, const ZymDecodeSource *sources, uint32_t count)
{
    ZymDecodePeerFacts facts;
    facts.size = sizeof facts;
    uint64_t before = gNews.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZymDecodeReadPeerFacts(sources, count, &facts));
        // Makes the compiler assume memory is read here, so writes to facts have to be complete in
        // each iteration.
        benchmark::ClobberMemory();
    }
    CountNews(state, before);
}

void BM_PeerFactsProbeResponse(benchmark::State &state)
{
    ZymDecodeSource source = Source(ZymDecodeFrame, kFrame);
    ReadFacts(state, &source, 1);
}
BENCHMARK(BM_PeerFactsProbeResponse)->Apply(zymbench::FixedIterations);

void BM_PeerFactsProbeResponseBaseline(benchmark::State &state)
{
    uint64_t before = gNews.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WalkElements(kFrame.data() + kElementsAt, kFrame.size() - kElementsAt));
    CountNews(state, before);
}
BENCHMARK(BM_PeerFactsProbeResponseBaseline)->Apply(zymbench::FixedIterations);

// A device record's blocks: P2P attributes (capability, device info) and the
// WPS attributes of the probe response.
const Bytes kBlock1 = P2pAttr(2, {0x25, 0x00}) + P2pAttr(13, DeviceInfo("Phone-A"));
// Holds seven of the twelve WPS attributes in the frame, so its times are not for the same input
// as the frame's.
const Bytes kBlock2 = [] {
    Bytes b = WpsTlv(0x1021, Bytes().Str("Example Devices")) +
              WpsTlv(0x1023, Bytes().Str("Phone")) + WpsTlv(0x1024, Bytes().Str("A1")) +
              WpsTlv(0x1042, Bytes().Str("0001")) + WpsTlv(0x1054, Phone()) +
              WpsTlv(0x1011, Bytes().Str("Phone-A")) + WpsTlv(0x1008, Bytes().Be16(0x0188));
    return b;
}();

void BM_PeerFactsDeviceRecord(benchmark::State &state)
{
    ZymDecodeSource sources[] = {Source(ZymDecodeP2pAttributes, kBlock1),
                                 Source(ZymDecodeWpsAttributes, kBlock2)};
    ReadFacts(state, sources, 2);
}
BENCHMARK(BM_PeerFactsDeviceRecord)->Apply(zymbench::FixedIterations);

void BM_PeerFactsDeviceRecordBaseline(benchmark::State &state)
{
    uint64_t before = gNews.load();
    for (auto _ : state) {
        uint32_t sum = 0;
        // The two blocks differ in layout: one-byte ids with little-endian lengths here, two-byte
        // ids with big-endian lengths in the next.
        Walk(kBlock1.data(), kBlock1.size(), 1, 2, false, sum);
        Walk(kBlock2.data(), kBlock2.size(), 2, 2, true, sum);
        benchmark::DoNotOptimize(sum);
    }
    CountNews(state, before);
}
BENCHMARK(BM_PeerFactsDeviceRecordBaseline)->Apply(zymbench::FixedIterations);

// Every field of the probe response's tree through ZymDecodeTreeGetField;
// per_step is the time per field.
void BM_TreeWalk(benchmark::State &state)
{
    ZymDecodeSource source = Source(ZymDecodeFrame, kFrame);
    ZymDecodeTree *tree = nullptr;
    ZymDecodeTreeCreate(&source, &tree);
    uint32_t count = 0;
    // Creation and counting stay outside the timed loop, which measures field access alone. One
    // count serves all iterations because nothing changes the tree.
    ZymDecodeTreeFieldCount(tree, &count);
    ZymDecodeField field;
    field.size = sizeof field;
    for (auto _ : state) {
        for (uint32_t i = 0; i < count; i++) {
            ZymDecodeTreeGetField(tree, i, &field);
            benchmark::DoNotOptimize(field.value);
        }
    }
    zymbench::CountSteps(state, count);
    state.counters["fields"] = double(count);
    ZymDecodeTreeDestroy(tree);
}
BENCHMARK(BM_TreeWalk)->Apply(zymbench::FixedIterations);

}  // namespace

BENCHMARK_MAIN();

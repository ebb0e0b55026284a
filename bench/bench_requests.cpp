/* Driver requests against a responder that answers at once, beside a
 * baseline that builds the same request bytes on the stack, hands them to
 * the same responder and copies the same value out.  What the library adds
 * is the WLAN buffer that every request travels in (allocation, the copy into
 * it, release); the allocation pair is measured on its own as well, and the
 * same read through the whole simulator shows what the responder leaves out. */
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/bytes.h"
#include "support.h"
#include "transport/control.h"
#include "transport/variables.h"
#include "zymsim.h"

namespace {

using zymbench::Allocations;
using zymbench::CountAllocations;
using zymbench::FixedIterations;

const uint32_t kBssIndex = 3;
const uint32_t kStartPayloadSize = 80;

/* Variable gets receive a 4-byte value; everything else succeeds bare. */
uint32_t AnswerAtOnce(void *, uint32_t, uint8_t *buffer, uint32_t size, uint32_t *bytesReturned)
{
    if (size >= kVariableGetHeaderSize + 4 && LoadLe32(buffer) == kDirectionGet &&
        LoadLe32(buffer + 4) == kVariableGetCode) {
        StoreLe32(buffer + kVariableGetHeaderSize, kBssIndex);
        *bytesReturned = kVariableGetHeaderSize + 4;
    }
    return ERROR_SUCCESS;
}

struct Responding {
    Responding() : context(zymbench::Adapter()->context)
    {
        zymsim_set_responder(AnswerAtOnce, nullptr);
    }
    ~Responding()
    {
        zymsim_set_responder(nullptr, nullptr);
    }
    const InterfaceContext *context;
};

uint32_t SendRequestBytes(const InterfaceContext *context, uint8_t *request, uint32_t size,
                          DWORD *returned)
{
    *returned = 0;
    return WlanIhvControl(context->clientHandle, &context->interfaceGuid,
                          wlan_ihv_control_type_driver, size, request, size, request, returned);
}

/* The bytes of a 256-byte variable read, built where they are sent. */
__attribute__((noinline)) uint32_t SendQueryBytes(const InterfaceContext *context, const char *name,
                                                  void *dest, uint32_t copyLength)
{
    uint8_t request[kVariableGetHeaderSize + kVariableReadSize];
    StoreLe32(request + 0, kDirectionGet);
    StoreLe32(request + 4, kVariableGetCode);
    StoreLe32(request + 8, sizeof request);
    StoreLe32(request + 12, kRequestMarker);
    std::memset(request + kVariableGetHeaderSize, 0, kVariableReadSize);
    std::memcpy(request + kVariableGetHeaderSize, name, std::strlen(name) + 1);
    DWORD returned;
    uint32_t result = SendRequestBytes(context, request, sizeof request, &returned);
    if (result == ERROR_SUCCESS && returned > kVariableGetHeaderSize)
        std::memcpy(dest, request + kVariableGetHeaderSize, copyLength);
    return result;
}

/* The bytes of the discovery start command with its 80-byte payload. */
__attribute__((noinline)) uint32_t SendCommandBytes(const InterfaceContext *context,
                                                    uint32_t commandCode, uint32_t parameterWord,
                                                    const uint8_t *payload)
{
    uint8_t request[kCommandHeaderSize + kStartPayloadSize];
    StoreLe32(request + 0, kDirectionSet);
    StoreLe32(request + 4, 0);
    StoreLe32(request + 8, kRequestMarker);
    StoreLe32(request + 12, kCommandHeaderWord);
    StoreLe32(request + 16, commandCode);
    StoreLe32(request + 20, parameterWord);
    StoreLe32(request + 24, 0);
    std::memcpy(request + kCommandHeaderSize, payload, kStartPayloadSize);
    DWORD returned;
    return SendRequestBytes(context, request, sizeof request, &returned);
}

void BM_QueryVariable(benchmark::State &state)
{
    Responding responding;
    uint64_t before = Allocations();
    for (auto _ : state) {
        uint32_t index = 0;
        if (QueryVariable(responding.context, "p2p_dev", &index, sizeof index).kind != kResultOk)
            state.SkipWithError("QueryVariable failed");
        benchmark::DoNotOptimize(index);
    }
    CountAllocations(state, "allocs_per_call", before);
}
BENCHMARK(BM_QueryVariable)->Apply(FixedIterations);

void BM_QueryVariableBaseline(benchmark::State &state)
{
    Responding responding;
    for (auto _ : state) {
        uint32_t index = 0;
        if (SendQueryBytes(responding.context, "p2p_dev", &index, sizeof index) != 0)
            state.SkipWithError("request failed");
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_QueryVariableBaseline)->Apply(FixedIterations);

void BM_SetDriverCommand(benchmark::State &state)
{
    Responding responding;
    uint8_t payload[kStartPayloadSize] = {0x80, 0x01, 0x24, 0x00, 3, 0, 0, 0, 3};
    uint64_t before = Allocations();
    for (auto _ : state) {
        if (SetDriverCommand(responding.context, kCommandDiscoveryStart, kBssIndex, payload,
                             sizeof payload)
                .kind != kResultOk)
            state.SkipWithError("SetDriverCommand failed");
    }
    CountAllocations(state, "allocs_per_call", before);
}
BENCHMARK(BM_SetDriverCommand)->Apply(FixedIterations);

void BM_SetDriverCommandBaseline(benchmark::State &state)
{
    Responding responding;
    uint8_t payload[kStartPayloadSize] = {0x80, 0x01, 0x24, 0x00, 3, 0, 0, 0, 3};
    for (auto _ : state) {
        if (SendCommandBytes(responding.context, kCommandDiscoveryStart, kBssIndex, payload) != 0)
            state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_SetDriverCommandBaseline)->Apply(FixedIterations);

/* The WLAN buffer of a 256-byte read: what the library adds to the baseline. */
__attribute__((noinline)) void AllocateRequestBuffer(uint32_t size)
{
    void *buffer = WlanAllocateMemory(size);
    benchmark::DoNotOptimize(buffer);
    WlanFreeMemory(buffer);
}

void BM_WlanBuffer(benchmark::State &state)
{
    for (auto _ : state)
        AllocateRequestBuffer(kVariableGetHeaderSize + kVariableReadSize);
}
BENCHMARK(BM_WlanBuffer)->Apply(FixedIterations);

/* The same read through the simulator's driver model, trace and faults. */
void BM_QueryVariableSimulated(benchmark::State &state)
{
    const InterfaceContext *context = zymbench::Adapter()->context;
    uint32_t sinceClear = 0;
    for (auto _ : state) {
        uint32_t index = 0;
        if (QueryVariable(context, "p2p_dev", &index, sizeof index).kind != kResultOk)
            state.SkipWithError("QueryVariable failed");
        benchmark::DoNotOptimize(index);
        if (++sinceClear == 1024) {
            zymsim_trace_clear();
            sinceClear = 0;
        }
    }
    zymsim_trace_clear();
}
BENCHMARK(BM_QueryVariableSimulated)->Apply(FixedIterations);

}  // namespace

BENCHMARK_MAIN();

/*
 * Loads the adapter's starting retry limits into the simulator, reads and changes them there, and
 * builds the exact request bytes that the tests compare with the trace. The limits pass through a
 * JSON patch made from the same initial values that the tests use as expectations, so both sides
 * stay in step.
 */
#include "retry_fixture.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace retrytest {

// Shifts give little-endian order whatever the host's byte order is.
static Bytes Le32Bytes(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

static Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

static Bytes Text(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

Bytes TidReadRequest(uint8_t tid)
{
    // The name with its NUL takes 29 bytes, then come 4 zero bytes and the TID pair, 35 in all.
    // The rest is zero up to 256.
    Bytes body = Concat({Text("bsscfg:ampdu_retry_limit_tid"), {0}, Le32Bytes(0), {tid, 0}});
    body.resize(256, 0);
    // The length word counts the 16-byte header too, so it is 272.
    return Concat({Le32Bytes(0xFFFEDA3Fu), Le32Bytes(0xFFE41526u), Le32Bytes(16 + 256),
                   Le32Bytes(0xABADCEDEu), body});
}

static Bytes SetRequest(const Bytes &body)
{
    // Unlike the read header, this one has no length word.
    return Concat({Le32Bytes(0xFFFEDA3Eu), Le32Bytes(0xABADCEDEu), Le32Bytes(0xFFE41527u), body});
}

Bytes TidWriteRequest(uint8_t tid, uint8_t limit)
{
    return SetRequest(Concat({Text("ampdu_retry_limit_tid"), {0}, {tid, limit}}));
}

Bytes TableWriteRequest(const Bytes &table)
{
    return SetRequest(Concat({Text("wme_tx_params"), {0}, table}));
}

}  // namespace retrytest

namespace retrytest {

::testing::AssertionResult LoadRetryScenario(uint32_t ampduMac)
{
    std::string table;
    // Two hex digits and the NUL need 3 bytes.
    char cell[4];
    for (uint8_t b : InitialTable()) {
        std::snprintf(cell, sizeof cell, "%02x", b);
        table += cell;
    }
    nlohmann::json limits = nlohmann::json::array();
    for (int tid = 0; tid < 8; tid++)
        limits.push_back(InitialTidLimit(tid));
    nlohmann::json patch = {
        {"adapter", {{"ampdumac", ampduMac}, {"wmeTxParams", table}, {"tidRetryLimits", limits}}}};
    return zymtest::PatchScenario(patch.dump());
}

Bytes DriverTable()
{
    Bytes table(24);
    zymsim_get_wme_tx_params(table.data());
    return table;
}

int DriverTidLimit(int tid)
{
    return zymsim_get_tid_retry_limit((uint32_t)tid);
}

void SetDriverTidLimit(int tid, int limit)
{
    // The cast keeps the low 8 bits, so a limit must lie in 0 to 255.
    zymsim_set_tid_retry_limit((uint32_t)tid, (uint8_t)limit);
}

}  // namespace retrytest

/*
 * Builds driver requests as raw bytes and sends them through a WLAN client handle. The builders
 * size the buffer first and then write the little-endian header fields at fixed offsets; WlanTest
 * opens the client, and Exchange passes a request on and hands back the service's result.
 */
#include "sim_fixture.h"

#include <algorithm>

namespace simtest {

Bytes VariableGet(const std::string &name, size_t room, uint8_t fill)
{
    // The name "ver" with room 0 gives 16 + 4 = 20 bytes, and with room 64 it gives 80.
    Bytes request(16 + std::max(room, name.size() + 1), fill);
    SetLe32(request, 0, kGet);
    SetLe32(request, 4, 0xFFE41526u);
    SetLe32(request, 8, (uint32_t)request.size());
    SetLe32(request, 12, kMarker);
    std::copy(name.begin(), name.end(), request.begin() + 16);
    // Written explicitly, since a non-zero `fill` would leave the name without its end.
    request[16 + name.size()] = 0;
    return request;
}

Bytes VariableSet(const std::string &name, const Bytes &value)
{
    // The zero fill supplies the name's NUL: "ver" with a 4-byte value takes 12 + 3 + 1 + 4 = 20
    // bytes.
    Bytes request(12 + name.size() + 1 + value.size(), 0);
    SetLe32(request, 0, kSet);
    SetLe32(request, 4, kMarker);
    SetLe32(request, 8, 0xFFE41527u);
    std::copy(name.begin(), name.end(), request.begin() + 12);
    std::copy(value.begin(), value.end(), request.begin() + 12 + name.size() + 1);
    return request;
}

Bytes Command(uint32_t direction, uint32_t code, uint32_t parameter, const Bytes &payload)
{
    Bytes request(28 + payload.size(), 0);
    SetLe32(request, 0, direction);
    SetLe32(request, 8, kMarker);
    SetLe32(request, 12, 24);
    SetLe32(request, 16, code);
    SetLe32(request, 20, parameter);
    std::copy(payload.begin(), payload.end(), request.begin() + 28);
    return request;
}

void WlanTest::SetUp()
{
    SimTest::SetUp();
    DWORD negotiated = 0;
    ASSERT_EQ(WlanOpenHandle(2, nullptr, &negotiated, &client), 0u);
    EXPECT_EQ(negotiated, 2u);
    zymtest::String16 text = zymtest::AdapterGuid();
    ASSERT_GE(CLSIDFromString((LPCOLESTR)text.c_str(), &guid), 0);
}

void WlanTest::TearDown()
{
    EXPECT_EQ(WlanCloseHandle(client, nullptr), 0u);
    SimTest::TearDown();
}

DWORD WlanTest::Exchange(Bytes &buffer, DWORD *returned, DWORD type, int outDelta)
{
    DWORD bytes = 0;
    // The answer overwrites the request in `buffer`. The sum is made in int so that a negative
    // `outDelta` works: 20 bytes with -4 gives an out size of 16.
    DWORD result = WlanIhvControl(client, &guid, (WLAN_IHV_CONTROL_TYPE)type, (DWORD)buffer.size(),
                                  buffer.data(), (DWORD)((int)buffer.size() + outDelta),
                                  buffer.data(), &bytes);
    if (returned)
        *returned = bytes;
    return result;
}

}  // namespace simtest

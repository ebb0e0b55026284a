/* A client of the simulated WLAN service on the adapter's interface, and
 * driver requests built byte by byte. */
#ifndef SIM_FIXTURE_H
#define SIM_FIXTURE_H

#include <string>

#include "platform.h"
#include "zymtest.h"

namespace simtest {

using zymtest::Bytes;

const uint32_t kGet = 0xFFFEDA3Fu;
const uint32_t kSet = 0xFFFEDA3Eu;
const uint32_t kMarker = 0xABADCEDEu;

using zymtest::SetLe32;

/* {get, 0xFFE41526, total, marker}, the name, its NUL, then `fill` up to
 * `room` request bytes (at least the name and its NUL). */
Bytes VariableGet(const std::string &name, size_t room, uint8_t fill = 0);
/* {set, marker, 0xFFE41527}, the name, its NUL, the value. */
Bytes VariableSet(const std::string &name, const Bytes &value);
/* {direction, 0, marker, 24, code, parameter, 0}, the payload. */
Bytes Command(uint32_t direction, uint32_t code, uint32_t parameter, const Bytes &payload = {});

class WlanTest : public zymtest::SimTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    /* Sends `buffer` as in and out buffer, as the library does; `outDelta`
     * makes the out size differ from the in size. */
    DWORD Exchange(Bytes &buffer, DWORD *returned = nullptr, DWORD type = 1, int outDelta = 0);

    HANDLE client = nullptr;
    GUID guid{};
};

}  // namespace simtest

#endif

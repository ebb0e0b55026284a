/* The simulated service extension takes only well-formed IE requests. */
#include "zymtest.h"

#include <cstring>

#include "core/library.h"
#include "platform.h"

using namespace zymtest;

namespace {

class IeServiceTest : public HandleTest {
  protected:
    uint32_t Send(Bytes &request, DWORD *returned = nullptr)
    {
        DWORD count = 0;
        uint32_t result = WlanIhvControl(handle->context->clientHandle,
                                         &handle->context->interfaceGuid,
                                         wlan_ihv_control_type_service, (DWORD)request.size(),
                                         request.data(), (DWORD)request.size(), request.data(),
                                         &count);
        if (returned)
            *returned = count;
        return result;
    }
};

/* A probe for the default scenario's first peer. */
Bytes Probe()
{
    return HexBytes("00101800 00000000 1c000000 00000000 1c000000 10000000 00000000"
                    "00000000 10000000 000000000000 0000");
}

TEST_F(IeServiceTest, MalformedRequestsAreRefused)
{
    ASSERT_TRUE(PatchScenario(R"({"peers": [{"deviceAddress": "00:00:00:00:00:00",
                                             "interfaceAddress": "02:00:00:00:00:01"}]})"));
    Bytes probe = Probe();
    EXPECT_EQ(Send(probe), 234u);
    EXPECT_EQ(Le32(&probe[24]), 16u) << "an empty reply is its 16-byte header";

    /* Every header and query word but the length and the address is fixed. */
    const size_t fixedBytes[] = {0, 3, 4, 8, 12, 16, 20, 28, 31, 32, 35, 42, 43};
    for (size_t offset : fixedBytes) {
        SCOPED_TRACE(offset);
        Bytes bad = Probe();
        bad[offset] ^= 0x01;
        EXPECT_EQ(Send(bad), 87u);
    }
    Bytes longer = Probe();
    longer.push_back(0);
    EXPECT_EQ(Send(longer), 87u) << "in size must be 28 + max(offered, 16)";
    Bytes offered = Probe();
    offered[24] = 17;
    EXPECT_EQ(Send(offered), 87u);
}

}  // namespace

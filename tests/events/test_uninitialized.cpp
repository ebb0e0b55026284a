/* Calls that fail on their arguments need no library state: they work even
 * before the first ZymWlanInitialize has created the library lock. */
#include "zymtest.h"

using namespace zymtest;

TEST(Uninitialized, ArgumentChecksComeFirst)
{
    ZymWlanDiscoverParams params = {};
    params.size = sizeof params;
    EXPECT_EQ(RegisterForFrameRxNotifications(nullptr, nullptr, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, nullptr), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, &params), ZymWlanNullArgument);
    params.size = 0;
    EXPECT_EQ(ZymWlanDiscoverDevices(nullptr, &params), ZymWlanInvalidParameter);
    EXPECT_EQ(ZymWlanDiscoverDevicesCancel(nullptr), ZymWlanInvalidParameter);
    ZymWlanDiscoveredDeviceList *list = nullptr;
    EXPECT_EQ(ZymWlanCreateDiscoveredDeviceList(nullptr, 0, &list), ZymWlanNullArgument);
    EXPECT_EQ(ZymWlanDestroyDiscoveredDeviceList(nullptr), ZymWlanNullArgument);
}

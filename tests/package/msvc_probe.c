/*
 * Links against the packaged MSVC import library (no C runtime: the entry
 * point is probe) and calls every export through it with arguments that the
 * library refuses before it touches anything.  Exit status 0, or the ordinal
 * of the first export that did not answer as expected.
 */
#include "zymwlanapi.h"

#define EXPECT(ordinal, call, status) \
    if ((call) != (status))           \
    return ordinal

int probe(void)
{
    uint32_t version = 0;
    uint32_t size = 0;
    int32_t rssi = 0;
    uint8_t peer[6] = {0};
    ZymWlanFrameRetryInfo info = {12, 0, 0};

    EXPECT(1, ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, &version), ZymWlanSuccess);
    EXPECT(1, version, ZYMWLAN_INTERFACE_VERSION);
    EXPECT(3, ZymWlanOpen(NULL, NULL), ZymWlanNullArgument);
    EXPECT(4, ZymWlanClose(NULL), ZymWlanSuccess);
    EXPECT(5, ZymWlanHandleInfo(NULL, NULL), ZymWlanNullArgument);
    EXPECT(6, ZymWlanCreateDiscoveredDeviceList(NULL, 0, NULL), ZymWlanNullArgument);
    EXPECT(7, ZymWlanDiscoveredDeviceListEnum(NULL, NULL, 0), ZymWlanNullArgument);
    EXPECT(8, ZymWlanDestroyDiscoveredDeviceList(NULL), ZymWlanNullArgument);
    EXPECT(9, ZymWlanDiscoverDevices(NULL, NULL), ZymWlanNullArgument);
    EXPECT(10, ZymWlanDiscoverDevicesCancel(NULL), ZymWlanInvalidParameter);
    EXPECT(11, ZymWlanUpdateVndrIes(NULL, NULL, 0, NULL, 0), ZymWlanNullArgument);
    EXPECT(12, ZymWlanCreateIeInfoList(NULL, NULL, NULL), ZymWlanNullArgument);
    EXPECT(13, ZymWlanGetIeInfoListEnum(NULL, NULL, 0), ZymWlanNullArgument);
    EXPECT(14, ZymWlanDestroyIeInfoList(NULL), ZymWlanInvalidParameter);
    EXPECT(15, ZymWlanGetRssi(NULL, peer, &rssi), ZymWlanNullArgument);
    EXPECT(16, RegisterForFrameRxNotifications(NULL, NULL, NULL), ZymWlanNullArgument);
    EXPECT(17, ZymWlanApiGetFrameRetryRestoreBlob(NULL, 0, NULL, &size), ZymWlanNullArgument);
    EXPECT(18, ZymWlanApiSetFrameRetryRestoreBlob(NULL, 0, NULL, 0), ZymWlanNullArgument);
    EXPECT(19, ZymWlanApiGetFrameRetryInfo(NULL, 0, &info), ZymWlanNullArgument);
    EXPECT(20, ZymWlanApiSetFrameRetryInfo(NULL, 0, &info), ZymWlanNullArgument);
    EXPECT(2, ZymWlanDeinitialize(), ZymWlanSuccess);
    return 0;
}

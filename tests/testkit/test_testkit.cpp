/* The test kit's ZYMWLANAPI.dll: the library's exports at their ordinals and
 * the control API beside them, one simulated adapter behind both, and no
 * way to take it for the real DLL. */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "zymsim.h"
#include "zymwlanapi.h"

namespace {

// The position is the contract: the entry at index i is the export expected at ordinal i + 1, so
// ZymWlanInitialize is 1 and ZymWlanApiSetFrameRetryInfo is 20. The ordinal test indexes this
// array up to 19, so a name inserted in the middle shifts the expected ordinal of those after it.
const char *const kExports[] = {
    "ZymWlanInitialize",
    "ZymWlanDeinitialize",
    "ZymWlanOpen",
    "ZymWlanClose",
    "ZymWlanHandleInfo",
    "ZymWlanCreateDiscoveredDeviceList",
    "ZymWlanDiscoveredDeviceListEnum",
    "ZymWlanDestroyDiscoveredDeviceList",
    "ZymWlanDiscoverDevices",
    "ZymWlanDiscoverDevicesCancel",
    "ZymWlanUpdateVndrIes",
    "ZymWlanCreateIeInfoList",
    "ZymWlanGetIeInfoListEnum",
    "ZymWlanDestroyIeInfoList",
    "ZymWlanGetRssi",
    "RegisterForFrameRxNotifications",
    "ZymWlanApiGetFrameRetryRestoreBlob",
    "ZymWlanApiSetFrameRetryRestoreBlob",
    "ZymWlanApiGetFrameRetryInfo",
    "ZymWlanApiSetFrameRetryInfo",
};

HMODULE Kit()
{
    // This takes no reference on the module, so callers have nothing to free; the result is null
    // when no module of that name is loaded.
    return GetModuleHandleA("ZYMWLANAPI.dll");
}

/* Opens the scenario's adapter; closes and deinitialises on destruction. */
class Opened {
  public:
    Opened()
    {
        // The GUID is plain ASCII text, so widening it character by character gives valid UTF-16;
        // the terminating zero has to be added by hand because the vector copies the characters
        // alone.
        std::string text = zymsim_interface_guid();
        std::vector<ZymWlanChar16> guid(text.begin(), text.end());
        guid.push_back(0);
        initialized_ = ZymWlanInitialize(ZYMWLAN_INTERFACE_VERSION, nullptr) == ZymWlanSuccess;
        if (initialized_)
            status = ZymWlanOpen(guid.data(), &handle);
    }
    ~Opened()
    {
        if (status == ZymWlanSuccess)
            ZymWlanClose(handle);
        // Deinitialising depends on initialized_ and not on status, because a failed open still
        // leaves an initialised library behind. It comes after the close, which needs the library
        // up.
        if (initialized_)
            ZymWlanDeinitialize();
    }
    ZymWlanHandle *handle = nullptr;
    // This value remains when ZymWlanInitialize fails, since the open is then not tried.
    ZymWlanStatus status = ZymWlanNotInitialized;

  private:
    bool initialized_ = false;
};

class Testkit : public ::testing::Test {
  protected:
    void SetUp() override
    {
        zymsim_reset();
    }
};

TEST_F(Testkit, LibraryExportsAtTheirOrdinalsAndTheControlApiByName)
{
    ASSERT_NE(Kit(), nullptr);
    for (unsigned ordinal = 1; ordinal <= 20; ordinal++) {
        const char *name = kExports[ordinal - 1];
        FARPROC byName = GetProcAddress(Kit(), name);
        // Two failed lookups would also compare equal below, so the name has to be found first for
        // the ordinal comparison to mean anything.
        EXPECT_NE(byName, nullptr) << name;
        EXPECT_EQ(byName, GetProcAddress(Kit(), MAKEINTRESOURCEA(ordinal))) << name;
    }
    for (const char *name : {"zymsim_reset", "zymsim_load_scenario_file", "zymsim_last_error"})
        EXPECT_NE(GetProcAddress(Kit(), name), nullptr) << name;
    /* Its Windows functions stay inside. */
    for (const char *name : {"WlanOpenHandle", "WlanIhvControl", "SetupDiGetClassDevsW",
                             "GetAdaptersAddresses", "zymsim_devices_create"})
        EXPECT_EQ(GetProcAddress(Kit(), name), nullptr) << name;
    EXPECT_EQ(GetModuleHandleA("wlanapi.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("setupapi.dll"), nullptr);
}

TEST_F(Testkit, VersionResourceAndDriverVersionSaySimulated)
{
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(Kit(), path, MAX_PATH), 0u);
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
    void *value = nullptr;
    UINT length = 0;
    // The key 040904B0 is US English with the Unicode code page. The pointer returned in value
    // points into info, so that buffer has to stay alive while the text is read.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileDescription", &value,
                               &length));
    EXPECT_NE(std::wstring(static_cast<const wchar_t *>(value)).find(L"simulated"),
              std::wstring::npos);

    // The scenario's version has no suffix, so finding "(simulated)" in versionText shows that the
    // kit appends it.
    ASSERT_EQ(zymsim_load_scenario(R"({"adapter": {"version": "drv 1.2"}})"), 0)
        << zymsim_last_error();
    Opened opened;
    ASSERT_EQ(opened.status, ZymWlanSuccess);
    ZymWlanHandleInfoRecord record = {};
    record.size = sizeof record;
    ASSERT_EQ(ZymWlanHandleInfo(opened.handle, &record), ZymWlanSuccess);
    EXPECT_STREQ(reinterpret_cast<const char *>(record.versionText), "drv 1.2 (simulated)");
}

/* A scenario loaded through the control API is what the library sees. */
TEST_F(Testkit, ControlApiAndLibraryShareOneAdapter)
{
    ASSERT_EQ(
        zymsim_load_scenario(
            R"({"peers": [{"deviceAddress": "02:00:00:00:00:07", "connected": true, "rssi": -33}]})"),
        0)
        << zymsim_last_error();
    Opened opened;
    ASSERT_EQ(opened.status, ZymWlanSuccess);
    const uint8_t peer[6] = {0x02, 0, 0, 0, 0, 0x07};
    // Starting from 0 keeps an untouched output from passing for the scenario's -33.
    int32_t rssi = 0;
    ASSERT_EQ(ZymWlanGetRssi(opened.handle, peer, &rssi), ZymWlanSuccess);
    EXPECT_EQ(rssi, -33);
}

/* The kit counts the library's heap blocks: a handle holds some until it is
 * closed, and an armed heap failure reaches the library. */
TEST_F(Testkit, CountsTheLibrarysHeapBlocks)
{
    EXPECT_EQ(zymsim_heap_is_simulated(), 1);
    ASSERT_EQ(zymsim_heap_outstanding(), 0u);
    {
        // The inner scope makes the destructor close the handle and deinitialise before the count
        // is read again.
        Opened opened;
        ASSERT_EQ(opened.status, ZymWlanSuccess);
        EXPECT_GT(zymsim_heap_outstanding(), 0u);
    }
    EXPECT_EQ(zymsim_heap_outstanding(), 0u);
    EXPECT_GT(zymsim_heap_allocations(), 0u);

    ASSERT_EQ(zymsim_fail_heap_alloc(1), 0) << zymsim_last_error();
    Opened failed;
    // Opened stores the result of ZymWlanOpen alone, so this status shows that initialising
    // succeeded and the open met the failure. The object is still alive at the last count, so a
    // zero there means the failed open released its own blocks.
    EXPECT_EQ(failed.status, ZymWlanOutOfMemory);
    EXPECT_EQ(zymsim_alloc_fault_fired(), 1);
    EXPECT_EQ(zymsim_heap_outstanding(), 0u);
}

}  // namespace

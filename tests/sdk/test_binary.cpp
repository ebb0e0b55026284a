/* The library binary as applications load it: every export by name (and on
 * Windows at its ordinal), and the DLL's version resource. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zymwlanapi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Opens the built library through the platform's loader, so that the names are looked up as an
// application would look them up at run time. One table of exports drives both platforms: Windows
// compares each name with its ordinal and then reads the version resource, while elsewhere each
// name is looked up with dlsym.
struct Export {
    unsigned ordinal;
    const char *name;
};

// The ordinals are used on Windows only. They run from 1 to 20 without a gap, and the Windows test
// probes 21 as the first free one, so a new export needs a change in both places.
const Export kExports[] = {
    {1, "ZymWlanInitialize"},
    {2, "ZymWlanDeinitialize"},
    {3, "ZymWlanOpen"},
    {4, "ZymWlanClose"},
    {5, "ZymWlanHandleInfo"},
    {6, "ZymWlanCreateDiscoveredDeviceList"},
    {7, "ZymWlanDiscoveredDeviceListEnum"},
    {8, "ZymWlanDestroyDiscoveredDeviceList"},
    {9, "ZymWlanDiscoverDevices"},
    {10, "ZymWlanDiscoverDevicesCancel"},
    {11, "ZymWlanUpdateVndrIes"},
    {12, "ZymWlanCreateIeInfoList"},
    {13, "ZymWlanGetIeInfoListEnum"},
    {14, "ZymWlanDestroyIeInfoList"},
    {15, "ZymWlanGetRssi"},
    {16, "RegisterForFrameRxNotifications"},
    {17, "ZymWlanApiGetFrameRetryRestoreBlob"},
    {18, "ZymWlanApiSetFrameRetryRestoreBlob"},
    {19, "ZymWlanApiGetFrameRetryInfo"},
    {20, "ZymWlanApiSetFrameRetryInfo"},
};

#ifdef _WIN32
class Binary : public ::testing::Test {
  protected:
    void SetUp() override
    {
        module_ = LoadLibraryA(ZYMWLAN_LIBRARY_FILE);
        ASSERT_NE(module_, nullptr) << ZYMWLAN_LIBRARY_FILE;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the module may be null
        // here.
        if (module_)
            FreeLibrary(module_);
    }

    /* A string of the version resource, or "(missing)". */
    std::wstring VersionText(const std::vector<unsigned char> &info, const wchar_t *name)
    {
        // The block is named by language 0409, US English, and code page 04B0, which is 1200,
        // Unicode. A resource built under another language block would read as missing.
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        void *value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0)
            return L"(missing)";
        // `value` points into `info`; the returned string is a copy and does not depend on that
        // buffer.
        return static_cast<const wchar_t *>(value);
    }

    HMODULE module_ = nullptr;
};

TEST_F(Binary, EveryExportAtItsOrdinal)
{
    for (const Export &e : kExports) {
        FARPROC byName = GetProcAddress(module_, e.name);
        // Needed besides the comparison below, because two failed lookups are both null and would
        // compare equal.
        EXPECT_NE(byName, nullptr) << e.name;
        // MAKEINTRESOURCEA puts the number in the place of the name pointer, which makes
        // GetProcAddress look up by ordinal.
        EXPECT_EQ(byName, GetProcAddress(module_, MAKEINTRESOURCEA(e.ordinal)))
            << e.name << " is not ordinal " << e.ordinal;
    }
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(21)), nullptr) << "an export beyond 20";
    EXPECT_EQ(GetProcAddress(module_, "zymsim_reset"), nullptr) << "the simulator inside";
}

TEST_F(Binary, VersionResourceFollowsTheHeader)
{
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(module_, path, MAX_PATH), 0u);
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root block holds the fixed binary part of the resource. `fixed` points into `info`,
    // which must outlive it.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    // Each 32-bit half packs two 16-bit numbers: version 2.5 gives 0x00020005. In the lower half a
    // patch of 3 gives 0x00030000, so the fourth number must be 0.
    EXPECT_EQ(fixed->dwFileVersionMS, (DWORD)(ZYMWLAN_VERSION_MAJOR << 16 | ZYMWLAN_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, (DWORD)(ZYMWLAN_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_DLL);

    const char *version = ZYMWLAN_VERSION_STRING;
    // Widens character by character, which is right for ASCII text only.
    std::wstring wideVersion(version, version + strlen(version));
    EXPECT_EQ(VersionText(info, L"FileVersion"), wideVersion);
    EXPECT_EQ(VersionText(info, L"ProductVersion"), wideVersion);
    EXPECT_EQ(VersionText(info, L"ProductName"), L"zymwlanapi");
    EXPECT_EQ(VersionText(info, L"OriginalFilename"), L"ZYMWLANAPI.dll");
    // The wording of the description is free; it only has to be there.
    EXPECT_NE(VersionText(info, L"FileDescription"), L"(missing)");
}
#else
TEST(Binary, EveryExportVisible)
{
    // RTLD_NOW resolves the library's undefined functions at load, so a missing dependency fails
    // here and not at a later call.
    void *library = dlopen(ZYMWLAN_LIBRARY_FILE, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const Export &e : kExports)
        EXPECT_NE(dlsym(library, e.name), nullptr) << e.name;
    dlclose(library);
}
#endif

}  // namespace

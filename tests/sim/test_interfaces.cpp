/* The WLAN interfaces of a scenario: listed by WlanEnumInterfaces, and
 * only the vendor's reaches the driver. */
#include <string>

#include "sim_fixture.h"

using namespace simtest;

// Listed by the scenario below as an interface that is not the vendor's; kUnlisted appears in no
// scenario, which gives the two different errors.
static const char kForeign[] = "{11111111-2222-3333-4444-555555555555}";
static const char kUnlisted[] = "{99999999-2222-3333-4444-555555555555}";

// Stops at the NUL or at the array's capacity, so a description that fills the array is read
// without running past it.
static std::u16string Description(const WLAN_INTERFACE_INFO &info)
{
    std::u16string text;
    for (size_t i = 0; i < WLAN_MAX_NAME_LENGTH && info.strInterfaceDescription[i]; i++)
        text.push_back((char16_t)info.strInterfaceDescription[i]);
    return text;
}

// A non-negative HRESULT is success. The GUID starts zeroed, so a failed parse is reported and
// still returns a defined value.
static GUID Guid(const char *text)
{
    GUID guid{};
    zymtest::String16 wide = zymtest::Utf16(text);
    EXPECT_GE(CLSIDFromString((LPCOLESTR)wide.c_str(), &guid), 0) << text;
    return guid;
}

TEST_F(WlanTest, WithoutAListTheAdapterIsTheOnlyInterface)
{
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    ASSERT_EQ(WlanEnumInterfaces(client, nullptr, &list), 0u);
    // The returned list counts as one WLAN allocation, to be released with WlanFreeMemory.
    EXPECT_EQ(zymsim_wlan_outstanding(), 1u);
    ASSERT_EQ(list->dwNumberOfItems, 1u);
    EXPECT_EQ(memcmp(&list->InterfaceInfo[0].InterfaceGuid, &guid, sizeof guid), 0);
    EXPECT_EQ(Description(list->InterfaceInfo[0]), u"ZYM Wireless Adapter");
    EXPECT_EQ(list->InterfaceInfo[0].isState, wlan_interface_state_connected);
    WlanFreeMemory(list);

    // 6 is ERROR_INVALID_HANDLE, 87 is ERROR_INVALID_PARAMETER, and 1062, injected below, is
    // ERROR_SERVICE_NOT_ACTIVE.
    EXPECT_EQ(WlanEnumInterfaces(nullptr, nullptr, &list), 6u);
    EXPECT_EQ(WlanEnumInterfaces(client, nullptr, nullptr), 87u);
    zymsim_fail_api("WlanEnumInterfaces", 1062);
    EXPECT_EQ(WlanEnumInterfaces(client, nullptr, &list), 1062u);
}

TEST_F(WlanTest, ListedInterfacesInOrderAndOnlyTheVendorsAnswers)
{
    // The second entry repeats the adapter's own GUID and has to say "vendor": true, or the load
    // is refused.
    std::string patch = std::string(R"({"interfaces": [
        {"guid": ")") + kForeign +
                        R"(", "description": "Réseau sans fil", "state": "disconnected"},
        {"guid": "{6B29FC40-CA47-1067-B31D-00DD010662DA}", "description": "ZYM", "vendor": true}]})";
    ASSERT_TRUE(zymtest::PatchScenario(patch));
    PWLAN_INTERFACE_INFO_LIST list = nullptr;
    ASSERT_EQ(WlanEnumInterfaces(client, nullptr, &list), 0u);
    ASSERT_EQ(list->dwNumberOfItems, 2u);
    GUID foreign = Guid(kForeign);
    EXPECT_EQ(memcmp(&list->InterfaceInfo[0].InterfaceGuid, &foreign, sizeof foreign), 0);
    // The two UTF-8 bytes of the accented letter in the JSON must arrive as one UTF-16 unit,
    // U+00E9.
    EXPECT_EQ(Description(list->InterfaceInfo[0]), u"R\u00e9seau sans fil");
    EXPECT_EQ(list->InterfaceInfo[0].isState, wlan_interface_state_disconnected);
    EXPECT_EQ(Description(list->InterfaceInfo[1]), u"ZYM");
    WlanFreeMemory(list);

    // The vendor's interface answers, a listed foreign one gives 50 (ERROR_NOT_SUPPORTED), and an
    // unlisted one gives 1168 (ERROR_NOT_FOUND).
    struct Case {
        GUID target;
        DWORD result;
    } cases[] = {{guid, 0}, {foreign, 50}, {Guid(kUnlisted), 1168}};
    for (const Case &c : cases) {
        // Built anew for each target, because the same buffer is passed as input and output.
        Bytes request = VariableGet("ver", 64);
        DWORD bytes = 0;
        EXPECT_EQ(WlanIhvControl(client, &c.target, (WLAN_IHV_CONTROL_TYPE)1, (DWORD)request.size(),
                                 request.data(), (DWORD)request.size(), request.data(), &bytes),
                  c.result);
    }
    EXPECT_STREQ(zymsim_interface_guid(), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
}

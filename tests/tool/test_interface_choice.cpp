/* The tool's choice of interface among those the WLAN service lists. */
#include <gtest/gtest.h>

#include "session/interface_choice.h"

using cli::ChooseFrom;
using cli::InterfaceRow;

namespace {

// The last member says whether the adapter answers. This row does not, so a choice without a
// selection passes over it, yet a selection can still name it.
const InterfaceRow kOther{"{1D2C3B4A-0000-4000-8000-00AABBCCDDEE}", "Other Adapter", "connected",
                          false};
const InterfaceRow kFirst{"{6B29FC40-CA47-1067-B31D-00DD010662DA}", "ZYM Wireless Adapter",
                          "connected", true};
// Shares its description with kFirst and differs in the GUID's last digit, so the description
// alone cannot tell them apart.
const InterfaceRow kSecond{"{6B29FC40-CA47-1067-B31D-00DD010662DB}", "ZYM Wireless Adapter",
                           "disconnected", true};

TEST(InterfaceChoice, TheOneThatAnswersWithoutASelection)
{
    std::string error;
    // The result is a zero-based index, so 1 is kFirst, while messages and selections count from
    // one.
    EXPECT_EQ(ChooseFrom({kOther, kFirst}, "", error), 1);
}

TEST(InterfaceChoice, SeveralThatAnswerAreNamedAndNoneIsTaken)
{
    std::string error;
    EXPECT_EQ(ChooseFrom({kOther, kFirst, kSecond}, "", error), -1);
    EXPECT_EQ(error, "2 interfaces answer:\n"
                     "  2 {6B29FC40-CA47-1067-B31D-00DD010662DA} \"ZYM Wireless Adapter\"\n"
                     "  3 {6B29FC40-CA47-1067-B31D-00DD010662DB} \"ZYM Wireless Adapter\"\n"
                     "give one with --interface GUID or --interface NUMBER");
    EXPECT_EQ(ChooseFrom({kOther, kFirst, kSecond}, "zym wireless adapter", error), -1);
    EXPECT_NE(error.find("2 interfaces are described so:"), std::string::npos);
}

TEST(InterfaceChoice, SelectionByGuidNumberOrDescription)
{
    // A number may carry leading zeros: "0003" is index 2, but "0", "00" and "4" lie outside 1 to
    // 3. GUIDs and descriptions match in either case, and part of a GUID matches nothing.
    const struct {
        const char *selection;
        int index;
    } cases[] = {
        {"{6b29fc40-ca47-1067-b31d-00dd010662db}", 2},
        {"1", 0},
        {"3", 2},
        {"other adapter", 0},
        {"01", 0},
        {"0003", 2},
        {"0", -1},
        {"4", -1},
        {"00", -1},
        {"{6B29FC40}", -1},
        {"Wi-Fi", -1},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_EQ(ChooseFrom({kOther, kFirst, kSecond}, c.selection, error), c.index)
            << c.selection;
        // Error text is present exactly when no row was chosen.
        EXPECT_EQ(error.empty(), c.index >= 0) << c.selection << ": " << error;
    }
}

TEST(InterfaceChoice, NoInterfacesAtAll)
{
    std::string error;
    EXPECT_EQ(ChooseFrom({}, "", error), -1);
    EXPECT_EQ(error, "there is no wireless interface");
}

}  // namespace

// Start pages and the VCI service instance.
#include "SettingsFixture.h"

namespace kvtest {
namespace {

std::string Page(CKelvarinSettings& settings, int n) {
    CString address("x");
    settings.GetSplashPage(address, n);
    return std::string(address);
}

TEST_F(SettingsTest, StartPagesOneToThreeAlwaysHaveAnAddress) {
    const std::string defaultTwo = Page(*settings, 2);
    ASSERT_FALSE(defaultTwo.empty());
    EXPECT_NE(Page(*settings, 1), "");
    EXPECT_NE(Page(*settings, 3), "");
    EXPECT_EQ(Page(*settings, 4), "");

    WriteString(User("Settings"), "Splash Page2", "BLANK");
    EXPECT_EQ(Page(*settings, 2), defaultTwo);
    WriteString(User("Settings"), "Splash Page7", "bLaNk");
    EXPECT_EQ(Page(*settings, 7), "");
    WriteString(User("Settings"), "Splash Page7", "http://shop.example/seven");
    EXPECT_EQ(Page(*settings, 7), "http://shop.example/seven");

    const std::string defaultOne = Page(*settings, 1);
    EXPECT_TRUE(settings->SetSplashPage("http://shop.example/one", 1));
    EXPECT_EQ(Page(*settings, 1), "http://shop.example/one");
    EXPECT_TRUE(settings->SetSplashPage("", 1)); // cleared in the options
    EXPECT_EQ(ReadRaw(User("Settings"), "Splash Page1").AsString(), "blank");
    EXPECT_EQ(Page(*settings, 1), defaultOne);

    // The product's own setting replaces a built-in address.
    WriteString(Machine("Settings"), "Splash Page Default3", "http://intranet/start.htm");
    EXPECT_EQ(Page(*settings, 3), "http://intranet/start.htm");
}

TEST_F(SettingsTest, StartPageCountFollowsTheCachedFlag) {
    EXPECT_EQ(settings->CountSplashPages(), 3);
    WriteString(User("Settings"), "Splash Page5", "http://shop.example/5");
    WriteString(User("Settings"), "Splash Page9", "http://shop.example/9");
    EXPECT_EQ(settings->CountSplashPages(), 5);

    EXPECT_TRUE(settings->WriteInt("Settings", "Splash Page Enabled", 0));
    EXPECT_TRUE(settings->IsSplashPageEnabled()); // read once at start-up
    Restart();
    EXPECT_FALSE(settings->IsSplashPageEnabled());
    EXPECT_EQ(settings->CountSplashPages(), 0);
}

TEST_F(SettingsTest, VCIServiceInstanceIsTheBracketedSerialNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"FVCI 2000 [SN12345]", "SN12345"},
        {"FVCI 2000 [SN12345", "SN12345"},
        {"FVCI 2000", "FVCI 2000"},
        {"[SN12345]", "[SN12345]"},
        {"FVCI [", "FVCI ["},
        {"FVCI []", "FVCI []"},
        {"FVCI [A] [B]", "A"},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases) {
        WriteString(User("Settings"), "VCIServiceInstance", stored);
        CString instance("x");
        settings->GetVCIServiceInstance(instance);
        EXPECT_EQ(std::string(instance), expected) << stored;
    }
    DeleteRawValue(User("Settings"), "VCIServiceInstance");
    CString instance("x");
    settings->GetVCIServiceInstance(instance);
    EXPECT_EQ(instance, "");
    // A long stored text is handled whole.
    const std::string longName(400, 'n');
    WriteString(User("Settings"), "VCIServiceInstance", longName + " [SN9]");
    settings->GetVCIServiceInstance(instance);
    EXPECT_EQ(instance, "SN9");
}

} // namespace
} // namespace kvtest

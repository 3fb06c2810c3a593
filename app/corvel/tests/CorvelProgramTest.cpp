// The real Kelvarin.exe finding the Corvel system at start-up: with the run's
// Firebird server answering, the Corvel integration is active (its tool bar
// button); with the server stopped it is not, and nothing is shown.
#include "CorvelPeer.h"
#include "KelvarinProcess.h"

#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>

namespace kvcorveltest {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr UINT kTallis = 654, kROList = 32860;

struct ProgramCase {
    const char* name;
    bool serverRunning;
    bool expectCorvel;
};

class CorvelProgram : public CorvelPeer, public ::testing::WithParamInterface<ProgramCase> {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 1);
    }
    void TearDown() override {
        program.Kill();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        CorvelPeer::TearDown();
    }
    KelvarinProcess program;
};

TEST_P(CorvelProgram, TheCorvelSystemIsFoundWhenItsServerAnswers) {
    const ProgramCase& c = GetParam();
    if (!c.serverRunning) {
        ASSERT_TRUE(StopServer());
        m_stopped = true;
    }
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr) << "the main frame never appeared";
    EXPECT_EQ(HasToolbarButton(main, kTallis), c.expectCorvel);
    EXPECT_FALSE(HasToolbarButton(main, kROList));
    // The start-up test is silent either way: no box stands open.
    EXPECT_EQ(program.WaitForMessageBox(0), nullptr);
    EXPECT_TRUE(
        SaveScreenshot(kvtest::ArtifactPath(std::string("kelvarin_corvel_") + c.name + ".bmp")));
    EXPECT_EQ(DriverCalls("connect UID=reporter PWDLEN=5"), c.serverRunning ? 2 : 1) << DriverLog();
}

INSTANTIATE_TEST_SUITE_P(Partner, CorvelProgram,
                         ::testing::Values(ProgramCase{"server_answers", true, true},
                                           ProgramCase{"server_stopped", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvcorveltest

// The real Kelvarin.exe finding the Corvel system at start-up: with the run's
// Firebird server answering, the Corvel integration is active (its tool bar
// button) and the user bar lists the database's employees; with the server
// stopped it is not, nothing is shown and the stored users stay.
#include "CorvelPeer.h"
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kvcorveltest {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr UINT kTallis = 654, kROList = 32860;
constexpr int kUserCombo = 1007;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";

HWND UserCombo(HWND main) {
    for (HWND combo : ChildrenOfClass(main, "ComboBox"))
        if (::GetDlgCtrlID(combo) == kUserCombo)
            return combo;
    return nullptr;
}

struct ProgramCase {
    const char* name;
    bool serverRunning;
    bool expectCorvel;
};

class CorvelProgram : public CorvelPeer, public ::testing::WithParamInterface<ProgramCase> {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kvtest::kUsersKey);
        kvtest::StoreUser(42, "Keeper", "Kim", "42");
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 1);
    }
    void TearDown() override {
        program.Kill();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        m_snapshot.reset();
        CorvelPeer::TearDown();
    }
    KelvarinProcess program;
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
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
    // The employees became the users, numbered from 1 in the order of their
    // names (the one without a name first), each shown in the user bar
    // beside the generic user; without the server nobody was imported.
    const std::map<long, std::string> expected =
        c.serverRunning ? std::map<long, std::string>{{1, "||1|1"},          {2, "|Vance, Ed|2|1"},
                                                      {3, "|Walsh, Di|3|1"}, {4, "|Xu, Cy|4|1"},
                                                      {5, "|Young, Bo|5|1"}, {6, "|Zimmer, Al|6|1"}}
                        : std::map<long, std::string>{{42, "Keeper|Kim|42|0"}};
    EXPECT_EQ(kvtest::StoredUsers(), expected);
    HWND combo = UserCombo(main);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size() + 1));
    if (c.serverRunning)
        EXPECT_EQ(DriverCalls("exec SELECT EMPLOYEE.EMPLOYEEID"), 1) << DriverLog();
    else
        EXPECT_EQ(DriverCalls("connect UID=reporter PWDLEN=5"), 1) << DriverLog();
}

INSTANTIATE_TEST_SUITE_P(Partner, CorvelProgram,
                         ::testing::Values(ProgramCase{"server_answers", true, true},
                                           ProgramCase{"server_stopped", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvcorveltest

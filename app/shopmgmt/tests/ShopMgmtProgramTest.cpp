// Kelvarin.exe under Xvfb with the Ashgrove integration active over the
// start-up stand-in: the browser command reports that the partner cannot be
// reached while the partner's view is still the base view, and leaves no
// frame behind.
#include "KelvarinProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kAshgroveClsidKey[] = "CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
constexpr UINT kAshgroveROList = 32860;

class AshgroveBrowserProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string key = std::string(kAshgroveClsidKey) + "\\InprocServer32";
        SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, WindowsPath(ASHGROVE_STANDIN_PATH));
        SetString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel", "Apartment");
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 0);
    }
    void TearDown() override {
        program.Kill();
        DeleteTree(HKEY_CLASSES_ROOT, kAshgroveClsidKey);
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
    }
    static std::vector<HWND> MdiChildren(HWND main) {
        std::vector<HWND> children;
        for (HWND client : ChildrenOfClass(main, "MDIClient"))
            for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                children.push_back(c);
        return children;
    }
    KelvarinProcess program;
};

TEST_F(AshgroveBrowserProgram, TheBrowserCommandSaysLedgerPlusCannotBeReachedAndLeavesNoFrame) {
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(HasToolbarButton(main, kAshgroveROList))
        << "the Ashgrove integration is not active";
    const std::vector<HWND> before = MdiChildren(main);
    ::PostMessageA(main, WM_COMMAND, kAshgroveROList, 0);
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Unable to communicate with LedgerPlus.");
    CloseMessageBox(box);
    // The frame goes once the box is answered.
    auto browserFrames = [&] {
        int n = 0;
        for (HWND child : MdiChildren(main))
            n += WindowText(child).find("RO Browser") != std::string::npos;
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return browserFrames() == 0; }, 10000));
    EXPECT_EQ(MdiChildren(main).size(), before.size());
}

} // namespace

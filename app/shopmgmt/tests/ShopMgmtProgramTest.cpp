// Kelvarin.exe under Xvfb with the Ashgrove integration active over the
// LedgerPlus stand-in: the browser command reports that the partner cannot
// be reached while the partner's view is still the base view, and leaves no
// frame behind; the shop's users become the scenario's technicians.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kAshgroveClsidKey[] = "CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
constexpr UINT kAshgroveROList = 32860;
constexpr int kUserCombo = 1007;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";

std::vector<std::string> ComboEntries(HWND main) {
    std::vector<std::string> entries;
    for (HWND combo : ChildrenOfClass(main, "ComboBox")) {
        if (::GetDlgCtrlID(combo) != kUserCombo)
            continue;
        const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            if (::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255)
                ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            char narrow[512] = {};
            ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
            entries.emplace_back(narrow);
        }
    }
    return entries;
}

// The bar's entries in alphabetical order (the bar sorts them itself).
std::vector<std::string> SortedEntries(HWND main) {
    std::vector<std::string> entries = ComboEntries(main);
    std::sort(entries.begin(), entries.end());
    return entries;
}

class AshgroveBrowserProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_class = std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CLASSES_ROOT\\") +
                                                        kAshgroveClsidKey);
        m_product = std::make_unique<kvtest::KeySnapshot>(kProduct);
        m_scenario = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        const std::string key = std::string(kAshgroveClsidKey) + "\\InprocServer32";
        SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, WindowsPath(ASHGROVE_STANDIN_PATH));
        SetString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel", "Apartment");
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 0);
    }
    void TearDown() override {
        program.Kill();
        m_scenario.reset();
        m_product.reset();
        m_class.reset();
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
    // The stand-in answers from this scenario.
    void Scenario(const std::string& text) {
        const std::string path = std::string(KELVARIN_TEST_TMP) + "/scenario.txt";
        std::ofstream(path, std::ios::binary) << text;
        kvtest::WriteString(kScenarioKey, "Scenario", WindowsPath(path));
    }

    KelvarinProcess program;
    std::unique_ptr<kvtest::KeySnapshot> m_class, m_product, m_scenario;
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

const char kTechnicians[] = "technician 7 3 Pat|Miller\n"
                            "technician 8 2 Robin|Desk\n"
                            "technician 9 3 Lee|Chan\n";

TEST_F(AshgroveBrowserProgram, TheUserBarListsExactlyTheScenariosTechnicians) {
    kvtest::StoreUser(4, "Smith", "John", "42");
    Scenario(kTechnicians);
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> expected = {"Chan, Lee [9]", "Generic User", "Miller, Pat [7]"};
    EXPECT_TRUE(WaitUntil([&] { return SortedEntries(main) == expected; }, 20000));
    EXPECT_EQ(SortedEntries(main), expected);
}

TEST_F(AshgroveBrowserProgram, ARefusedTechnicianLoadIsShownOnceAndKeepsTheUsers) {
    kvtest::StoreUser(4, "Smith", "John", "42");
    Scenario(std::string(kTechnicians) + "fault technicians 7 0 0x80041004\n");
    ASSERT_TRUE(program.Start());
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Error:  LedgerControls database connection failed.");
    CloseMessageBox(box);
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> kept = {"Generic User", "Smith, John [42]"};
    EXPECT_TRUE(WaitUntil([&] { return SortedEntries(main) == kept; }, 20000));
    EXPECT_EQ(SortedEntries(main), kept);
    EXPECT_EQ(program.WaitForMessageBox(2000), nullptr) << "shown once";
}

} // namespace

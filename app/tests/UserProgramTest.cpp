// The real Kelvarin.exe and its users: the bar comes up on the stored current
// user, falls back to the generic user for an id that is gone, and a user
// chosen in the bar is the current user at the next start.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kvtest::StoreUser;

constexpr DWORD kStartMs = 60000;
constexpr int kUserCombo = 1007;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUsers = kProduct + "\\Users";

HWND UserCombo(HWND main) {
    for (HWND combo : ChildrenOfClass(main, "ComboBox"))
        if (::GetDlgCtrlID(combo) == kUserCombo)
            return combo;
    return nullptr;
}

// The text of the selected entry (the program's window lies in another
// process; the system carries the text across).
std::string Selected(HWND combo) {
    LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    wchar_t text[256] = {};
    if (index >= 0 && ::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) < 255)
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    char narrow[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

DWORD StoredCurrentId() {
    return kvtest::ReadRaw(kUsers, "Current User ID").AsDword();
}

class KelvarinUsers : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kProduct);
        StoreUser(4, "Smith", "John", "42");
        StoreUser(9, "Adams", "", "7");
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshot.reset();
    }

    // Starts the program; its user combo box, or null.
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        HWND main = m_program.WaitForMainWindow(kStartMs);
        return main ? UserCombo(main) : nullptr;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
    KelvarinProcess m_program;
};

TEST_F(KelvarinUsers, TheBarComesUpOnTheStoredCurrentUserOrTheGenericUser) {
    const struct {
        DWORD stored;
        const char* shown;
        DWORD storedAfter;
    } cases[] = {
        {4, "Smith, John [42]", 4}, {77, "Generic User", 0}, // a user that no longer exists
    };
    for (const auto& c : cases) {
        kvtest::WriteDword(kUsers, "Current User ID", c.stored);
        HWND combo = Start();
        ASSERT_NE(combo, nullptr) << c.stored;
        EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 3) << c.stored;
        EXPECT_EQ(Selected(combo), c.shown) << c.stored;
        EXPECT_EQ(StoredCurrentId(), c.storedAfter) << c.stored;
        m_program.Kill();
    }
}

TEST_F(KelvarinUsers, AUserChosenInTheBarIsCurrentAtTheNextStart) {
    HWND combo = Start();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(Selected(combo), "Generic User");
    LRESULT adams = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>("Adams [7]"));
    ASSERT_GE(adams, 0);
    ::SendMessageA(combo, CB_SETCURSEL, adams, 0);
    ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(kUserCombo, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
    for (int i = 0; i < 500 && StoredCurrentId() != 9; ++i)
        ::Sleep(20);
    EXPECT_EQ(StoredCurrentId(), 9u);
    m_program.Kill();

    combo = Start();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Selected(combo), "Adams [7]");
}

// "Confirm user when starting a new document": File > New asks who the
// technician is when there are users to choose from, and the choice lands in
// the new repair order's Technician section; without users, or with the
// option off, a new document opens without asking.
TEST_F(KelvarinUsers, FileNewAsksForTheTechnicianWhenUsersExistAndTheOptionIsOn) {
    constexpr UINT kFileNew = 57600;
    const std::string settings =
        "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
    kvtest::KeySnapshot keptSettings(settings);
    const struct {
        const char* name;
        bool users;
        DWORD option; // 2: not stored (the default, on)
        bool asks;
    } cases[] = {
        {"users, default option", true, 2, true},
        {"users, option off", true, 0, false},
        {"no users, option on", false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.users)
            kvtest::DeleteTree(kUsers);
        if (c.option == 2)
            kvtest::DeleteRawValue(settings, "Confirm User Option");
        else
            kvtest::WriteDword(settings, "Confirm User Option", c.option);
        ASSERT_NE(Start(), nullptr);
        HWND main = m_program.WaitForMainWindow(kStartMs);
        ::PostMessageA(main, WM_COMMAND, kFileNew, 0);
        const auto asking = [&](bool shown) -> HWND {
            for (HWND w : m_program.TopLevelWindows())
                if (WindowText(w) == "Select User" && (!shown || ::IsWindowVisible(w)))
                    return w;
            return nullptr;
        };
        HWND ask = nullptr;
        if (c.asks) {
            EXPECT_TRUE(WaitUntil([&] { return (ask = asking(true)) != nullptr; }, kStartMs))
                << "File > New did not ask";
        } else {
            ASSERT_TRUE(WaitUntil(
                [&] {
                    for (HWND w : DocumentWindows(main))
                        if (WindowText(w).find("EventFile") != std::string::npos)
                            return true;
                    return false;
                },
                kStartMs));
            // Answered once the command is done, or inside a dialog it opened.
            DWORD_PTR answer = 0;
            ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
            ask = asking(false);
        }
        EXPECT_EQ(ask != nullptr, c.asks);
        if (ask)
            ::PostMessageA(ask, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        m_program.Kill();
    }
}

} // namespace

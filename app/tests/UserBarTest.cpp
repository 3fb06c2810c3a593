// The current-user bar on its real template, over the program's real "Users"
// key: what it lists, whom it selects and when it tells the frame.
#include "UserSelectionDialogBar.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"

#include "RegTestUtil.h"
#include "StoredUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kvtest::StoreUser;

const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUsers = kProduct + "\\Users";

void PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// A frame that the test owns (the framework's frames delete themselves).
class TestFrame : public CFrameWnd {
public:
    void PostNcDestroy() override {}
};

class UserBar : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kProduct);
    }
    void TearDown() override {
        if (m_frame.m_hWnd)
            m_frame.DestroyWindow();
        // The program's settings object goes back to what the keys now say.
        m_snapshot.reset();
        GetAppSettings()->Load();
    }

    // The program starting with what is stored, and its bar.
    void Start() {
        GetAppSettings()->Load();
        ASSERT_TRUE(m_frame.Create(nullptr, "User bar test"));
        ASSERT_TRUE(m_bar.Create(&m_frame, IDD_USER_BAR, CBRS_TOP, AFX_IDW_DIALOGBAR));
        m_bar.SetUserChangedHandler([this] { ++m_changes; });
        m_bar.FillUserList();
    }

    HWND Combo() const { return ::GetDlgItem(m_bar.m_hWnd, IDC_USER_COMBO); }

    // Texts and item data of the combo box, in its order.
    std::vector<std::pair<std::string, long>> Entries() const {
        std::vector<std::pair<std::string, long>> entries;
        int count = static_cast<int>(::SendMessage(Combo(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessageA(Combo(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.emplace_back(text,
                                 static_cast<long>(::SendMessage(Combo(), CB_GETITEMDATA, i, 0)));
        }
        return entries;
    }

    std::string SelectedText() const {
        LRESULT index = ::SendMessage(Combo(), CB_GETCURSEL, 0, 0);
        char text[256] = {};
        if (index >= 0)
            ::SendMessageA(Combo(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // What a user does: picks an entry in the drop-down list.
    void Choose(const std::string& text) {
        LRESULT index = ::SendMessageA(Combo(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(index, 0) << text;
        ::SendMessage(Combo(), CB_SETCURSEL, index, 0);
        ::SendMessage(m_bar.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_USER_COMBO, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Combo()));
        PumpMessages();
    }

    BOOL ComboEnabled() {
        m_bar.OnUpdateCmdUI(&m_frame, FALSE);
        return ::IsWindowEnabled(Combo());
    }

    DWORD StoredCurrentId() const { return kvtest::ReadRaw(kUsers, "Current User ID").AsDword(); }

    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
    TestFrame m_frame;
    CUserSelectionDialogBar m_bar;
    int m_changes = 0;
};

TEST_F(UserBar, ListsTheUsersSortedWithTheGenericUserAndSelectsTheCurrentOne) {
    StoreUser(4, "Smith", "John", "42");
    StoreUser(9, "Adams", "", "7");
    StoreUser(2, "", "Zoe", "");
    kvtest::WriteDword(kUsers, "Current User ID", 4);
    Start();
    const std::vector<std::pair<std::string, long>> expected = {
        {"Adams [7]", 9}, {"Generic User", 0}, {"Smith, John [42]", 4}, {"Zoe", 2}};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(SelectedText(), "Smith, John [42]");
    EXPECT_TRUE(ComboEnabled());
    EXPECT_EQ(m_changes, 0) << "filling the bar changes no user";
}

TEST_F(UserBar, WithNoUsersOnlyTheGenericUserIsShownAndTheBarIsDisabled) {
    Start();
    const std::vector<std::pair<std::string, long>> expected = {{"Generic User", 0}};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(SelectedText(), "Generic User");
    EXPECT_FALSE(ComboEnabled());
}

TEST_F(UserBar, ChoosingAUserMakesItCurrentAndTellsTheFrameOnce) {
    StoreUser(4, "Smith", "John", "42");
    StoreUser(9, "Adams", "", "7");
    Start();
    ASSERT_EQ(SelectedText(), "Generic User");
    Choose("Adams [7]");
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 9);
    EXPECT_EQ(std::string(GetAppSettings()->GetCurrentUserName()), "Adams [7]");
    EXPECT_EQ(StoredCurrentId(), 9u);
    EXPECT_EQ(m_changes, 1);

    // The user who is current already: nothing changes, nobody is told.
    Choose("Adams [7]");
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 9);

    Choose("Generic User");
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
    EXPECT_EQ(StoredCurrentId(), 0u);
    EXPECT_EQ(m_changes, 2);
}

TEST_F(UserBar, AUserDeletedSinceTheListWasFilledFallsBackToTheGenericUser) {
    StoreUser(4, "Smith", "John", "42");
    StoreUser(9, "Adams", "", "7");
    kvtest::WriteDword(kUsers, "Current User ID", 9);
    Start();
    ASSERT_EQ(GetAppSettings()->GetCurrentUserID(), 9);
    kvtest::DeleteTree(kUsers + "\\4");
    Choose("Smith, John [42]");
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
    EXPECT_EQ(StoredCurrentId(), 0u);
    EXPECT_EQ(SelectedText(), "Generic User") << "the bar shows who is current";
    const std::vector<std::pair<std::string, long>> expected = {{"Adams [7]", 9},
                                                                {"Generic User", 0}};
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(m_changes, 1);
}

TEST_F(UserBar, SelectUserByIdIgnoresAnIdItDoesNotList) {
    StoreUser(4, "Smith", "John", "42");
    Start();
    m_bar.SelectUserById(77);
    EXPECT_EQ(SelectedText(), "Generic User");
    EXPECT_EQ(m_changes, 0);
    m_bar.SelectUserById(4);
    EXPECT_EQ(SelectedText(), "Smith, John [42]");
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 4);
    EXPECT_EQ(m_changes, 1);
}

} // namespace

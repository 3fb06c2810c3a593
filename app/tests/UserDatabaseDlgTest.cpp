// The User Database and Edit User Profile dialogs on their real templates,
// driven by their control ids from a second thread the way a user would, over
// the program's real "Users" key.
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "users/UserDatabaseDlg.h"

#include "RegTestUtil.h"
#include "StoredUsers.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvtest::StoredUsers;
using kvtest::StoreUser;

// The fixture snapshots and empties this key around each test, so the stored users and the current
// user id under it start out absent.
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUsers = kProduct + "\\Users";
// These two titles also tell the program's own dialogs from message boxes: AnswerMessageBox takes
// a visible dialog with another title for the box, so they must match the templates exactly.
constexpr char kDatabaseTitle[] = "User Database";
constexpr char kProfileTitle[] = "Edit User Profile";

std::string WindowText(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Message boxes share the system's dialog class "#32770" with template dialogs, so both kinds pass
// here. Requiring visibility keeps the script off a dialog that is still being initialised.
bool IsDialogWindow(HWND window) {
    char cls[64] = {};
    ::GetClassNameA(window, cls, sizeof(cls));
    return std::string(cls) == "#32770" && ::IsWindowVisible(window);
}

// Param carries the address of the caller's vector. Returning TRUE keeps the enumeration going, so
// nested dialogs are collected together with their owners.
BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
    if (IsDialogWindow(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

// Enumeration is synchronous, so handing the callback a pointer to the local vector is sound. The
// list is a momentary view; callers poll it again rather than keep it.
std::vector<HWND> ThreadDialogs(DWORD thread) {
    std::vector<HWND> found;
    ::EnumThreadWindows(thread, CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Plays the user at the keyboard of the dialogs that the user-interface
// thread runs. Every wait is bounded; a lost step ends all dialogs so the
// test fails instead of hanging.
class DialogUser {
public:
    // Windows belong to the thread that created them, so the id must be that of the thread calling
    // DoModal, not of the thread the script runs on.
    explicit DialogUser(DWORD uiThread) : m_thread(uiThread) {}

    // Returns null when the dialog has not appeared by the time-out; by then WaitUntil has
    // recorded the failure and cancelled the open dialogs.
    HWND WaitForDialog(const std::string& title) {
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND w : ThreadDialogs(m_thread))
                if (WindowText(w) == title)
                    found = w;
            return found != nullptr;
        });
        return found;
    }

    // The text of the message box that comes up, answered with button.
    std::string AnswerMessageBox(int button, std::string* caption = nullptr) {
        HWND box = nullptr;
        WaitUntil([&] {
            for (HWND w : ThreadDialogs(m_thread)) {
                std::string title = WindowText(w);
                if (title != kDatabaseTitle && title != kProfileTitle)
                    box = w;
            }
            return box != nullptr;
        });
        // A marker text instead of an empty string makes the caller's comparison fail with a
        // readable reason.
        if (!box)
            return "<no message box>";
        std::string text;
        // The message is put together from the non-empty Static children. Buttons are other
        // classes, and an icon's Static has no text, so neither adds to it.
        for (HWND child = ::GetWindow(box, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char cls[64] = {};
            ::GetClassNameA(child, cls, sizeof(cls));
            std::string t = WindowText(child);
            if (std::string(cls) == "Static" && !t.empty())
                text += t;
        }
        // The caption has to be read before the click, since the box is destroyed by it.
        if (caption)
            *caption = WindowText(box);
        Click(box, button);
        // Without this wait a following call could find the same box again and answer it twice.
        WaitUntil([&] { return !::IsWindow(box); });
        return text;
    }

    // Types into the Edit User Profile dialog and answers it; returns what
    // the dialog showed when it came up ("last|first|number|checked").
    std::string FillProfile(const std::string& last, const std::string& first,
                            const std::string& number, bool administrative, int button = IDOK) {
        HWND dlg = WaitForDialog(kProfileTitle);
        if (!dlg)
            return "<no profile dialog>";
        // Read before the fields are overwritten below. A new profile gives "|||0": three empty
        // fields and an unchecked box.
        std::string shown = WindowText(::GetDlgItem(dlg, IDC_PROFILE_LAST_NAME)) + "|" +
                            WindowText(::GetDlgItem(dlg, IDC_PROFILE_FIRST_NAME)) + "|" +
                            WindowText(::GetDlgItem(dlg, IDC_PROFILE_TECH_NUMBER)) + "|" +
                            std::to_string(::SendDlgItemMessage(dlg, IDC_PROFILE_ADMINISTRATIVE,
                                                                BM_GETCHECK, 0, 0));
        ::SetDlgItemTextA(dlg, IDC_PROFILE_LAST_NAME, last.c_str());
        ::SetDlgItemTextA(dlg, IDC_PROFILE_FIRST_NAME, first.c_str());
        ::SetDlgItemTextA(dlg, IDC_PROFILE_TECH_NUMBER, number.c_str());
        ::SendDlgItemMessage(dlg, IDC_PROFILE_ADMINISTRATIVE, BM_SETCHECK,
                             administrative ? BST_CHECKED : BST_UNCHECKED, 0);
        Click(dlg, button);
        // Returns once the window is gone, so the next WaitForDialog cannot pick up the old one. A
        // refusal must therefore come up after the profile dialog has closed: a box shown on top
        // of it would keep this wait running to its time-out.
        WaitUntil([&] { return !::IsWindow(dlg); });
        return shown;
    }

    // Posted, not sent: a command that opens a nested modal dialog does not return until that
    // dialog ends, and a sent message would block the script that has to answer it.
    void Click(HWND dlg, int id) {
        ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
    }

    // Waits until the condition holds; on time-out ends every dialog.
    bool WaitUntil(const std::function<bool()>& condition) {
        // The limit applies to each single step, not to the whole script. The condition is tested
        // before the clock, so a step that is already done costs no sleep.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "a dialog step did not happen in time";
                EndEverything();
                return false;
            }
            ::Sleep(10);
        }
        return true;
    }

    // Cancelling may take several rounds, as an owner may only be able to close after its nested
    // dialog has gone. It gives up after 20 rounds of 50 ms, about one second.
    void EndEverything() {
        for (int round = 0; round < 20; ++round) {
            std::vector<HWND> dialogs = ThreadDialogs(m_thread);
            if (dialogs.empty())
                return;
            for (HWND w : dialogs)
                ::PostMessage(w, WM_COMMAND, IDCANCEL, 0);
            ::Sleep(50);
        }
    }

private:
    DWORD m_thread;
};

// The rows of the dialog's list: "last|first|number|administrator".
std::vector<std::string> Rows(HWND dlg) {
    // The list-view messages carry pointers to local buffers, which works from the script's thread
    // because both threads share one process.
    HWND list = ::GetDlgItem(dlg, IDC_USER_LIST);
    std::vector<std::string> rows;
    int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        std::string row;
        for (int column = 0; column < 4; ++column) {
            char text[256] = {};
            ListView_GetItemText(list, i, column, text, sizeof(text));
            row += (column ? "|" : "") + std::string(text);
        }
        rows.push_back(row);
    }
    return rows;
}

int RowCount(HWND dlg) {
    return ListView_GetItemCount(::GetDlgItem(dlg, IDC_USER_LIST));
}

// The change notification is sent while the state is being set, so the buttons that depend on the
// selection can be checked right after this returns. The row must be a real index: a list view
// applies -1 to all its items.
void SelectRow(HWND dlg, int row) {
    HWND list = ::GetDlgItem(dlg, IDC_USER_LIST);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Compares the part before the first bar, so "Doe|Jane|7|No" is found by "Doe". With equal last
// names the topmost row wins; -1 means there is none.
int FindRow(HWND dlg, const std::string& lastName) {
    std::vector<std::string> rows = Rows(dlg);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].substr(0, rows[i].find('|')) == lastName)
            return static_cast<int>(i);
    return -1;
}

bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE;
}

class UserDatabaseDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The list view's class, as the program's start-up registers it.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        // Taken before the tree is deleted; the other way round it would record an empty key.
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kProduct);
    }
    void TearDown() override {
        // The snapshot goes first, so that Load then reads the key as the snapshot leaves it and
        // the settings object does not carry this test's users on.
        m_snapshot.reset();
        GetAppSettings()->Load();
    }

    // Runs the dialog on this thread while the script plays the user on
    // another; returns the dialog's result.
    INT_PTR Run(const std::function<void(DialogUser&, HWND)>& script) {
        // Tests write their users to the registry before calling Run, so the settings are read
        // afresh here.
        GetAppSettings()->Load();
        DialogUser user(::GetCurrentThreadId());
        // Started before DoModal, which blocks this thread until the dialog ends. The script must
        // therefore close the dialog itself, with OK or Cancel, as its last step.
        std::thread tester([&] {
            HWND dlg = user.WaitForDialog(kDatabaseTitle);
            if (dlg)
                script(user, dlg);
        });
        CUserDatabaseDlg dlg;
        INT_PTR result = dlg.DoModal();
        // The script and its captures are used by reference, so they have to outlive the thread.
        // After the join the test can also read what the script wrote.
        tester.join();
        return result;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(UserDatabaseDialog, ShowsTheStoredUsersAndStoresNewOnesUnderTheNextIds) {
    StoreUser(3, "Smith", "John", "42", 1);
    StoreUser(5, "Doe", "Jane", "7", 0);
    INT_PTR result = Run([](DialogUser& user, HWND dlg) {
        // Sorted by last name, not by id: Doe has id 5 and still comes before Smith with id 3.
        const std::vector<std::string> shown = {"Doe|Jane|7|No", "Smith|John|42|Yes"};
        EXPECT_EQ(Rows(dlg), shown);
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, IDC_USER_COUNT)), "2");
        EXPECT_FALSE(Enabled(dlg, IDC_USER_EDIT_PROFILE)) << "no row selected";
        EXPECT_FALSE(Enabled(dlg, IDC_USER_DELETE));
        SelectRow(dlg, 0);
        EXPECT_TRUE(Enabled(dlg, IDC_USER_EDIT_PROFILE));
        EXPECT_TRUE(Enabled(dlg, IDC_USER_DELETE));

        user.Click(dlg, IDC_USER_ADD);
        EXPECT_EQ(user.FillProfile("Young", "Yan", "2", false), "|||0") << "starts empty";
        // FillProfile returns when the profile window is gone, but the row is added by the other
        // thread after that, so the count has to be awaited.
        user.WaitUntil([&] { return RowCount(dlg) == 3; });
        user.Click(dlg, IDC_USER_ADD);
        user.FillProfile("Brown", "Bob", "1", true);
        user.WaitUntil([&] { return RowCount(dlg) == 4; });
        // A profile dialog left with Cancel adds nothing.
        user.Click(dlg, IDC_USER_ADD);
        user.FillProfile("Nobody", "", "", false, IDCANCEL);
        const std::vector<std::string> rows = {"Brown|Bob|1|Yes", "Doe|Jane|7|No",
                                               "Smith|John|42|Yes", "Young|Yan|2|No"};
        EXPECT_EQ(Rows(dlg), rows);
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, IDC_USER_COUNT)), "4");
        // A renamed row moves to its place in the order.
        SelectRow(dlg, FindRow(dlg, "Brown"));
        user.Click(dlg, IDC_USER_EDIT_PROFILE);
        user.FillProfile("Zimmer", "Bob", "1", true);
        // Brown stood at index 0; as Zimmer the row belongs last of four, at index 3. Waiting for
        // the index covers both the new text and the move.
        user.WaitUntil([&] { return FindRow(dlg, "Zimmer") == 3; });
        const std::vector<std::string> renamed = {"Doe|Jane|7|No", "Smith|John|42|Yes",
                                                  "Young|Yan|2|No", "Zimmer|Bob|1|Yes"};
        EXPECT_EQ(Rows(dlg), renamed);
        user.Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // New rows take the next ids in the order the list shows them.
    const std::map<long, std::string> expected = {
        {3, "Smith|John|42|1"}, {5, "Doe|Jane|7|0"}, {6, "Young|Yan|2|0"}, {7, "Zimmer|Bob|1|1"}};
    // Id 4 was free but is not used: numbering goes on after the highest stored id, 5, which gives
    // Young 6 and Zimmer 7.
    EXPECT_EQ(StoredUsers(), expected);
}

TEST_F(UserDatabaseDialog, RefusesNamesThatAreEmptyGenericOrTaken) {
    StoreUser(3, "Smith", "John", "42", 0);
    StoreUser(5, "Doe", "Jane", "7", 0);
    const auto before = StoredUsers();
    INT_PTR result = Run([](DialogUser& user, HWND dlg) {
        // Blanks and tabs count as empty, the generic user's name is reserved in either case, and
        // a duplicate is found by last name, first name and number together, ignoring case.
        const struct {
            const char *last, *first, *number, *message;
        } refused[] = {
            {"", "", "", "The specified user name is not permitted."},
            {"  ", "\t", " ", "The specified user name is not permitted."},
            {"generic user", "", "", "The specified user name is not permitted."},
            {"GENERIC USER", "", "", "The specified user name is not permitted."},
            {"smith", "JOHN", "42",
             "There is already a user defined with the specified name and ID.  Please choose a "
             "different name or ID."},
        };
        for (const auto& c : refused) {
            user.Click(dlg, IDC_USER_ADD);
            user.FillProfile(c.last, c.first, c.number, false);
            // The box must be answered before the next round, because its owner stays disabled
            // while it is up.
            EXPECT_EQ(user.AnswerMessageBox(IDOK), c.message) << c.last;
            EXPECT_EQ(RowCount(dlg), 2) << c.last;
        }
        // Editing may make a row equal another; an empty name is refused.
        SelectRow(dlg, FindRow(dlg, "Doe"));
        user.Click(dlg, IDC_USER_EDIT_PROFILE);
        user.FillProfile("", "", "", false);
        EXPECT_EQ(user.AnswerMessageBox(IDOK), "The specified user name is not permitted.");
        const std::vector<std::string> unchanged = {"Doe|Jane|7|No", "Smith|John|42|No"};
        EXPECT_EQ(Rows(dlg), unchanged);
        SelectRow(dlg, FindRow(dlg, "Doe"));
        user.Click(dlg, IDC_USER_EDIT_PROFILE);
        // The duplicate check that refused "smith" above applies to adding only, so this edit goes
        // through without a box.
        EXPECT_EQ(user.FillProfile("Smith", "John", "42", false), "Doe|Jane|7|0");
        user.WaitUntil([&] { return FindRow(dlg, "Doe") < 0; });
        const std::vector<std::string> twins = {"Smith|John|42|No", "Smith|John|42|No"};
        EXPECT_EQ(Rows(dlg), twins);
        EXPECT_FALSE(Enabled(dlg, IDC_USER_EDIT_PROFILE)) << "the edited row is deselected";
        user.Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Compared with the whole stored map, since the list had already changed on screen when Cancel
    // was clicked.
    EXPECT_EQ(StoredUsers(), before) << "Cancel stores nothing";
}

TEST_F(UserDatabaseDialog, RenamesAndDeletesAfterAskingAndFallsBackToTheGenericUser) {
    StoreUser(3, "Smith", "john", "42", 0);
    StoreUser(5, "Doe", "Jane", "7", 0);
    // Makes Doe the current user, so that deleting that row leaves the current id pointing at
    // nobody.
    kvtest::WriteDword(kUsers, "Current User ID", 5);
    std::string caption;
    INT_PTR result = Run([&caption](DialogUser& user, HWND dlg) {
        // Only the case of the first name changes, and the flag.
        SelectRow(dlg, FindRow(dlg, "Smith"));
        user.Click(dlg, IDC_USER_EDIT_PROFILE);
        // The new name equals the row's own old one when case is ignored, and must still be
        // accepted.
        EXPECT_EQ(user.FillProfile("Smith", "John", "42", true), "Smith|john|42|0");
        user.WaitUntil([&] { return Rows(dlg)[FindRow(dlg, "Smith")] == "Smith|John|42|Yes"; });

        SelectRow(dlg, FindRow(dlg, "Doe"));
        user.Click(dlg, IDC_USER_DELETE);
        // The question puts the first name before the last, unlike the list's columns.
        EXPECT_EQ(user.AnswerMessageBox(IDNO, &caption),
                  "Do you want to delete the user named 'Jane Doe'?");
        EXPECT_EQ(RowCount(dlg), 2) << "No keeps the row";
        SelectRow(dlg, FindRow(dlg, "Doe"));
        user.Click(dlg, IDC_USER_DELETE);
        user.AnswerMessageBox(IDYES);
        user.WaitUntil([&] { return RowCount(dlg) == 1; });
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, IDC_USER_COUNT)), "1");
        user.Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "Confirm Deletion");
    const std::map<long, std::string> expected = {{3, "Smith|John|42|1"}};
    EXPECT_EQ(StoredUsers(), expected);
    // Id 0 stands for the generic user. Both the settings object and the registry value must have
    // moved there from 5.
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
    EXPECT_EQ(kvtest::ReadRaw(kUsers, "Current User ID").AsDword(), 0u);
}

TEST_F(UserDatabaseDialog, DoubleClickOpensTheProfileOfTheSelectedRow) {
    StoreUser(3, "Smith", "John", "42", 1);
    INT_PTR result = Run([](DialogUser& user, HWND dlg) {
        SelectRow(dlg, 0);
        HWND list = ::GetDlgItem(dlg, IDC_USER_LIST);
        // The message is posted with a pointer to this local, so it must stay in scope until the
        // dialog has handled it; FillProfile below waits for the profile that the handling opens.
        NMHDR hdr{list, IDC_USER_LIST, static_cast<UINT>(NM_DBLCLK)};
        ::PostMessage(dlg, WM_NOTIFY, IDC_USER_LIST, reinterpret_cast<LPARAM>(&hdr));
        EXPECT_EQ(user.FillProfile("Smith", "John", "42", true, IDCANCEL), "Smith|John|42|1");
        user.Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

// Without a help file (none is installed here) the Help button and F1 of
// both dialogs end in the message that the help file cannot be found.
std::atomic<int> g_helpMessages{0};
// Takes the place of the message box, so nothing has to be clicked away. It runs on the dialog's
// thread while the script reads the counter, hence the atomic. Only texts that begin with the
// phrase are counted.
int CountHelpMessage(LPCSTR text, UINT) {
    if (std::string(text).find("Cannot find the help file.") == 0)
        ++g_helpMessages;
    return IDOK;
}

TEST_F(UserDatabaseDialog, HelpButtonAndF1AskForTheHelpFile) {
    StoreUser(3, "Smith", "John", "42", 1);
    g_helpMessages = 0;
    GetAppSettings()->SetMessageHandler(CountHelpMessage);
    INT_PTR result = Run([](DialogUser& user, HWND dlg) {
        user.Click(dlg, IDC_USER_DATABASE_HELP);
        // The click was posted, so the counter may lag behind and is polled.
        user.WaitUntil([] { return g_helpMessages == 1; });
        // WM_HELP is sent instead: the call returns after the dialog has handled it, and the count
        // can be checked at once.
        HELPINFO info{sizeof(info)};
        ::SendMessage(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(g_helpMessages, 2);
        user.Click(dlg, IDC_USER_ADD);
        HWND profile = user.WaitForDialog(kProfileTitle);
        ::SendMessage(profile, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(g_helpMessages, 3);
        user.FillProfile("", "", "", false, IDCANCEL);
        user.Click(dlg, IDCANCEL);
    });
    // The settings object is shared by the tests, so a handler left in place would swallow the
    // message boxes that others wait for.
    GetAppSettings()->SetMessageHandler(nullptr);
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace

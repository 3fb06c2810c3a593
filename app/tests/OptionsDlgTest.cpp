// The options dialog in a real window, driven by control ids: each page
// shows and stores its settings, Apply and OK write, Cancel and merely
// opening a page write nothing.
#include "DialogsTestSupport.h"

#include "EnvironmentOptionPage.h"
#include "KelvarinApp.h"
#include "SetupOptionsDlg.h"
#include "UserDirectoriesOptionPage.h"
#include "resource.h"

#include <dlgs.h>

#include <map>
#include <thread>

using namespace kvtest;

namespace {

// Every value below the user preferences root, for "nothing changed".
std::map<std::string, std::string> UserValues() {
    std::map<std::string, std::string> all;
    // A worklist that starts with the root itself and grows while it is walked. Each entry is a
    // path below the root ending in a backslash, such as "Settings\", so names can be appended
    // directly. The loop uses an index because push_back may move the elements and would
    // invalidate iterators.
    std::vector<std::string> keys{""};
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string key = kUserRoot + keys[i];
        for (const auto& name : ValueNames(key)) {
            RawValue v = ReadRaw(key, name);
            // The type is part of the text, so a value rewritten with the same bytes but another
            // type counts as changed. A DWORD gives "4:" and its four raw bytes, zeros included,
            // since the string is built from a range.
            all[keys[i] + "|" + name] =
                std::to_string(v.type) + ":" + std::string(v.data.begin(), v.data.end());
        }
        for (const auto& sub : SubKeyNames(key))
            keys.push_back(keys[i] + sub + "\\");
    }
    return all;
}

// Reads the registry directly, not through the program's settings code, so a test sees what was
// really stored.
DWORD Setting(const char* name) {
    return ReadRaw(kUserRoot + "Settings", name).AsDword();
}

std::string SettingText(const char* name) {
    return ReadRaw(kUserRoot + "Settings", name).AsString();
}

HWND PageWindow(CSetupOptionsDlg& dlg, UINT id) {
    // Null for a page the dialog was not built with. The tests click a tab before they use a page
    // other than the first, because a page has no window until it is made.
    CSetupOptionPage* page = dlg.FindPage(id);
    return page ? page->m_hWnd : nullptr;
}

// A click on tab index of the dialog's tab control, as the mouse gives it.
void ClickTab(CSetupOptionsDlg& dlg, int index) {
    // The middle of the tab, in the control's own coordinates: a tab from 2 to 62 and 2 to 22 is
    // hit at (32, 12). Mouse messages are used because selecting a tab by TCM_SETCURSEL does not
    // send the change notification to the dialog.
    RECT r;
    dlg.Tabs().GetItemRect(index, &r);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    dlg.Tabs().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    dlg.Tabs().SendMessage(WM_LBUTTONUP, 0, at);
}

// Setting the state from code does not notify the page, so the click command is sent by hand after
// it. Without that message the page would not learn of the change.
void Check(HWND page, int id, bool on) {
    ::CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    // An invalid list gives LB_ERR, which is -1, so the loop does not run and the result is empty.
    int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no length, so a row has to fit in 511 characters.
        char text[512] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.emplace_back(text);
    }
    return rows;
}

// Base for the dialog tests. A test fills the registry, hands WhenIdle the steps to carry out
// while the dialog is up, then calls DoModal and checks the results. The steps have to end by
// closing the dialog, or DoModal does not return.
class OptionsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Existing folders, so that reading them stores nothing.
        m_events = MakeTempFolder("kvopt-events");
        m_snaplists = MakeTempFolder("kvopt-snaplists");
        // The event and snaplist folders are kept under two different keys, each with a value
        // called SaveDir. Tests that compare the registry before and after depend on both being
        // there.
        WriteString(kUserRoot + "History", "SaveDir", m_events);
        WriteString(kUserRoot + "OBDII", "SaveDir", m_snaplists);
    }
    void TearDown() override {
        RemoveFolderTree(m_events);
        RemoveFolderTree(m_snaplists);
        DialogTest::TearDown();
    }
    std::string m_events, m_snaplists;
};

TEST_F(OptionsTest, CancelAfterEditingEveryPageChangesNothing) {
    // Entries 2, 5 and 9 leave gaps on purpose. Saving would renumber them, so even an OK without
    // edits would show up as a difference.
    WriteString(kUserRoot + "Settings", "Splash Page2", "http://b.example/");
    WriteString(kUserRoot + "Settings", "Splash Page5", "http://e.example/");
    WriteString(kUserRoot + "Settings", "Splash Page9", "http://i.example/");
    WriteDword(kUserRoot + "Settings", "VCIKeypad", 1);
    // Taken after the values above are written and before the dialog exists, so whatever opening
    // the pages stores is caught as well.
    auto before = UserValues();
    CSetupOptionsDlg dlg;
    int pagesMade = 0;
    WhenIdle([&] {
        for (int tab = 0; tab < 5; ++tab) {
            ClickTab(dlg, tab);
            // Adds 1 when the click really changed the tab. Without this count, clicks that miss
            // would leave pages unmade and the test could pass without having tested them.
            pagesMade += dlg.Tabs().GetCurSel() == tab;
        }
        HWND env = PageWindow(dlg, IDD_KV_OPTIONS_ENVIRONMENT);
        // From here on one thing is changed on each of the five pages, so a page that writes on
        // its own would give itself away.
        Check(env, IDC_KV_OPT_CONFIRM_USER, false);
        ::SendDlgItemMessage(env, IDC_KV_OPT_URLS, WM_KEYDOWN, VK_DELETE, 0);
        Check(PageWindow(dlg, IDD_KV_OPTIONS_SHOP), IDC_KV_OPT_SHOP_ENABLE, true);
        HWND dirs = PageWindow(dlg, IDD_KV_OPTIONS_DIRECTORIES);
        ::SetDlgItemTextA(dirs, IDC_KV_OPT_EVENTS_FOLDER, "C:\\elsewhere");
        Check(PageWindow(dlg, IDD_KV_OPTIONS_EMAIL), IDC_KV_OPT_EMAIL_FIRST + 3, false);
        Check(PageWindow(dlg, IDD_KV_OPTIONS_KEYPAD), IDC_KV_OPT_KEYPAD_VERTICAL, true);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(5, pagesMade);
    EXPECT_EQ(before, UserValues()) << "opening the pages and Cancel write nothing";
    // Cancel also asks nothing, although the folder typed on the directories page was changed.
    EXPECT_TRUE(messages.empty());
}

TEST_F(OptionsTest, EnvironmentShowsStartPagesWithoutGapsAndOkStoresThemRenumbered) {
    // Entries 1, 2, 3, 5 and 9 exist and the others have no value. A stored "blank" and a missing
    // value are different cases: the first gives a row with the default page, the second gives no
    // row.
    WriteString(kUserRoot + "Settings", "Splash Page1", "http://a.example/");
    WriteString(kUserRoot + "Settings", "Splash Page2", "http://b.example/");
    WriteString(kUserRoot + "Settings", "Splash Page3", "blank");
    WriteString(kUserRoot + "Settings", "Splash Page5", "http://e.example/");
    WriteString(kUserRoot + "Settings", "Splash Page9", "http://i.example/");
    CSetupOptionsDlg dlg;
    std::vector<std::string> shown;
    // Each flag starts as the opposite of what is expected, so the test fails if the steps never
    // ran.
    BOOL applyAtStart = TRUE, applyAfterDelete = FALSE, confirmShown = FALSE;
    WhenIdle([&] {
        HWND env = PageWindow(dlg, IDD_KV_OPTIONS_ENVIRONMENT);
        HWND list = ::GetDlgItem(env, IDC_KV_OPT_URLS);
        // Collected while the dialog is open and compared after DoModal, when the windows are
        // gone.
        shown = ListRows(list);
        confirmShown = ::IsDlgButtonChecked(env, IDC_KV_OPT_CONFIRM_USER);
        applyAtStart = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_KV_OPTIONS_APPLY));
        ::SendMessage(list, LB_SETCURSEL, 1, 0);
        ::SendMessage(list, WM_KEYDOWN, VK_DELETE, 0);
        // Row 1, the second one, has just been removed by the Delete key. That alone has to enable
        // Apply.
        applyAfterDelete = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_KV_OPTIONS_APPLY));
        Check(env, IDC_KV_OPT_ENABLE_URLS, false);
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"http://a.example/", "http://b.example/",
                                        "http://www.darnovel.com/training/", "http://e.example/",
                                        "http://i.example/"}),
              shown)
        << "entry 3 stored blank shows its built-in default";
    EXPECT_TRUE(confirmShown) << "confirming the user is on unless 0 is stored";
    EXPECT_FALSE(applyAtStart);
    EXPECT_TRUE(applyAfterDelete);
    // Five rows less the deleted b leaves four, stored as entries 1 to 4. The page from old entry
    // 5 moves to 3 and the one from 9 to 4, and the default shown for entry 3 is now stored as a
    // real address.
    const char* expected[] = {"http://a.example/", "http://www.darnovel.com/training/",
                              "http://e.example/", "http://i.example/"};
    // All ten entries are checked because the unused ones must be overwritten: 5 and 9 held
    // addresses before and have to read "blank", or they would come back as extra rows.
    for (int i = 1; i <= 10; ++i) {
        std::string name = "Splash Page" + std::to_string(i);
        EXPECT_EQ(i <= 4 ? expected[i - 1] : "blank", SettingText(name.c_str())) << name;
    }
    EXPECT_EQ(0u, Setting("Splash Page Enabled"));
    // The box was not touched and no value was stored before, yet OK writes it: saving covers the
    // whole page, not just what was edited.
    EXPECT_EQ(1u, Setting("Confirm User Option"));
}

TEST_F(OptionsTest, StartPageListMenuOffersWhatTheRowCountAllows) {
    using L = CSetupOptionsUrlList;
    CSetupOptionsDlg dlg;
    // Keyed by the number of rows at the time. The menus are asked for at 0, 10 and 1 rows, the
    // limits where the choice of commands changes.
    std::map<int, std::vector<UINT>> menus;
    std::vector<std::string> afterMoves, afterEmptyEdit;
    WhenIdle([&] {
        auto* env = static_cast<CEnvironmentOptionPage*>(dlg.FindPage(IDD_KV_OPTIONS_ENVIRONMENT));
        CSetupOptionsUrlList& urls = env->Urls();
        urls.ResetContent();
        menus[0] = urls.MenuCommands();
        for (int i = 0; i < 10; ++i)
            urls.AddString(("http://" + std::to_string(i) + ".example/").c_str());
        menus[10] = urls.MenuCommands();
        while (urls.GetCount() > 1)
            urls.DeleteString(1);
        menus[1] = urls.MenuCommands();
        urls.AddString("http://x.example/");
        urls.AddString("http://y.example/");
        // The rows are now 0, x, y with y selected. The moves give 0 y x, then y 0 x, then the
        // same again, then 0 y x. The selection has to travel with the row, or the second move
        // would act on another one.
        urls.SetCurSel(2);
        urls.RunCommand(L::MoveUp);   // y above x
        urls.RunCommand(L::MoveUp);   // y on top
        urls.RunCommand(L::MoveUp);   // stays on top
        urls.RunCommand(L::MoveDown); // back below the first
        afterMoves = ListRows(urls.m_hWnd);
        // Editing a row to nothing removes it.
        urls.BeginEdit(0);
        // The edit box is a child of the list with id 1 and exists only while a row is being
        // edited.
        HWND edit = ::GetDlgItem(urls.m_hWnd, 1);
        ASSERT_TRUE(edit);
        ::SetWindowTextA(edit, "   ");
        ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
        // Three spaces count as nothing, so the text is trimmed before it is judged. Row 0 goes
        // and y and x move up.
        afterEmptyEdit = ListRows(urls.m_hWnd);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ((std::vector<UINT>{L::InsertBefore}), menus[0]) << "only Insert New";
    // With a single row there is nothing to move past, so the move commands are left out. The
    // zeros part the groups, and each later group brings its own zero in front, which is why the
    // menu for ten rows begins with one.
    EXPECT_EQ((std::vector<UINT>{L::InsertBefore, L::InsertAfter, L::InsertLast, 0, L::Edit,
                                 L::Browse, 0, L::Delete}),
              menus[1]);
    EXPECT_EQ((std::vector<UINT>{0, L::MoveUp, L::MoveDown, 0, L::Edit, L::Browse, 0, L::Delete}),
              menus[10])
        << "no insert with ten rows";
    EXPECT_EQ(
        (std::vector<std::string>{"http://0.example/", "http://y.example/", "http://x.example/"}),
        afterMoves);
    EXPECT_EQ((std::vector<std::string>{"http://y.example/", "http://x.example/"}), afterEmptyEdit);
}

// Stands in for the file dialog, so the command returns at once. True means that a file was
// chosen; the current text passed first is not needed.
bool BrowseStub(const CString&, CString& chosen) {
    chosen = "C:\\pages\\home.htm";
    return true;
}

TEST_F(OptionsTest, StartPageCommandsInsertBrowseAndDeleteRowsThatOkStores) {
    using L = CSetupOptionsUrlList;
    WriteString(kUserRoot + "Settings", "Splash Page1", "http://a.example/");
    WriteString(kUserRoot + "Settings", "Splash Page2", "http://b.example/");
    WriteString(kUserRoot + "Settings", "Splash Page3", "http://d.example/");
    CSetupOptionsDlg dlg;
    std::vector<std::string> afterInsert, afterBrowse, afterDelete;
    int selectedAfterInsert = -1;
    WhenIdle([&] {
        auto* env = static_cast<CEnvironmentOptionPage*>(dlg.FindPage(IDD_KV_OPTIONS_ENVIRONMENT));
        CSetupOptionsUrlList& urls = env->Urls();
        // Has to be set before the Browse command below, which would otherwise open the real
        // dialog and wait for a user.
        urls.SetBrowse(&BrowseStub);
        urls.SetCurSel(0);
        // Rows a, b, d with a selected: the new row comes in at index 1, between a and b.
        urls.RunCommand(L::InsertAfter);
        HWND edit = ::GetDlgItem(urls.m_hWnd, 1);
        ASSERT_TRUE(edit) << "a new row is edited at once";
        ::SetWindowTextA(edit, "http://c.example/");
        ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
        afterInsert = ListRows(urls.m_hWnd);
        selectedAfterInsert = urls.GetCurSel();
        // Row 3 is d, which the insertion moved down by one. The browsed path replaces it and does
        // not add a row.
        urls.SetCurSel(3);
        urls.RunCommand(L::Browse);
        afterBrowse = ListRows(urls.m_hWnd);
        urls.SetCurSel(0);
        urls.RunCommand(L::Delete);
        afterDelete = ListRows(urls.m_hWnd);
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<std::string>{"http://a.example/", "http://c.example/",
                                        "http://b.example/", "http://d.example/"}),
              afterInsert);
    EXPECT_EQ(1, selectedAfterInsert);
    EXPECT_EQ("C:\\pages\\home.htm", afterBrowse[3]);
    EXPECT_EQ(
        (std::vector<std::string>{"http://c.example/", "http://b.example/", "C:\\pages\\home.htm"}),
        afterDelete);
    // The final three rows are stored in list order. Entry 4 is written as "blank" although the
    // list held four rows for a while: only the state at OK counts.
    EXPECT_EQ("http://c.example/", SettingText("Splash Page1"));
    EXPECT_EQ("http://b.example/", SettingText("Splash Page2"));
    EXPECT_EQ("C:\\pages\\home.htm", SettingText("Splash Page3"));
    EXPECT_EQ("blank", SettingText("Splash Page4"));
}

std::string CurrentFolder() {
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

// The real file dialog, answered from a second thread as a user would: the
// chosen file replaces the row, and the program's current folder (where DLLs
// are looked for later) is the same as before.
TEST_F(OptionsTest, BrowsingForAStartPageLeavesTheCurrentFolderAlone) {
    WriteDbFile("home.htm", "<html></html>");
    WriteDbFile("other.htm", "<html></html>");
    // Kept for two purposes: to compare with afterwards, and to go back to even if a check has
    // failed.
    const std::string before = CurrentFolder();
    // Makes sure the test can tell the difference: if the files' folder were already current, a
    // changed folder would go unnoticed. The last character is cut off because DbFolder ends in a
    // backslash and the system's answer does not.
    ASSERT_NE(0, _stricmp(before.c_str(), DbFolder().substr(0, DbFolder().size() - 1).c_str()));
    const std::string chosenPath = DbFolder() + "other.htm";
    // The row starts with home.htm while the user picks other.htm, so the final text can only come
    // from the dialog.
    WriteString(kUserRoot + "Settings", "Splash Page1", DbFolder() + "home.htm");
    CSetupOptionsDlg dlg;
    std::vector<std::string> rows;
    bool answered = false;
    WhenIdle([&] {
        auto* env = static_cast<CEnvironmentOptionPage*>(dlg.FindPage(IDD_KV_OPTIONS_ENVIRONMENT));
        CSetupOptionsUrlList& urls = env->Urls();
        urls.SetCurSel(0);
        // Needed because RunCommand below does not return while the file dialog is open.
        std::thread user([&] {
            HWND open = nullptr;
            for (int i = 0; i < 500 && !open; ++i) {
                // Looks for the title "Open" for up to 500 * 20 ms, about 10 seconds. Without a
                // window the thread ends and answered stays false, which the test reports.
                open = FindVisibleWindow("Open");
                if (!open)
                    ::Sleep(20);
            }
            if (!open)
                return;
            ::Sleep(300);
            HWND name = ::GetDlgItem(open, edt1);
            if (!name) // newer layouts keep the name in a combo box
                name = ::GetDlgItem(open, cmb13);
            ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosenPath.c_str()));
            ::PostMessage(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(open, IDOK)));
            // Set once the answer has been posted. It is read only after the join, so a plain bool
            // is enough.
            answered = true;
            // Gives the dialog up to 250 * 20 ms = 5 seconds to accept the name and close.
            for (int i = 0; i < 250 && ::IsWindow(open); ++i)
                ::Sleep(20);
            if (::IsWindow(open)) // never leave the test hanging
                ::PostMessage(open, WM_COMMAND, IDCANCEL, 0);
        });
        urls.RunCommand(CSetupOptionsUrlList::Browse);
        user.join();
        // Read after both the command and the thread have finished, so the row has its final text.
        rows = ListRows(urls.m_hWnd);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_TRUE(answered) << "no file dialog appeared";
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(0, _stricmp(chosenPath.c_str(), rows[0].c_str())) << rows[0];
    EXPECT_EQ(before, CurrentFolder());
    ::SetCurrentDirectoryA(before.c_str()); // the later cases start where this one did
}

TEST_F(OptionsTest, ShopManagementOffersTheDetectedSystemsAndStoresTheChoice) {
    // MFC allows one application object in a process, so this fails early if something else has
    // made one.
    ASSERT_EQ(nullptr, AfxGetApp()) << "this test makes the application object";
    // Static because MFC keeps a pointer to the object for the rest of the process; a local one
    // would leave that pointer dangling after the test.
    static CKelvarinApp app;
    // Marks two systems as detected by setting the fields directly. The combo is expected to list
    // exactly these, hence the count of 2.
    app.m_shopMgtSystems[CKelvarinApp::Ashgrove].installed = true;
    app.m_shopMgtSystems[CKelvarinApp::Ashgrove].name = "Ashgrove";
    app.m_shopMgtSystems[CKelvarinApp::Corvel].installed = true;
    app.m_shopMgtSystems[CKelvarinApp::Corvel].name = "Corvel";
    // The stored number is the system's own: 1 shows as Corvel, and choosing Ashgrove writes 0.
    // The enable value is left out, so support starts switched off.
    WriteDword(kUserRoot + "Settings", "Setup Option Database Selected", 1);
    CSetupOptionsDlg dlg;
    char shownText[64] = {};
    BOOL comboEnabled = TRUE;
    int count = 0;
    WhenIdle([&] {
        ClickTab(dlg, 1);
        HWND shop = PageWindow(dlg, IDD_KV_OPTIONS_SHOP);
        HWND combo = ::GetDlgItem(shop, IDC_KV_OPT_SHOP_DATABASE);
        count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        ::GetWindowTextA(combo, shownText, sizeof shownText);
        comboEnabled = ::IsWindowEnabled(combo);
        // Ticked before the choice is made, because the combo is disabled until then.
        Check(shop, IDC_KV_OPT_SHOP_ENABLE, true);
        // Found by its text, since the position in the list does not have to equal the stored
        // number.
        int ashgrove =
            static_cast<int>(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>("Ashgrove")));
        ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(ashgrove), 0);
        ::SendMessage(shop, WM_COMMAND, MAKEWPARAM(IDC_KV_OPT_SHOP_DATABASE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo));
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The object outlives this test, so the detected systems are switched off again and later
    // dialogs do not list them.
    app.m_shopMgtSystems[CKelvarinApp::Ashgrove].installed = false;
    app.m_shopMgtSystems[CKelvarinApp::Corvel].installed = false;
    EXPECT_EQ(2, count);
    EXPECT_STREQ("Corvel", shownText);
    EXPECT_FALSE(comboEnabled) << "support is off until ticked";
    EXPECT_EQ(1u, Setting("Setup Option Database Enable"));
    EXPECT_EQ(0u, Setting("Setup Option Database Selected"));
}

// One row for each answer to the question, with what should follow from it.
struct FolderCase {
    const char* name;
    int answer; // to the question whether to create the missing folder
    bool stored;
};

// Joins the fixture's folders with the parameter, so SetUp runs afresh for each answer.
class UserDirectoriesTest : public OptionsTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UserDirectoriesTest, MissingEventFolderIsCreatedOnYesAndEachComboKeepsItsHistory) {
    const FolderCase& c = GetParam();
    // Lies inside the event folder, so removing that folder in TearDown also clears it when the
    // answer was Yes.
    std::string newFolder = m_events + "new";
    // Given before the dialog opens, because the question comes up in the middle of OK.
    AnswerNextMessage(c.answer);
    CSetupOptionsDlg dlg;
    // Has to come before DoModal. The directories page is then the only one and is there from the
    // start, so no tab is clicked.
    dlg.SetSinglePage(IDD_KV_OPTIONS_DIRECTORIES);
    CString status;
    WhenIdle([&] {
        HWND dirs = PageWindow(dlg, IDD_KV_OPTIONS_DIRECTORIES);
        char text[MAX_PATH] = {};
        ::GetDlgItemTextA(dirs, IDC_KV_OPT_SNAPLISTS_STATUS, text, sizeof text);
        status = text;
        ::SetDlgItemTextA(dirs, IDC_KV_OPT_EVENTS_FOLDER, newFolder.c_str());
        ::SendMessage(dirs, WM_COMMAND, MAKEWPARAM(IDC_KV_OPT_EVENTS_FOLDER, CBN_EDITCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dirs, IDC_KV_OPT_EVENTS_FOLDER)));
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal()) << "OK closes also when the folder was not made";
    EXPECT_STREQ("", status) << "an existing folder has no error";
    // Exactly one question: the snaplist folder exists and is accepted in silence.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The selected event file directory does not exist. Do you want to create it?",
              messages[0]);
    std::string events = ReadRaw(kUserRoot + "History", "SaveDir").AsString();
    // On No the old folder stays stored, so the registry does not end up pointing to a folder that
    // was never made.
    EXPECT_EQ(c.stored ? newFolder : m_events, events);
    EXPECT_EQ(c.stored, ::GetFileAttributesA(newFolder.c_str()) != INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(m_snaplists, ReadRaw(kUserRoot + "OBDII", "SaveDir").AsString());
    // On Yes both combos store their text as Item1, each under its own key. The event history
    // holds only the new folder, since the earlier one was written as SaveDir and never entered in
    // the list.
    if (c.stored) {
        EXPECT_EQ(newFolder, ReadRaw(kUserRoot + "History", "Item1").AsString());
        EXPECT_EQ(m_snaplists, ReadRaw(kUserRoot + "OBDII", "Item1").AsString())
            << "the snaplist folders keep a history of their own";
        EXPECT_EQ(1u, ReadRaw(kUserRoot + "History", "Count").AsDword());
    } else {
        EXPECT_FALSE(ReadRaw(kUserRoot + "History", "Count").present);
    }
}

// The last argument gives each case its readable name, which has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, UserDirectoriesTest,
                         ::testing::Values(FolderCase{"Yes", IDYES, true},
                                           FolderCase{"No", IDNO, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A global because the picker is a plain function and cannot capture. The test changes it between
// two clicks to get two different answers.
std::string g_picked;
bool PickStub(const CString&, CString& chosen) {
    chosen = g_picked.c_str();
    return true;
}

TEST_F(OptionsTest, BrowseShowsTheChosenFolderAndItsStatus) {
    g_picked = m_snaplists;
    // The picker belongs to the class, not to one page, so it also holds for dialogs made later.
    // It is set back to null at the end for that reason.
    CUserDirectoriesOptionPage::SetFolderPicker(&PickStub);
    CSetupOptionsDlg dlg;
    dlg.SetSinglePage(IDD_KV_OPTIONS_DIRECTORIES);
    char shown[MAX_PATH] = {}, status[128] = {}, missing[128] = {};
    WhenIdle([&] {
        HWND dirs = PageWindow(dlg, IDD_KV_OPTIONS_DIRECTORIES);
        ClickButton(dirs, IDC_KV_OPT_EVENTS_BROWSE);
        ::GetDlgItemTextA(dirs, IDC_KV_OPT_EVENTS_FOLDER, shown, sizeof shown);
        ::GetDlgItemTextA(dirs, IDC_KV_OPT_EVENTS_STATUS, status, sizeof status);
        // The first click returned an existing folder. This one does not exist, and the other
        // combo is used so that both status lines are covered.
        g_picked = m_snaplists + "missing\\";
        ClickButton(dirs, IDC_KV_OPT_SNAPLISTS_BROWSE);
        ::GetDlgItemTextA(dirs, IDC_KV_OPT_SNAPLISTS_STATUS, missing, sizeof missing);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    CUserDirectoriesOptionPage::SetFolderPicker(nullptr);
    EXPECT_EQ(m_snaplists, shown);
    EXPECT_STREQ("", status);
    // The text has to match letter for letter, as the page shows it.
    EXPECT_STREQ("Error: Folder Does not exists", missing);
}

TEST_F(OptionsTest, EmailPageAloneWritesOnlyTheEmailFlags) {
    CSetupOptionsDlg dlg;
    dlg.SetSinglePage(IDD_KV_OPTIONS_EMAIL);
    int tabs = -1;
    bool onlyEmail = false;
    RECT tabRect{}, pageRect{};
    WhenIdle([&] {
        tabs = dlg.Tabs().GetItemCount();
        // The other pages are not merely hidden: the dialog does not have them, so OK cannot save
        // them.
        onlyEmail = dlg.FindPage(IDD_KV_OPTIONS_ENVIRONMENT) == nullptr &&
                    dlg.FindPage(IDD_KV_OPTIONS_KEYPAD) == nullptr;
        HWND mail = PageWindow(dlg, IDD_KV_OPTIONS_EMAIL);
        // Both rectangles are in screen coordinates and can be compared directly.
        dlg.Tabs().GetWindowRect(&tabRect);
        ::GetWindowRect(mail, &pageRect);
        // The check boxes have consecutive ids in the order of the flags array below: +2 is "Email
        // Vehicle Info" and +9 is "Email Web Surfer". Inserting a box in between would shift both
        // the ids and the array.
        Check(mail, IDC_KV_OPT_EMAIL_FIRST + 2, false);
        Check(mail, IDC_KV_OPT_EMAIL_FIRST + 9, false);
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, tabs);
    EXPECT_TRUE(onlyEmail);
    EXPECT_TRUE(::EqualRect(&tabRect, &pageRect)) << "the page covers the tab control";
    const char* flags[] = {"Email Setup Dlg Prompt", "Email Customer Info", "Email Vehicle Info",
                           "Email RO Info",          "Email Symptom Info",  "Email Shop Info",
                           "Email Technician Info",  "Email RoNotes",       "Email Record Notes",
                           "Email Web Surfer",       "Email Tech Notes"};
    // All eleven flags are written, not just the two that were changed: 2 and 9 as 0 and the
    // untouched ones as 1.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(i == 2 || i == 9 ? 0u : 1u, Setting(flags[i])) << flags[i];
    // A value that is absent, not merely at its default, shows that the environment and keypad
    // pages wrote nothing.
    EXPECT_FALSE(ReadRaw(kUserRoot + "Settings", "Confirm User Option").present);
    EXPECT_FALSE(ReadRaw(kUserRoot + "Settings", "VCIKeypad").present);
}

TEST_F(OptionsTest, KeypadOutOfRangeShowsKeyboardAndApplyStoresTheChoice) {
    // 7 matches none of the choices. The page falls back to the keyboard button instead of showing
    // no selection.
    WriteDword(kUserRoot + "Settings", "VCIKeypad", 7);
    CSetupOptionsDlg dlg;
    // These start as values the test would reject, so it cannot pass if the steps are never run.
    UINT keyboardShown = 0;
    DWORD afterApply = 0;
    BOOL applyAfter = TRUE;
    WhenIdle([&] {
        ClickTab(dlg, 4);
        HWND keypad = PageWindow(dlg, IDD_KV_OPTIONS_KEYPAD);
        keyboardShown = ::IsDlgButtonChecked(keypad, IDC_KV_OPT_KEYPAD_KEYBOARD);
        ::CheckRadioButton(keypad, IDC_KV_OPT_KEYPAD_KEYBOARD, IDC_KV_OPT_KEYPAD_VERTICAL,
                           IDC_KV_OPT_KEYPAD_PHONE);
        ::SendMessage(keypad, WM_COMMAND, MAKEWPARAM(IDC_KV_OPT_KEYPAD_PHONE, BN_CLICKED), 0);
        // Apply is pressed while the dialog stays open, and the registry is read right away.
        // Waiting until after DoModal could not tell a write by Apply from one made on closing.
        ClickButton(dlg.m_hWnd, IDC_KV_OPTIONS_APPLY);
        afterApply = Setting("VCIKeypad");
        applyAfter = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_KV_OPTIONS_APPLY));
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(BST_CHECKED, keyboardShown);
    // Choosing the phone layout stores 1, which replaces the 7 that was out of range.
    EXPECT_EQ(1u, afterApply);
    // Once the change is stored there is nothing left to apply, so the button is disabled again.
    EXPECT_FALSE(applyAfter);
    EXPECT_EQ(1u, Setting("VCIKeypad")) << "Cancel keeps what Apply wrote";
}

} // namespace

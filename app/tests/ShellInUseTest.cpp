// The real Kelvarin.exe used as a technician uses it: switching between open
// documents, the vehicle database editor and where modal dialogs open. Each
// case starts and ends its own Kelvarin; settings are put back after.
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kMachineSettingsKey[] = "Software\\Darnovel\\Kelvarin\\Settings";
constexpr char kRecentKey[] = "Software\\Darnovel\\Kelvarin\\Recent File List";
constexpr char kVehicleSheetTitle[] = "Vehicle Database Setup";
// Entry n of the recent-file list has the command id kRecentFirst + n - 1, so kRecentFirst + 1
// opens the second file.
constexpr UINT kRecentFirst = 57616;
// Counted the same way: kWindowListFirst + 1 is the Window menu's second entry.
constexpr UINT kWindowListFirst = 32001;
constexpr UINT kVehicleDatabase = 32791;
constexpr UINT kFileOpen = 57601;
// The editor's own buttons.
constexpr UINT kAddItem = 103, kDeleteItem = 104, kEditItem = 134;

// Polls the condition about ten times a second and tries it at least once, even with a limit of 0.
// The tests need it because most commands are posted to another process and take effect some time
// after the call returns.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 20000) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned difference stays right when GetTickCount wraps to 0 during the wait.
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(100);
    }
    return true;
}

// Null if the main window has no MDI client. ActiveChild and ChildTitled then also come out null,
// so a test fails on its comparison.
HWND MdiClient(HWND main) {
    auto clients = ChildrenOfClass(main, "MDIClient");
    return clients.empty() ? nullptr : clients[0];
}

HWND ActiveChild(HWND main) {
    return reinterpret_cast<HWND>(::SendMessageA(MdiClient(main), WM_MDIGETACTIVE, 0, 0));
}

// Walks the MDI children from the top of the z-order down, so if several titles contain the text,
// the topmost window is returned.
HWND ChildTitled(HWND main, const std::string& part) {
    for (HWND c = ::GetWindow(MdiClient(main), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (WindowText(c).find(part) != std::string::npos)
            return c;
    return nullptr;
}

// The document bar's tab control (the documents' own views have tab controls too).
HWND DocumentTabs(HWND main) {
    // The control id is what tells the document bar from the tab controls inside the views.
    constexpr int kDocumentTabsId = 1037;
    for (HWND tabs : ChildrenOfClass(main, "SysTabControl32"))
        if (::GetDlgCtrlID(tabs) == kDocumentTabsId)
            return tabs;
    return nullptr;
}

// Posts a press and a release at the middle of the tab, in the control's client coordinates: a tab
// spanning 0 to 80 and 2 to 22 is clicked at 40, 12. The real mouse pointer does not move. A
// failed assertion leaves only this function; the calling test goes on.
void ClickTab(HWND tabs, int index) {
    RECT r{};
    // The system does not carry the RECT of a common-control message such as TCM_GETITEMRECT
    // between processes, so a plain SendMessage would hand Kelvarin an address that means nothing
    // there.
    ASSERT_TRUE(SendWithBuffer(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), &r, sizeof(r)));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
}

POINT Centre(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A dialog opens centred on the main window (a few pixels for rounding).
void ExpectCentredOn(HWND dialog, HWND main) {
    POINT d = Centre(dialog), m = Centre(main);
    EXPECT_LE(std::abs(d.x - m.x), 4) << "dialog centre x " << d.x << ", main " << m.x;
    EXPECT_LE(std::abs(d.y - m.y), 4) << "dialog centre y " << d.y << ", main " << m.y;
}

// Returns the lines without line ends and without blank ones. A file that cannot be opened gives
// an empty list too, so an empty result does not prove that the file exists.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

class ShellInUse : public ::testing::Test {
protected:
    void SetUp() override {
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 1);
        // A list left from earlier use would shift the entries that StartWithTwoDocuments writes
        // as File1 and File2.
        DeleteTree(HKEY_CURRENT_USER, kRecentKey);
    }
    void TearDown() override {
        // The process ends before its list is deleted, because a running Kelvarin could write the
        // list again.
        kelvarin.Kill();
        DeleteTree(HKEY_CURRENT_USER, kRecentKey);
    }
    // Kelvarin with two event files opened from the recent-file list.
    HWND StartWithTwoDocuments() {
        // Returns null at the first step that fails, so callers assert on the result. On success
        // switch1 is the active document and switch2 lies behind it.
        std::string folder = TestFolder();
        WriteEventFile(folder + "switch1.evn");
        WriteEventFile(folder + "switch2.evn");
        // The list starts as switch1, switch2. The first command opens switch2 and turns it into
        // switch2, switch1; the same command then opens switch1.
        SetString(HKEY_CURRENT_USER, kRecentKey, "File1", folder + "switch1.evn");
        SetString(HKEY_CURRENT_USER, kRecentKey, "File2", folder + "switch2.evn");
        if (!kelvarin.Start())
            return nullptr;
        HWND main = kelvarin.WaitForMainWindow(kStartMs);
        if (!main)
            return nullptr;
        // Each opened file goes to the top of the list: the second entry is
        // the other file both times.
        ::PostMessageA(main, WM_COMMAND, kRecentFirst + 1, 0);
        // The second command must not go out before this document is open, since the same id means
        // the other file only after the list has been reordered.
        if (!WaitFor([&] { return ChildTitled(main, "switch2") != nullptr; }))
            return nullptr;
        ::PostMessageA(main, WM_COMMAND, kRecentFirst + 1, 0);
        if (!WaitFor([&] { return ChildTitled(main, "switch1") != nullptr; }))
            return nullptr;
        // Several idle passes of the command-state update.
        ::Sleep(1500);
        return main;
    }
    KelvarinProcess kelvarin;
};

TEST_F(ShellInUse, TheDocumentBarsTabsStayEnabledAndAClickSwitchesTheDocument) {
    HWND main = StartWithTwoDocuments();
    ASSERT_NE(main, nullptr);
    HWND tabs = DocumentTabs(main);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(::IsWindowEnabled(tabs)) << "the idle update disabled the document bar";
    // First and second follow the opening order, not the file numbers: switch2 was opened first
    // and has tab 0.
    HWND first = ChildTitled(main, "switch2"), second = ChildTitled(main, "switch1");
    // The click on tab 0 proves something only if the other document is active beforehand.
    ASSERT_EQ(ActiveChild(main), second);
    // Tabs are in the order the documents opened.
    ClickTab(tabs, 0);
    EXPECT_TRUE(WaitFor([&] { return ActiveChild(main) == first; }, 5000))
        << "the click did not activate " << WindowText(first);
    ClickTab(tabs, 1);
    EXPECT_TRUE(WaitFor([&] { return ActiveChild(main) == second; }, 5000));
    // The bar's own selection has to follow the active document as well.
    EXPECT_EQ(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(ShellInUse, TheWindowMenusNumberedEntriesActivateTheirDocument) {
    HWND main = StartWithTwoDocuments();
    ASSERT_NE(main, nullptr);
    HWND older = ChildTitled(main, "switch2"), newer = ChildTitled(main, "switch1");
    ASSERT_EQ(ActiveChild(main), newer);
    // In z-order: the active document is entry 1, the other one entry 2.
    ::PostMessageA(main, WM_COMMAND, kWindowListFirst + 1, 0);
    // Activation moves a document to the top of the z-order and so renumbers the entries. The
    // older document is now entry 1 and the newer one entry 2, which is why the same command leads
    // back.
    EXPECT_TRUE(WaitFor([&] { return ActiveChild(main) == older; }, 5000));
    ::PostMessageA(main, WM_COMMAND, kWindowListFirst + 1, 0);
    EXPECT_TRUE(WaitFor([&] { return ActiveChild(main) == newer; }, 5000));
    // An entry beyond the listed windows changes nothing.
    ::PostMessageA(main, WM_COMMAND, kWindowListFirst + 8, 0);
    ::Sleep(500);
    // There is no event to wait for when nothing should happen, hence the fixed pause before this
    // check.
    EXPECT_EQ(ActiveChild(main), newer);
}

TEST_F(ShellInUse, TheWindowsDialogOpensCentredAndActivatesTheChosenWindow) {
    HWND main = StartWithTwoDocuments();
    ASSERT_NE(main, nullptr);
    HWND older = ChildTitled(main, "switch2");
    ::PostMessageA(main, WM_COMMAND, 32010, 0);
    // The command that opens the dialog is posted: a sent one would not return while the modal
    // dialog is open, and the test could never reach it.
    HWND dialog = WaitForWindowTitled(kelvarin, "Windows", 10000);
    ASSERT_NE(dialog, nullptr) << "no Windows dialog";
    ExpectCentredOn(dialog, main);
    HWND list = ::GetDlgItem(dialog, 1000);
    ASSERT_NE(list, nullptr);
    // The home page and the two documents, sorted by title.
    ASSERT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    int at = -1;
    // Each row carries its window handle as item data. Searching by handle keeps the test
    // independent of where the titles sort.
    for (int row = 0; row < 3; ++row)
        if (reinterpret_cast<HWND>(::SendMessageA(list, LB_GETITEMDATA, row, 0)) == older)
            at = row;
    // Still -1 if no row belongs to the document. In a multiple-selection list, LB_SETSEL with row
    // -1 and FALSE clears every row, so that Activate acts on the chosen one alone.
    ASSERT_GE(at, 0);
    ::SendMessageA(list, LB_SETSEL, FALSE, -1);
    ::SendMessageA(list, LB_SETSEL, TRUE, at);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0); // "&Activate"
    EXPECT_TRUE(WaitFor([&] { return ActiveChild(main) == older; }, 5000));
}

// --- the vehicle database editor

class VehicleDatabaseInUse : public ShellInUse {
protected:
    // Files and settings are in place before Kelvarin starts. If an assertion fails here, the test
    // body is skipped, but TearDown still runs.
    void SetUp() override {
        ShellInUse::SetUp();
        folder = TestFolder() + "vehicles\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // Files from an earlier run would add rows and spoil the exact comparisons.
        for (const char* f : {"years.txt", "makes.txt", "Zephyr_models.txt"})
            ::DeleteFileA((folder + f).c_str());
        WriteFileBytes(folder + "years.txt", "2020\r\n");
        SetString(HKEY_LOCAL_MACHINE, kMachineSettingsKey, "Vehicle Database", folder);
        // The sheet is to open on page 0, the years, where the first Add Item is pressed without
        // choosing a page.
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Last Vehicle Tab", 0);
        ASSERT_TRUE(kelvarin.Start());
        main = kelvarin.WaitForMainWindow(kStartMs);
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        // The base class ends the process first; only then is the folder setting taken away.
        ShellInUse::TearDown();
        DeleteValue(HKEY_LOCAL_MACHINE, kMachineSettingsKey, "Vehicle Database");
    }
    HWND OpenSheet() {
        ::PostMessageA(main, WM_COMMAND, kVehicleDatabase, 0);
        return WaitForWindowTitled(kelvarin, kVehicleSheetTitle, 10000);
    }
    // Looks up the list of the page showing now. Call it again after each PSM_SETCURSEL, because
    // every page has its own list. Null if the page has none.
    static HWND PageList(HWND sheet) {
        HWND page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        auto lists = ChildrenOfClass(page, "SysListView32");
        return lists.empty() ? nullptr : lists[0];
    }
    // Sent, not posted, so the sheet has handled the button when this returns.
    static void Press(HWND sheet, UINT id) {
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(sheet, static_cast<int>(id))));
    }
    // Types the text into the label editor that the list has open.
    static bool TypeLabel(HWND list, const char* text) {
        HWND edit = nullptr;
        // The condition also stores the handle it finds. The list view creates this Edit child
        // only while a label is being edited, so it may not exist at once.
        if (!WaitFor([&] { return (edit = ::FindWindowExA(list, nullptr, "Edit", nullptr)); },
                     5000))
            return false;
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        // Return ends the editing; once the edit control is gone or hidden the list is ready for
        // the next step.
        return WaitFor([&] { return !::IsWindow(edit) || !::IsWindowVisible(edit); }, 5000);
    }
    // Moves to the first row with the Home key. A key press carries no pointer, unlike
    // LVM_SETITEMSTATE, whose structure would have to be placed in Kelvarin's memory.
    static void SelectFirstRow(HWND list) {
        ::SetForegroundWindow(::GetAncestor(list, GA_ROOT));
        ::SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
        ::SendMessageA(list, WM_KEYUP, VK_HOME, 0);
    }
    void Close(HWND sheet) {
        // Cancel only closes the sheet here: the tests read the files afterwards and expect the
        // edits to be in them.
        Press(sheet, IDCANCEL);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindow(sheet); }, 5000)) << "the editor stayed";
    }
    std::string folder;
    HWND main = nullptr;
};

TEST_F(VehicleDatabaseInUse, OpensCentredWithItsFiveButtonsInsideTheSheet) {
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ExpectCentredOn(sheet, main);
    RECT client{};
    ::GetClientRect(sheet, &client);
    std::vector<std::string> shown;
    for (HWND b : ChildrenOfClass(sheet, "Button")) {
        // Buttons that belong to the pages, and hidden ones, are not part of the sheet's own row.
        if (::GetParent(b) != sheet || !::IsWindowVisible(b))
            continue;
        RECT r{};
        ::GetWindowRect(b, &r);
        ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
        // The rectangle is in the sheet's client coordinates by now, so 0 and client.right are its
        // side edges.
        EXPECT_GE(r.left, 0) << WindowText(b);
        EXPECT_LE(r.right, client.right) << WindowText(b);
        shown.push_back(WindowText(b));
    }
    EXPECT_EQ(shown.size(), 5u);
    Close(sheet);
}

TEST_F(VehicleDatabaseInUse, YearsMakesAndModelsAreAddedEditedAndDeleted) {
    // Years: a new year beside the stored one.
    HWND sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    Press(sheet, kAddItem);
    ASSERT_TRUE(TypeLabel(PageList(sheet), "2031"));
    Close(sheet);
    // The newest year comes first, although 2020 was stored before 2031 was added.
    EXPECT_EQ(ReadLines(folder + "years.txt"), (std::vector<std::string>{"2031", "2020"}));

    // Makes: added, then renamed through Edit Item.
    sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ::SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
    Press(sheet, kAddItem);
    ASSERT_TRUE(TypeLabel(PageList(sheet), "Zefir"));
    // The make just added is the only row, so Home selects it for the rename.
    SelectFirstRow(PageList(sheet));
    Press(sheet, kEditItem);
    // The rename has to come before the models: their file is named after the make, and the test
    // reads Zephyr_models.txt.
    ASSERT_TRUE(TypeLabel(PageList(sheet), "Zephyr"));
    // Models of the selected make.
    SelectFirstRow(PageList(sheet));
    ::SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    Press(sheet, kAddItem);
    ASSERT_TRUE(TypeLabel(PageList(sheet), "Coupe"));
    Close(sheet);
    EXPECT_EQ(ReadLines(folder + "makes.txt"), (std::vector<std::string>{"Zephyr"}));
    EXPECT_EQ(ReadLines(folder + "Zephyr_models.txt"), (std::vector<std::string>{"Coupe"}));

    // Deleted again: the model, then the year just added.
    sheet = OpenSheet();
    ASSERT_NE(sheet, nullptr);
    ::SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    // No make is picked in this newly opened sheet; Zephyr is the only one there is.
    SelectFirstRow(PageList(sheet));
    Press(sheet, kDeleteItem);
    ::SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    SelectFirstRow(PageList(sheet));
    // Row one is 2031, by the order checked above, so 2020 is the year that stays.
    Press(sheet, kDeleteItem);
    Close(sheet);
    // Passes for an emptied file and for a removed one.
    EXPECT_TRUE(ReadLines(folder + "Zephyr_models.txt").empty());
    EXPECT_EQ(ReadLines(folder + "years.txt"), (std::vector<std::string>{"2020"}));
}

TEST_F(ShellInUse, TheOpenDialogOpensCentredOnTheMainWindow) {
    ASSERT_TRUE(kelvarin.Start());
    HWND main = kelvarin.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kFileOpen, 0);
    HWND dialog = WaitForWindowTitled(kelvarin, "Open File", 10000);
    ASSERT_NE(dialog, nullptr);
    ::Sleep(500);
    // Measured after a pause, so that a dialog moved just after it appears is seen at its final
    // place.
    ExpectCentredOn(dialog, main);
    EXPECT_TRUE(::IsWindowVisible(main));
    EXPECT_FALSE(::IsIconic(main));
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_open_dialog.bmp")));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(dialog); }, 5000));
}

} // namespace

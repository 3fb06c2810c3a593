// The vehicle database editor on real vehicle database files: years, makes
// and models added, renamed and deleted through the editor's buttons and
// in-place editing, and what reaches the files when it closes.
#include "DialogsTestSupport.h"

#include "VehicleSetupPropSheetDlg.h"
#include "resource.h"

#include <algorithm>
#include <map>

using namespace kvtest;

namespace {

// Reads the first column from the top row down, so a comparison with the result checks the order
// of the rows as well as their texts.
std::vector<std::string> Rows(CSingleColumnStringListCtrl& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.emplace_back(static_cast<LPCSTR>(list.GetItemText(i, 0)));
    return rows;
}

// Gives the first row whose text matches exactly, letter case included, or -1 when there is none.
// Rows shift after an add, rename or delete, so the callers look the row up afresh each time.
int RowOf(CSingleColumnStringListCtrl& list, const char* text) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == text)
            return i;
    return -1;
}

// Makes the given rows the whole selection; an empty list of texts leaves nothing selected. Each
// text must be in the list, because SetItemState takes the -1 of a failed lookup as every row.
void Select(CSingleColumnStringListCtrl& list, std::initializer_list<const char*> texts) {
    // Row -1 stands for all rows, which clears what was selected before.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (const char* t : texts)
        list.SetItemState(RowOf(list, t), LVIS_SELECTED, LVIS_SELECTED);
}

// Types text into the label editor that is open and presses Enter.
void FinishEdit(CSingleColumnStringListCtrl& list, const char* text) {
    // The list has an edit control only while a label is being edited, so the caller must have
    // started an edit by Add or EditLabel. A failed assertion here leaves only this helper; the
    // calling step goes on.
    HWND edit = list.GetEditControl();
    ASSERT_TRUE(edit) << "no label is being edited";
    ::SetWindowTextA(edit, text);
    ::SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
}

// Edits the label in place as a user would, so the list's own checks can accept or refuse the new
// name. It returns nothing about the outcome; tests see a refusal in the rows and in messages.
void Rename(CSingleColumnStringListCtrl& list, const char* from, const char* to) {
    int row = RowOf(list, from);
    ASSERT_GE(row, 0) << from;
    // A list view opens its label editor only while it has the focus.
    list.SetFocus();
    list.EditLabel(row);
    FinishEdit(list, to);
}

// Switches by zero-based page index, the same numbering the tests store as the last tab: 0 years,
// 1 makes, 2 models.
void ShowPage(CVehicleSetupPropSheetDlg& sheet, int index) {
    ::SendMessage(sheet.m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Builds the expected file content: each line, the last one too, ends in CR LF, so {"2005",
// "2007"} gives "2005\r\n2007\r\n" and no lines give an empty string.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

std::string LastValue(const char* name) {
    return ReadRaw(kUserRoot + "Settings", name).AsString();
}

TEST_F(DialogTest, VehicleYearsAddedRenamedAndDeletedAreWrittenOnClose) {
    WriteDbFile("years.txt", Lines({"2005", "2007"}));
    // The starting page comes from the settings, so the tab is stored before the sheet is created.
    settings->SetLastVehicleTab(0);
    CVehicleSetupPropSheetDlg sheet;
    auto& list = sheet.m_yearsPage.List();
    std::vector<std::string> shown;
    // The steps given to WhenIdle are queued here and run inside DoModal below, which is why they
    // capture the locals by reference and why the results are checked only after DoModal returns.
    WhenIdle([&] {
        shown = Rows(list);
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_ADD);
        // The blanks around the year are deliberate: the file is expected to hold a bare 2008.
        FinishEdit(list, " 2008\t");
    });
    // The list holds 2008, 2007 and 2005 at this point. Deleting 2005 and renaming 2007 to 2006
    // leaves 2008 and 2006, and the last rename collides with the year added in the step before.
    WhenIdle([&] {
        Select(list, {"2005"});
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_DELETE);
        Rename(list, "2007", "2006");
        Rename(list, "2006", "2008"); // refused: the name is taken
    });
    WhenIdle([&] { ClickButton(sheet.m_hWnd, IDCANCEL); });
    // Close carries the id IDCANCEL, yet it keeps the changes; the file check below depends on
    // that.
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ((std::vector<std::string>{"2007", "2005"}), shown) << "newest first";
    // The file started in ascending order and is written back newest first, as the list shows it.
    EXPECT_EQ(Lines({"2008", "2006"}), ReadDbFile("years.txt"));
    // Stops the test when there is no message, since messages[0] is read next.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("An item with this name already exists.  You must use a different name.",
              messages[0]);
    EXPECT_EQ(0u, ReadRaw(kUserRoot + "Settings", "Last Vehicle Tab").AsDword());
}

struct RenameCase {
    const char* name;
    const char* waitingModels; // models already stored under the new name, or null
    // Whole content of the models file under the new name after the sheet has closed.
    const char* expected;
};

class MakeRenameTest : public DialogTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(MakeRenameTest, RenamingAMakeTakesItsModelsAlong) {
    const RenameCase& c = GetParam();
    WriteDbFile("makes.txt", Lines({"Audi", "Ford"}));
    WriteDbFile("Ford_models.txt", Lines({"Focus", "Mustang"}));
    // Without this file the old one only has to change its name; with it, two lists have to be
    // merged.
    if (c.waitingModels)
        WriteDbFile("Mercury_models.txt", c.waitingModels);
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    auto& makes = sheet.m_makesPage.List();
    std::vector<std::string> models;
    CString caption;
    WhenIdle([&] {
        Rename(makes, "Ford", "Mercury");
        // The models page shows the models of the make selected on the makes page, so the renamed
        // row is selected before the page is switched.
        Select(makes, {"Mercury"});
        ShowPage(sheet, 2);
    });
    // The models page is read in a step of its own, once the switch to it has been handled.
    WhenIdle([&] {
        models = Rows(sheet.m_modelsPage.List());
        sheet.m_modelsPage.GetDlgItemText(IDC_KV_VEHICLE_MODELS_MAKE, caption);
        ClickButton(sheet.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_STREQ("Mercury", caption);
    EXPECT_FALSE(models.empty()) << "the renamed make still shows its models";
    EXPECT_FALSE(DbFileExists("Ford_models.txt"));
    // In the merging case Cougar and focus wait under Mercury while Ford brings Focus and Mustang.
    // Focus counts as already there despite its capital, the waiting spelling stays, and the
    // result is Cougar, focus, Mustang.
    EXPECT_EQ(c.expected, ReadDbFile("Mercury_models.txt"));
    EXPECT_EQ(Lines({"Audi", "Mercury"}), ReadDbFile("makes.txt"));
    // The remembered make has to follow the rename, or the next opening would look for models
    // under a name that is gone.
    EXPECT_EQ("Mercury", LastValue("Last Vehicle Make"));
}

INSTANTIATE_TEST_SUITE_P(
    Models, MakeRenameTest,
    ::testing::Values(RenameCase{"MovedToTheNewName", nullptr, "Focus\r\nMustang\r\n"},
                      RenameCase{"MergedWithModelsWaitingThere", "Cougar\r\nfocus\r\n",
                                 "Cougar\r\nfocus\r\nMustang\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlockedMoveCase {
    const char* name;
    bool folderUnderNewName; // the file cannot be moved onto a folder
    bool oldFileUnreadable;  // held open by another with only deleting shared
};

class BlockedModelsMoveTest : public DialogTest,
                              public ::testing::WithParamInterface<BlockedMoveCase> {};

// Covers both ways a move can fail: a target that cannot be replaced, and a source that cannot be
// read for merging. In both the old models file must survive whole, while the rename of the make
// itself stands.
TEST_P(BlockedModelsMoveTest, ModelsThatCannotMoveStayUnderTheOldName) {
    const BlockedMoveCase& c = GetParam();
    WriteDbFile("makes.txt", Lines({"Audi", "Ford"}));
    WriteDbFile("Ford_models.txt", Lines({"Focus", "Mustang"}));
    if (c.folderUnderNewName)
        ASSERT_TRUE(::CreateDirectoryA((DbFolder() + "Mercury_models.txt").c_str(), nullptr));
    else
        WriteDbFile("Mercury_models.txt", Lines({"Cougar"}));
    HANDLE holder = INVALID_HANDLE_VALUE;
    if (c.oldFileUnreadable) {
        // Sharing only deletion makes every attempt to open the file for reading fail, yet still
        // lets it be deleted. Code that removed the old file without having read it would
        // therefore succeed in losing the models, and the check below would show it.
        holder = ::CreateFileA((DbFolder() + "Ford_models.txt").c_str(), GENERIC_READ,
                               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    }
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    auto& makes = sheet.m_makesPage.List();
    WhenIdle([&] {
        Rename(makes, "Ford", "Mercury");
        ClickButton(sheet.m_hWnd, IDCANCEL);
    });
    sheet.DoModal();
    // The handle must be closed before the checks, because ReadDbFile could not open the file
    // while it is held.
    if (holder != INVALID_HANDLE_VALUE)
        ::CloseHandle(holder);
    EXPECT_EQ(Lines({"Focus", "Mustang"}), ReadDbFile("Ford_models.txt"));
    // The folder stands where a models file would be, so there is no content to compare; it is
    // only removed again.
    if (c.folderUnderNewName)
        ::RemoveDirectoryA((DbFolder() + "Mercury_models.txt").c_str());
    else
        EXPECT_EQ(Lines({"Cougar"}), ReadDbFile("Mercury_models.txt"));
    EXPECT_EQ(Lines({"Audi", "Mercury"}), ReadDbFile("makes.txt"));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The models of Ford could not be moved to the new name.  They are kept under the "
              "old name.",
              messages[0]);
}

INSTANTIATE_TEST_SUITE_P(Models, BlockedModelsMoveTest,
                         ::testing::Values(BlockedMoveCase{"FolderUnderTheNewName", true, false},
                                           BlockedMoveCase{"OldFileUnreadableWhileMerging", false,
                                                           true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Audi is renamed to FORD, which differs from the existing Ford in letter case alone. The refusal
// has to leave the rows, the makes file and Audi's models as they were.
TEST_F(DialogTest, RenamingAMakeToAnotherInOtherLetterCaseIsRefused) {
    WriteDbFile("makes.txt", Lines({"Audi", "Ford"}));
    WriteDbFile("Audi_models.txt", Lines({"A4"}));
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    auto& makes = sheet.m_makesPage.List();
    std::vector<std::string> rows;
    WhenIdle([&] {
        Rename(makes, "Audi", "FORD");
        // Read in the same step as the rename, so these are the rows straight after the refusal.
        rows = Rows(makes);
        ClickButton(sheet.m_hWnd, IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Audi", "Ford"}), rows);
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(Lines({"A4"}), ReadDbFile("Audi_models.txt"));
    EXPECT_EQ(Lines({"Audi", "Ford"}), ReadDbFile("makes.txt"));
}

struct DeleteCase {
    const char* name;
    // Id of the button pressed in the confirmation box, IDYES or IDNO.
    int answer;
    // Rows expected in the makes list after the answer.
    std::vector<std::string> left;
    bool modelsLeft;
};

class MakeDeleteTest : public DialogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(MakeDeleteTest, DeletingMakesWithModelsAsksOnce) {
    const DeleteCase& c = GetParam();
    WriteDbFile("makes.txt", Lines({"Audi", "BMW", "Ford"}));
    WriteDbFile("Audi_models.txt", Lines({"A4"}));
    // Ford gets no models file, so the selection mixes makes with and without models; one question
    // must still cover all three.
    WriteDbFile("BMW_models.txt", Lines({"M3"}));
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    auto& makes = sheet.m_makesPage.List();
    int questions = 0;
    std::vector<std::string> rows;
    // The click on Delete does not return while the confirmation is open, so the following steps
    // run from the box's own message loop. The answer has to come from a separate step, or the
    // test would wait for itself.
    WhenIdle([&] {
        Select(makes, {"Audi", "BMW", "Ford"});
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_DELETE); // returns once answered
    });
    WhenIdle([&] {
        if (HWND box = FindVisibleWindow("Confirm Deletion")) {
            ++questions;
            ::PostMessage(box, WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED), 0);
        }
    });
    // Looks for a second confirmation, which should not come. If one does, it is counted and
    // answered, so the test fails on the count instead of hanging on an open box.
    WhenIdle([&] {
        if (HWND box = FindVisibleWindow("Confirm Deletion")) {
            ++questions;
            ::PostMessage(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        }
    });
    WhenIdle([&] {
        rows = Rows(makes);
        ClickButton(sheet.m_hWnd, IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(1, questions);
    // After Yes the list is empty: Ford goes too, although it had no models to ask about.
    EXPECT_EQ(c.left, rows);
    EXPECT_EQ(c.modelsLeft, DbFileExists("Audi_models.txt"));
    EXPECT_EQ(c.modelsLeft, DbFileExists("BMW_models.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MakeDeleteTest,
    ::testing::Values(DeleteCase{"NoKeepsEverything", IDNO, {"Audi", "BMW", "Ford"}, true},
                      DeleteCase{"YesDeletesMakesAndModels", IDYES, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The two ways out of the sheet: a click on its Close button, or the system close command that the
// title bar's close box sends.
enum class Leave { CloseButton, CloseBox };

class ModelsPageTest : public DialogTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(ModelsPageTest, OpensOnTheLastMakesModelsAndSavesOnEitherWayOut) {
    WriteDbFile("makes.txt", Lines({"Audi", "Ford"}));
    // Stored out of order on purpose: the page is expected to show Focus before Mustang.
    WriteDbFile("Ford_models.txt", Lines({"Mustang", "Focus"}));
    settings->SetLastVehicleTab(2);
    // The sheet opens straight on the models page and nothing is selected on the makes page by the
    // test, so the stored make decides whose models appear.
    settings->SetLastVehicleMake("Ford");
    settings->SetLastVehicleModel("Mustang");
    CVehicleSetupPropSheetDlg sheet;
    auto& models = sheet.m_modelsPage.List();
    std::vector<std::string> rows;
    CString caption, selected;
    WhenIdle([&] {
        rows = Rows(models);
        selected = models.GetSelectedText();
        sheet.m_modelsPage.GetDlgItemText(IDC_KV_VEHICLE_MODELS_MAKE, caption);
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_ADD);
        FinishEdit(models, "Ranger");
    });
    WhenIdle([&] {
        if (GetParam() == Leave::CloseButton)
            ClickButton(sheet.m_hWnd, IDCANCEL);
        else
            ::PostMessage(sheet.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    sheet.DoModal();
    EXPECT_STREQ("Ford", caption);
    EXPECT_EQ((std::vector<std::string>{"Focus", "Mustang"}), rows);
    EXPECT_STREQ("Mustang", selected);
    // The file is rewritten in the list's sorted order with the added model in its place,
    // whichever way the sheet was closed.
    EXPECT_EQ(Lines({"Focus", "Mustang", "Ranger"}), ReadDbFile("Ford_models.txt"));
    EXPECT_EQ("Ranger", LastValue("Last Vehicle Model"))
        << "the row edited last is the selected one";
    EXPECT_EQ(2u, ReadRaw(kUserRoot + "Settings", "Last Vehicle Tab").AsDword());
}

INSTANTIATE_TEST_SUITE_P(Close, ModelsPageTest,
                         ::testing::Values(Leave::CloseButton, Leave::CloseBox),
                         [](const auto& info) {
                             // The names become part of the test names, where they may hold only
                             // letters, digits and underscores.
                             return info.param == Leave::CloseButton ? "CloseButton" : "CloseBox";
                         });

TEST_F(DialogTest, ModelsOfTwoSelectedMakesAreNeitherShownNorWritten) {
    WriteDbFile("makes.txt", Lines({"Audi", "Ford"}));
    WriteDbFile("Ford_models.txt", Lines({"Focus"}));
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    // Both results start with text that the checks reject, so a step that never ran cannot pass
    // for an empty page.
    std::vector<std::string> rows{"not read"};
    CString caption = "not read";
    WhenIdle([&] {
        Select(sheet.m_makesPage.List(), {"Audi", "Ford"});
        ShowPage(sheet, 2);
    });
    WhenIdle([&] {
        rows = Rows(sheet.m_modelsPage.List());
        sheet.m_modelsPage.GetDlgItemText(IDC_KV_VEHICLE_MODELS_MAKE, caption);
        // Adding a model while no single make is chosen still opens a row for editing; what
        // matters is that the typed text reaches no file.
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_ADD);
        FinishEdit(sheet.m_modelsPage.List(), "Orphan");
    });
    WhenIdle([&] { ClickButton(sheet.m_hWnd, IDCANCEL); });
    sheet.DoModal();
    EXPECT_TRUE(rows.empty());
    EXPECT_STREQ("", caption);
    // The name that would result from joining an empty make with the usual ending.
    EXPECT_FALSE(DbFileExists("_models.txt"));
    EXPECT_EQ(Lines({"Focus"}), ReadDbFile("Ford_models.txt"));
}

struct ButtonState {
    BOOL deleteOn, editOn;
};

TEST_F(DialogTest, EditorButtonsFollowTheSelectionAndF2EditsOnlyOneRow) {
    WriteDbFile("makes.txt", Lines({"Audi", "New Make", "Ford"}));
    settings->SetLastVehicleTab(1);
    CVehicleSetupPropSheetDlg sheet;
    auto& makes = sheet.m_makesPage.List();
    std::vector<std::string> order;
    bool okVisible = true;
    // Keyed by the number of rows selected when the buttons were read: 0, 1 or 2.
    std::map<int, ButtonState> states;
    // Each flag starts at the opposite of what is expected, so a skipped step fails the test.
    bool editorWithTwo = true, editorWithOne = false;
    int rowsAfterAdd = 0;
    CString editedText;
    // Called one step after each change of selection, never in the same step, so that the buttons
    // have had time to follow it.
    auto state = [&] {
        return ButtonState{::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, IDC_KV_VEHICLE_DELETE)),
                           ::IsWindowEnabled(::GetDlgItem(sheet.m_hWnd, IDC_KV_VEHICLE_EDIT))};
    };
    // F2 as the sheet's loop serves it (through the list's pre-translation),
    // and whether a label editor is open right after it.
    auto pressF2 = [&] {
        ::PostMessage(makes.m_hWnd, WM_KEYDOWN, VK_F2, 1);
        // Pumps messages until no key press is left in the queue for the list; PM_NOREMOVE only
        // looks, so the key is still delivered by the normal route.
        EXPECT_TRUE(PumpUntil([&] {
            MSG m;
            return !::PeekMessage(&m, makes.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
        }));
        return makes.GetEditControl() != nullptr;
    };
    WhenIdle([&] {
        std::vector<std::pair<LONG, std::string>> buttons;
        // Child windows come in z-order, not by position, so the left edge is kept with each
        // caption and sorted on to get the order seen on the screen.
        for (HWND b = ::GetWindow(sheet.m_hWnd, GW_CHILD); b; b = ::GetWindow(b, GW_HWNDNEXT)) {
            char cls[32] = {}, text[64] = {};
            ::GetClassNameA(b, cls, sizeof cls);
            // Tests the button's own visible style; IsWindowVisible would also depend on the
            // windows above it.
            if (_stricmp(cls, "Button") || !(::GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE))
                continue;
            ::GetWindowTextA(b, text, sizeof text);
            RECT r;
            ::GetWindowRect(b, &r);
            buttons.emplace_back(r.left, text);
        }
        std::sort(buttons.begin(), buttons.end());
        for (auto& b : buttons)
            order.push_back(b.second);
        okVisible =
            (::GetWindowLongA(::GetDlgItem(sheet.m_hWnd, IDOK), GWL_STYLE) & WS_VISIBLE) != 0;
        Select(makes, {});
    });
    WhenIdle([&] {
        states[0] = state();
        Select(makes, {"Audi", "Ford"});
    });
    WhenIdle([&] {
        states[2] = state();
        editorWithTwo = pressF2();
        Select(makes, {"Ford"});
    });
    WhenIdle([&] {
        states[1] = state();
        editorWithOne = pressF2();
        // Escape ends the edit begun by F2 without a change, so the editor found after Add is the
        // one Add opened.
        if (HWND edit = makes.GetEditControl())
            ::SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        ClickButton(sheet.m_hWnd, IDC_KV_VEHICLE_ADD);
        // Counted while the label editor is still open, because an extra row might vanish again
        // when the edit is cancelled.
        rowsAfterAdd = makes.GetItemCount();
        if (HWND edit = makes.GetEditControl()) {
            char text[64] = {};
            ::GetWindowTextA(edit, text, sizeof text);
            editedText = text;
            ::SendMessage(edit, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        ClickButton(sheet.m_hWnd, IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ((std::vector<std::string>{"Add Item", "Edit Item", "Delete", "Close", "Help"}),
              order);
    EXPECT_FALSE(okVisible);
    EXPECT_FALSE(states[0].deleteOn);
    EXPECT_FALSE(states[0].editOn);
    EXPECT_TRUE(states[2].deleteOn);
    EXPECT_FALSE(states[2].editOn);
    EXPECT_TRUE(states[1].deleteOn);
    EXPECT_TRUE(states[1].editOn);
    EXPECT_FALSE(editorWithTwo) << "F2 with two rows selected does nothing";
    EXPECT_TRUE(editorWithOne);
    EXPECT_EQ(3, rowsAfterAdd) << "the existing New Make row is edited, not a second one";
    EXPECT_STREQ("New Make", editedText);
}

} // namespace

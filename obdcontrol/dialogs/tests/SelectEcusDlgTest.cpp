/*
 * Opens the ECU selection dialog on a small list of three ECUs, clicks rows and buttons, and
 * compares the list before and after as well as the choice kept in the dialog. A table holds the
 * cases; each runs with and without the id column, which shifts the type column by one. FillEcus
 * sets the starting state, ClickRow plays the mouse, and Read copies the list while its window
 * exists, so the checks can follow after Run has returned.
 */
#include "../../snaplists/tests/DialogTestSupport.h"

#include "obddialogs/OperationDialogIds.h"
#include "obddialogs/SelectEcusDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace obdcontrol;

using namespace dialogtest;

namespace {

// Three ECUs: the engine ($7E8) first in view order.
void FillEcus(CEcuList& ecus, std::vector<bool> shown) {
    ecus.Clear();
    // Added in another order than the tests expect to see, so a dialog that simply kept the order
    // of adding would fail.
    ecus.Add(0x7E9, 2, 2, CWString(L"Transmission"));
    ecus.Add(0x7E8, 2, 1, CWString(L"Engine"));
    ecus.Add(0x7EA, 2, 3, CWString(L"Hybrid"));
    // The flags follow this order, not the order of adding: shown[0] belongs to $7E8. The vector
    // must hold three flags.
    const std::uint32_t ids[] = {0x7E8, 0x7E9, 0x7EA};
    for (std::size_t i = 0; i < 3; ++i)
        ecus.Find(ids[i])->includedInViews = shown[i] ? 1 : 0;
}

// A user's click in the middle of the row's type cell.
void ClickRow(CReportCtrl& list, int row) {
    // The row is found by arithmetic, which holds only while the list is not scrolled: with rows
    // 20 pixels high, row 2 is hit at top + 40 + 10. The type column is last and at least 100
    // wide, so 40 pixels from the right edge lies inside it.
    const RECT rows = list.GetRowsArea();
    const int y = rows.top + row * list.GetRowHeight() + list.GetRowHeight() / 2;
    const int x = rows.right - 40;
    const LPARAM at = MAKELPARAM(x, y);
    ::SendMessageW(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list.m_hWnd, WM_LBUTTONUP, 0, at);
}

// A copy of the list at one moment. Image 0 is an included ECU and image 1 an excluded one; ids
// stays empty when the id column is not shown.
struct View {
    std::vector<int> images;
    std::vector<std::wstring> types, ids;
    std::vector<LPARAM> data;
    bool ok = false;
};

View Read(HWND d, CReportCtrl& list, int typeColumn, bool withIds) {
    View v;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        v.images.push_back(list.GetItemImage(i, 0));
        v.types.push_back(list.GetItemText(i, typeColumn));
        // Without the id column, column 1 is the type, so reading it as an id would give the wrong
        // text.
        if (withIds)
            v.ids.push_back(list.GetItemText(i, 1));
        v.data.push_back(list.GetItemData(i));
    }
    v.ok = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != FALSE;
    return v;
}

struct SelectCase {
    const char* what;
    std::vector<bool> shown; // $7E8, $7E9, $7EA
    std::function<void(HWND, CReportCtrl&)> act;
    int button;
    INT_PTR result;
    std::vector<int> imagesAfter; // in view order: $7E8, $7E9, $7EA
    bool okAfter;
    std::vector<std::int32_t> selected;
};

// Cancel returns 2 and OK 1. OK is available only while at least one ECU is included.
const SelectCase kCases[] = {
    {"unchanged OK",
     {true, true, true},
     [](HWND, CReportCtrl&) {},
     IDOK,
     1,
     {0, 0, 0},
     true,
     {0x7E8, 0x7E9, 0x7EA}},
    {"a click excludes",
     {true, true, true},
     [](HWND, CReportCtrl& l) { ClickRow(l, 1); },
     IDOK,
     1,
     {0, 1, 0},
     true,
     {0x7E8, 0x7EA}},
    {"two clicks give the first state",
     {true, false, true},
     [](HWND, CReportCtrl& l) {
         // $7E9 starts excluded, so its image goes from 1 to 0 and back to 1, and the choice is
         // again $7E8 and $7EA.
         ClickRow(l, 1);
         ClickRow(l, 1);
     },
     IDOK,
     1,
     {0, 1, 0},
     true,
     {0x7E8, 0x7EA}},
    {"Clear All disables OK",
     {true, true, false},
     [](HWND d, CReportCtrl&) { ::SendMessageW(d, WM_COMMAND, IDC_SELECT_ECUS_CLEAR_ALL, 0); },
     IDCANCEL,
     2,
     {1, 1, 1},
     false,
     {}},
    {"one click after Clear All enables OK",
     {true, true, true},
     [](HWND d, CReportCtrl& l) {
         ::SendMessageW(d, WM_COMMAND, IDC_SELECT_ECUS_CLEAR_ALL, 0);
         // Row 2 is $7EA, which becomes the only one included; that is enough to enable OK again.
         ClickRow(l, 2);
     },
     IDOK,
     1,
     {1, 1, 0},
     true,
     {0x7EA}},
};

class SelectEcus : public ::testing::Test {
protected:
    void SetUp() override { CWString::SetResourceModule(::GetModuleHandleW(nullptr)); }
};

} // namespace

TEST_F(SelectEcus, ClicksClearAllAndTheChoice) {
    for (bool withIds : {true, false}) {
        for (const SelectCase& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + (withIds ? " (ids)" : ""));
            CEcuList ecus;
            FillEcus(ecus, c.shown);
            CSelectEcusDlg dialog;
            dialog.SetEcuList(&ecus, withIds);
            View before, after;
            bool okAtStart = false;
            // The id column sits between the check column and the type column, so the type moves
            // from 1 to 2 when it is shown.
            const int typeColumn = withIds ? 2 : 1;
            const INT_PTR result = RunWith(
                IDC_SELECT_ECUS_TEXT,
                [&](HWND d) {
                    CReportCtrl* list = dialog.List();
                    ASSERT_NE(list, nullptr);
                    EXPECT_EQ(::GetDlgCtrlID(list->m_hWnd), IDC_SELECT_ECUS_LIST);
                    EXPECT_EQ(list->GetStyle() & 0xFF, 0x91u);
                    // The list fills the client between the text and OK.
                    RECT client{}, rc{};
                    ::GetClientRect(d, &client);
                    ::GetWindowRect(list->m_hWnd, &rc);
                    ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&rc), 2);
                    // The margins are 10 pixels, not dialog units, so they are compared without
                    // scaling.
                    EXPECT_EQ(rc.left, 10);
                    EXPECT_EQ(rc.right, client.right - 10);
                    EXPECT_EQ(rc.top, ClientRectOf(d, IDC_SELECT_ECUS_TEXT).bottom + 10);
                    EXPECT_EQ(rc.bottom, ClientRectOf(d, IDOK).top - 10);
                    // Columns: the check column, the id column when asked for
                    // (65 wide), the type column filling the rest.
                    ReportColumn col;
                    ASSERT_TRUE(list->GetColumn(0, col));
                    EXPECT_EQ(col.caption,
                              L"Checkmark indicates the ECU will be included in data views.");
                    EXPECT_EQ(list->GetColumnCount(), withIds ? 3 : 2);
                    if (withIds) {
                        ASSERT_TRUE(list->GetColumn(1, col));
                        EXPECT_EQ(col.caption, L"ECU ID");
                        EXPECT_EQ(col.width, 65);
                    }
                    ASSERT_TRUE(list->GetColumn(typeColumn, col));
                    EXPECT_EQ(col.caption, L"ECU Type");
                    // A client 320 wide leaves 300 between the margins: the type column gets all
                    // of it without ids and 225 with them. In a narrow dialog the limit of 100
                    // applies instead.
                    const int rest = client.right - 20 - (withIds ? 75 : 0);
                    EXPECT_EQ(col.width, std::max(100, rest));
                    EXPECT_GE(col.minWidth, 100);
                    okAtStart = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != FALSE;
                    before = Read(d, *list, typeColumn, withIds);
                    // Compares pointers, not text. This works because c refers to the element of
                    // the table itself.
                    if (c.what == kCases[1].what && withIds)
                        SaveScreenshot(d, "select-ecus");
                    c.act(d, *list);
                    after = Read(d, *list, typeColumn, withIds);
                    EXPECT_LT(list->GetFirstSelectedItem(), 0) << "no row stays selected";
                    ::PostMessageW(d, WM_COMMAND, c.button, 0);
                },
                [&] { return dialog.Run(nullptr); });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(before.types,
                      (std::vector<std::wstring>{L"Engine", L"Transmission", L"Hybrid"}));
            EXPECT_EQ(before.data, (std::vector<LPARAM>{0x7E8, 0x7E9, 0x7EA}));
            if (withIds)
                EXPECT_EQ(before.ids, (std::vector<std::wstring>{L"$07E8", L"$07E9", L"$07EA"}));
            // Derived from the case's flags: {true, false, true} must show as images {0, 1, 0}.
            std::vector<int> expectedBefore;
            for (bool s : c.shown)
                expectedBefore.push_back(s ? 0 : 1);
            EXPECT_EQ(before.images, expectedBefore);
            EXPECT_EQ(okAtStart, true);
            EXPECT_EQ(after.images, c.imagesAfter);
            EXPECT_EQ(after.ok, c.okAfter);
            // Read after the window has gone, so the choice must live in the dialog object. Cancel
            // does not restore it: the Clear All case still gives an empty choice, and a caller
            // has to look at the end value first.
            std::vector<std::int32_t> selected;
            dialog.GetSelectedEcuIds(selected);
            EXPECT_EQ(selected, c.selected) << "ascending, and kept after the end";
            EXPECT_EQ(dialog.List(), nullptr) << "the list goes with the window";
        }
    }
}

TEST_F(SelectEcus, EveryEcuExcludedDisablesOk) {
    CEcuList ecus;
    FillEcus(ecus, {false, false, false});
    CSelectEcusDlg dialog;
    dialog.SetEcuList(&ecus, FALSE);
    // Preset to the opposite of the expected values, so the test fails if the callback did not
    // run.
    bool okAtStart = true, okAfterClick = false;
    RunWith(
        IDC_SELECT_ECUS_TEXT,
        [&](HWND d) {
            okAtStart = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != FALSE;
            ClickRow(*dialog.List(), 0);
            okAfterClick = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != FALSE;
            // Leaving by Esc keeps the click made before it, so $7E8 still counts as included
            // below.
            PressEscape(d);
        },
        [&] { return dialog.Run(nullptr); });
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(okAfterClick);
    EXPECT_TRUE(dialog.IsEcuIncluded(0x7E8));
    EXPECT_FALSE(dialog.IsEcuIncluded(0x1234)) << "an id not in the map";
    // Setting an unknown id adds it, where asking for one merely answers false.
    dialog.SetEcuIncluded(0x1234, TRUE);
    EXPECT_TRUE(dialog.IsEcuIncluded(0x1234));
}

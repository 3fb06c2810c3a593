// CMSFlexGrid bound to a dialog's grid (DDX_Control) and made by
// CreateControl: its calls reach the grid by dispatch id, and every failure
// of the grid arrives as a _com_error with the grid's code and description,
// leaving the grid as it was.
#include "MSFlexGrid.h"

#include "kvui/CDialog.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <olectl.h>

#include <functional>

namespace {

class GridDlg : public CDialog {
public:
    GridDlg() : CDialog(100) {}
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Control(dx, 184, m_grid);
    }
    CMSFlexGrid m_grid;
};

class Wrapper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        dlg = std::make_unique<GridDlg>();
        ASSERT_TRUE(dlg->Create(100));
        ASSERT_NE(nullptr, dlg->m_grid.m_hWnd) << "bound by DDX_Control";
    }
    void TearDown() override {
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();
        dlg.reset();
        ::OleUninitialize();
    }
    std::unique_ptr<GridDlg> dlg;
};

VARIANT Missing() {
    VARIANT v;
    ::VariantInit(&v);
    return v;
}

VARIANT Index(long i) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = i;
    return v;
}

TEST_F(Wrapper, CallsReachTheGridByDispatchId) {
    CMSFlexGrid& g = dlg->m_grid;
    g.SetCols(2);
    g.SetRows(1);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetRow(0);
    g.SetCol(1);
    g.SetText("9");
    g.AddItem("b\t30", Missing());
    g.AddItem("a\t200", Index(0));
    EXPECT_EQ(3, g.GetRows());
    g.SetRow(0);
    g.SetCol(0);
    EXPECT_STREQ("a", g.GetText());
    g.SetCol(1);
    g.SetSort(4);
    const char* order[] = {"200", "30", "9"};
    for (long r = 0; r < 3; ++r) {
        g.SetRow(r);
        EXPECT_STREQ(order[r], g.GetText()) << r;
    }
    g.RemoveItem(1);
    EXPECT_EQ(2, g.GetRows());

    g.SetColWidth(0, 3000);
    g.SetColWidth(1, 12000);
    EXPECT_EQ(3000, g.GetColWidth(0));
    EXPECT_EQ(12000, g.GetColWidth(1));
    g.SetRowHeightMin(255);
    EXPECT_EQ(255, g.GetRowHeightMin());
    g.SetRowHeight(1, 900);
    EXPECT_EQ(900, g.GetRowHeight(1));
    g.SetWordWrap(TRUE);
    EXPECT_TRUE(g.GetWordWrap());
    g.SetSelectionMode(0);
    g.SetAllowBigSelection(FALSE);
    EXPECT_FALSE(g.GetAllowBigSelection());
    g.SetBackColorBkg(RGB(255, 255, 255));
    EXPECT_EQ(RGB(255, 255, 255), g.GetBackColorBkg());
    g.SetRow(1);
    g.SetCol(0);
    g.SetCellFontBold(TRUE);
    g.SetCellForeColor(RGB(255, 255, 255));
    g.SetCellBackColor(RGB(0, 128, 255));
    g.SetCellAlignment(1);
    EXPECT_TRUE(g.GetCellFontBold());
    EXPECT_EQ(RGB(0, 128, 255), g.GetCellBackColor());
    EXPECT_EQ(1, g.GetCellAlignment());
    EXPECT_EQ(3000, g.GetCellWidth());
    EXPECT_EQ(0, g.GetCellLeft());
    EXPECT_EQ(900, g.GetCellHeight());
    EXPECT_TRUE(g.GetRowIsVisible(0));
    EXPECT_EQ(0, g.GetTopRow());
    g.SetRedraw(FALSE);
    EXPECT_FALSE(g.GetRedraw());
    g.SetRedraw(TRUE);
}

// Each bad call raises _com_error with the grid's code and a description;
// rows, current cell and text stay.
TEST_F(Wrapper, EveryFailureRaisesComErrorAndChangesNothing) {
    CMSFlexGrid& g = dlg->m_grid;
    g.SetCols(2);
    g.SetRows(3);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    g.SetRow(1);
    g.SetCol(1);
    g.SetText("kept");
    struct Case {
        const char* what;
        std::function<void()> call;
        HRESULT expected;
    };
    const Case cases[] = {
        {"SetRow(7)", [&] { g.SetRow(7); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"SetCol(-1)", [&] { g.SetCol(-1); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"GetColWidth(4)", [&] { g.GetColWidth(4); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"SetRowHeight(9, 300)", [&] { g.SetRowHeight(9, 300); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"GetRowIsVisible(9)", [&] { g.GetRowIsVisible(9); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"RemoveItem(0), a fixed row", [&] { g.RemoveItem(0); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"AddItem at 9", [&] { g.AddItem("x", Index(9)); }, CTL_E_INVALIDPROPERTYARRAYINDEX},
        {"AddItem at a text index",
         [&] {
             _variant_t word(L"abc");
             g.AddItem("x", word);
         },
         DISP_E_TYPEMISMATCH},
        {"SetRows(0)", [&] { g.SetRows(0); }, CTL_E_INVALIDPROPERTYVALUE},
        {"SetCellAlignment(11)", [&] { g.SetCellAlignment(11); }, CTL_E_INVALIDPROPERTYVALUE},
        {"SetSort(12)", [&] { g.SetSort(12); }, CTL_E_INVALIDPROPERTYVALUE},
        {"SetRefCellPicture(NULL)", [&] { g.SetRefCellPicture(nullptr); }, CTL_E_INVALIDPICTURE},
    };
    for (const Case& c : cases) {
        bool raised = false;
        try {
            c.call();
        } catch (const _com_error& e) {
            raised = true;
            EXPECT_EQ(c.expected, e.Error()) << c.what;
            EXPECT_GT(e.Description().length(), 0u) << c.what << ": no description";
        }
        EXPECT_TRUE(raised) << c.what;
        EXPECT_EQ(3, g.GetRows()) << c.what;
        EXPECT_EQ(1, g.GetRow()) << c.what;
        EXPECT_EQ(1, g.GetCol()) << c.what;
    }
    EXPECT_STREQ("kept", g.GetText());
}

TEST_F(Wrapper, ByCreateControlAndWithoutAControl) {
    CMSFlexGrid made;
    ASSERT_TRUE(
        made.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), dlg.get(), 1035));
    made.SetCols(2);
    EXPECT_EQ(2, made.GetCols());
    made.DestroyWindow();

    CMSFlexGrid none;
    try {
        none.GetRows();
        ADD_FAILURE() << "a wrapper without a control must raise";
    } catch (const _com_error& e) {
        EXPECT_EQ(OLE_E_BLANK, e.Error());
    }
}

} // namespace

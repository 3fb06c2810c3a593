// The report list's data model through its operations, in a real window.
#include "ReportHost.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace reporttest;

namespace {

CWString StoredCells(CReportCtrl& list, int item) {
    ReportRow* row = list.GetRow(item);
    return row ? row->cells : CWString();
}

TEST(ReportModel, CellWrittenWithEveryFieldReadsBackAndIsStoredInItsTextForm) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(1);
    ReportItem in;
    in.mask = kRiText | kRiImage | kRiOverlay | kRiCheck | kRiTextColor | kRiTip;
    in.item = 0;
    in.column = 1;
    in.text = const_cast<wchar_t*>(L"Misfire");
    in.image = 3;
    in.overlay = 1;
    in.check = 5;
    in.color = 2;
    wcscpy(in.tip, L"Cylinder 2");
    in.tipMode = 1;
    ASSERT_TRUE(f.list.SetItem(in));

    wchar_t text[64] = {};
    ReportItem out;
    out.mask = kRiText;
    out.item = 0;
    out.column = 1;
    out.text = text;
    out.textMax = 64;
    ASSERT_TRUE(f.list.GetItem(out));
    EXPECT_STREQ(text, L"Misfire");
    EXPECT_EQ(out.image, 3);
    EXPECT_EQ(out.overlay, 1);
    EXPECT_EQ(out.check, 5);
    EXPECT_EQ(out.color, 2);
    EXPECT_STREQ(out.tip, L"Cylinder 2");
    EXPECT_EQ(out.tipMode, 1);
    EXPECT_EQ(out.mask, static_cast<UINT>(kRiText | kRiImage | kRiOverlay | kRiCheck |
                                          kRiTextColor | kRiTip | kRiState | kRiData));

    EXPECT_EQ(StoredCells(f.list, 0),
              CWString(L"(-1,-1,-1,-1,5,-1,0)Row 0|(3,1,5,2,7,10,1)MisfireCylinder 2|"));
    EXPECT_EQ(ReportCellText::EmptyCell(), CWString(L"(-1,-1,-1,-1,-1,-1,0)|"));
}

TEST(ReportModel, TextsAreCutAtTheSeparatorAndAtTheirLimits) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(1);
    ASSERT_TRUE(f.list.SetItemText(0, 0, L"left|right"));
    EXPECT_EQ(f.list.GetItemText(0, 0), CWString(L"left"));

    std::wstring longText(300, L'x');
    ASSERT_TRUE(f.list.SetItemText(0, 0, longText.c_str()));
    EXPECT_EQ(f.list.GetItemText(0, 0).size(), 255u);

    ReportItem in;
    in.mask = kRiTip;
    in.item = 0;
    in.column = 0;
    in.tipMode = 2;
    std::fill(in.tip, in.tip + kReportTipMax, L't');
    in.tip[kReportTipMax] = 0;
    ASSERT_TRUE(f.list.SetItem(in));
    ReportItem out;
    out.item = 0;
    out.column = 0;
    ASSERT_TRUE(f.list.GetItem(out));
    EXPECT_EQ(wcslen(out.tip), 1023u);
    EXPECT_EQ(out.tipMode, 2);

    // The separator is class-wide and set by option 8.
    EXPECT_EQ(f.list.GetOption(kRoCellSeparator), static_cast<DWORD>(L'|'));
}

TEST(ReportModel, InsertedColumnGivesEveryRowAnEmptyCell) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(3);
    for (int i = 0; i < 3; ++i)
        f.list.SetItemText(i, 1, L"old");
    ReportColumn c;
    c.caption = L"New";
    ASSERT_EQ(f.list.InsertColumn(1, c), 1);
    for (int i = 0; i < 3; ++i) {
        wchar_t text[16] = L"junk";
        ReportItem out;
        out.mask = kRiText;
        out.item = i;
        out.column = 1;
        out.text = text;
        out.textMax = 16;
        ASSERT_TRUE(f.list.GetItem(out));
        EXPECT_FALSE(out.mask & kRiText);
        EXPECT_STREQ(text, L"");
        EXPECT_EQ(out.image, -1);
        EXPECT_EQ(out.check, -1);
        EXPECT_EQ(f.list.GetItemText(i, 2), CWString(L"old"));
    }
    // Removing it takes exactly that cell out again.
    ASSERT_TRUE(f.list.DeleteColumn(1));
    EXPECT_EQ(f.list.GetItemText(2, 1), CWString(L"old"));
    EXPECT_EQ(f.list.GetItemText(2, 0), CWString(L"Row 2"));
}

TEST(ReportModel, InsertingItemZeroShiftsSelectionOrderAndFocus) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(5);
    const int selected[] = {1, 3, 4};
    f.list.SelectItems(selected, 3, false);
    ASSERT_TRUE(f.list.SetFocusedItem(2));
    ASSERT_EQ(f.list.InsertItem(0, L"First"), 0);
    EXPECT_EQ(f.list.GetItemCount(), 6);
    std::vector<int> items(3);
    ASSERT_EQ(f.list.GetSelectedItems(items.data(), 3), 3);
    EXPECT_EQ(items, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(f.list.GetSelection(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(f.list.GetFocusedItem(), 3);
    EXPECT_EQ(f.list.GetItemText(f.list.GetItemOfRow(3), 0), CWString(L"Row 2"));
    EXPECT_EQ(f.list.GetItemText(0, 0), CWString(L"First"));
}

TEST(ReportModel, EntryRowCountAndFindLimits) {
    Fixture f(kRsEntryRow);
    f.AddColumns(2);
    f.AddRows(3);
    ASSERT_TRUE(f.list.SetItemText(-1, 0, L"typed"));
    wchar_t text[16] = {};
    ReportItem out;
    out.mask = kRiText;
    out.item = -1;
    out.column = 0;
    out.text = text;
    out.textMax = 16;
    EXPECT_TRUE(f.list.GetItem(out));
    EXPECT_STREQ(text, L"typed");
    out.item = f.list.GetItemCount();
    EXPECT_FALSE(f.list.GetItem(out));

    ReportFindInfo find;
    find.flags = kFindText;
    find.text = L"Row 9";
    EXPECT_EQ(f.list.FindItem(find, 0, -1), -2);
    find.text = L"Row 1";
    EXPECT_EQ(f.list.FindItem(find, 0, -1), 1);
    find.flags = kFindText | kFindPrefix | kFindWrap;
    find.text = L"Row";
    EXPECT_EQ(f.list.FindItem(find, 0, 2), 0); // wraps past the end and the entry row
    find.flags = kFindText | kFindWrap;
    find.text = L"typed";
    EXPECT_EQ(f.list.FindItem(find, 0, 0), -1);
}

TEST(ReportModel, OptionsTakeTheirRangesAndRefuseTheRest) {
    CReportCtrl unmade;
    EXPECT_EQ(unmade.GetOption(kRoMargin), 6u);
    EXPECT_EQ(unmade.GetCheckSize().cx, 8);
    EXPECT_EQ(unmade.GetCheckSize().cy, 8);

    Fixture f;
    struct Case {
        int option;
        DWORD value;
        int result;
    };
    const Case cases[] = {{kRoGridPen, 0, 1},   {kRoGridPen, 1, 1},   {kRoGridPen, 2, 1},
                          {kRoGridPen, 3, 0},   {kRoCheckLook, 0, 1}, {kRoCheckLook, 1, 1},
                          {kRoCheckLook, 2, 1}, {kRoCheckLook, 5, 0}, {99, 1, 0}};
    f.list.SetOption(kRoGridPen, 1);
    f.list.SetOption(kRoCheckLook, 2);
    for (const Case& c : cases) {
        const DWORD before = f.list.GetOption(c.option);
        EXPECT_EQ(f.list.SetOption(c.option, c.value), c.result) << c.option << " " << c.value;
        if (c.result)
            EXPECT_EQ(f.list.GetOption(c.option), c.value);
        else
            EXPECT_EQ(f.list.GetOption(c.option), before);
    }
    // After a font change the check box is the row height less 2.
    EXPECT_EQ(f.list.GetCheckSize().cx, f.list.GetRowHeight() - 2);
    EXPECT_EQ(f.list.GetCheckSize().cy, f.list.GetRowHeight() - 2);
}

TEST(ReportModel, RowInsertionAndRemovalAreRefusedInVirtualAndEditableTreeModes) {
    for (DWORD style : {static_cast<DWORD>(kRsVirtual), static_cast<DWORD>(kRsTreeEdit)}) {
        Fixture f(style);
        f.AddColumns(1);
        EXPECT_EQ(f.list.InsertItem(0, L"x"), -2) << style;
        EXPECT_EQ(f.list.DeleteItem(0), -2) << style;
    }
}

TEST(ReportModel, BadIndicesAndBuffersAreRefused) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(2);
    wchar_t small[4] = {L'a', L'b', L'c', L'#'};
    EXPECT_EQ(f.list.GetItemText(0, 0, small, 3), 2); // "Ro", terminated inside the buffer
    EXPECT_STREQ(small, L"Ro");
    EXPECT_EQ(small[3], L'#');
    EXPECT_EQ(f.list.GetItemText(0, 0, nullptr, 10), 0);
    EXPECT_EQ(f.list.GetItemText(0, 0, small, 0), 0);

    ReportItem out;
    out.mask = kRiText;
    out.text = nullptr; // asks for text without a buffer
    out.textMax = 100;
    out.item = 0;
    out.column = 0;
    EXPECT_TRUE(f.list.GetItem(out));
    for (auto [item, column] :
         {std::pair{-2, 0}, {2, 0}, {0, -1}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}}) {
        out.item = item;
        out.column = column;
        EXPECT_FALSE(f.list.GetItem(out)) << item << "," << column;
        EXPECT_FALSE(f.list.SetItem(out)) << item << "," << column;
        EXPECT_EQ(f.list.GetItemImage(item, column), -1);
    }
    EXPECT_EQ(f.list.InsertItem(-1, L"x"), -2);
    EXPECT_EQ(f.list.InsertItem(3, L"x"), -2);
    EXPECT_FALSE(f.list.DeleteItem(-1));
    EXPECT_FALSE(f.list.DeleteItem(2));
    EXPECT_EQ(f.list.InsertColumn(-1, ReportColumn{}), -1);
    EXPECT_EQ(f.list.ActivateColumn(5, 0), -1);
    EXPECT_FALSE(f.list.SetFocusedItem(-3));
    EXPECT_FALSE(f.list.SetFocusedItem(2));
    EXPECT_FALSE(f.list.SetFocusedItem(0, 2));
    EXPECT_FALSE(f.list.SetColumnWidth(-1, 10));
    EXPECT_EQ(f.list.GetItemData(7), 0);
    EXPECT_EQ(f.list.GetRowOfItem(9), -2);
}

TEST(ReportModel, DamagedCellStringsFailToReadAndNeverOverrun) {
    struct Case {
        const wchar_t* cells;
        bool readable;
    };
    const Case cases[] = {
        {L"(1,2,3,4,5,6,0|", false},                 // no closing parenthesis
        {L"(1,2,3,4|", false},                       // too few numbers
        {L"(99999999999,-1,-1,-1,-1,-1,0)|", false}, // out of range
        {L"(-1,-1,-1,-1,2147483647,-1,0)ab|", true}, // length past the cell
        {L"(-1,-1,-1,-1,3,2147483647,1)abc|", true}, // tip length past the cell
        {L"(-1,-1,-1,-1,-5,-1,0)|", true},           // odd negative length
        {L"", false},                                // no cell at all
        {L"garbage|", false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.AddColumns(1);
        f.AddRows(1);
        ReportRow row;
        row.cells = c.cells;
        ASSERT_TRUE(f.list.SetRow(0, row));
        wchar_t text[8];
        std::fill(text, text + 8, L'#');
        ReportItem out;
        out.mask = kRiText;
        out.item = 0;
        out.column = 0;
        out.text = text;
        out.textMax = 4;
        EXPECT_EQ(f.list.GetItem(out) != FALSE, c.readable) << c.cells;
        EXPECT_EQ(text[4], L'#') << c.cells;
        EXPECT_LE(wcsnlen(out.tip, kReportTipMax + 1), static_cast<size_t>(kReportTipMax));
        // The control still paints and answers.
        ::RedrawWindow(f.list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(f.list.GetItemCount(), 1);
        // Writing the cell again repairs it.
        if (c.cells[0])
            EXPECT_TRUE(f.list.SetItemText(0, 0, L"ok"));
    }
}

} // namespace

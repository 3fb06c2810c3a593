// Layout and painting of the report list: geometry of rows and parts, and
// pixels of the painted control (kept as artifacts).
#include "Capture.h"
#include "ReportHost.h"

#include "obdsnaplists/CellTextRenderer.h"
#include "obdgdi/DrawHelpers.h"

#include <gtest/gtest.h>

#include <commctrl.h>

using namespace obdcontrol;

using namespace reporttest;

namespace {

// Reads the metrics with the font selected into a borrowed screen DC, then puts the old font back
// before the DC is released. External leading is part of the result, so this is the full line
// advance that the row heights below are compared with.
int FontLineHeight(HFONT font) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return tm.tmHeight + tm.tmExternalLeading;
}

// The row is expected to be the text line plus two pixels, with a third pixel while the horizontal
// grid is on. Taking the grid style away again has to give back exactly the first height.
TEST(ReportPaint, RowHeightFollowsTheFontGridLinesAndImages) {
    Fixture f;
    const int text = FontLineHeight(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_EQ(f.list.GetRowHeight(), text + 2);
    EXPECT_TRUE(f.list.ModifyStyle(0, kRsHGrid));
    EXPECT_EQ(f.list.GetRowHeight(), text + 3);
    EXPECT_FALSE(f.list.ModifyStyle(0, kRsHGrid)); // no change
    EXPECT_TRUE(f.list.ModifyStyle(kRsHGrid, 0));
    EXPECT_EQ(f.list.GetRowHeight(), text + 2);

    HIMAGELIST images = ImageList_Create(16, 30, ILC_COLOR24, 1, 1);
    HBITMAP bmp = ::CreateBitmap(16, 30, 1, 32, nullptr);
    ImageList_Add(images, bmp, nullptr);
    ASSERT_TRUE(f.list.SetImageLists(&images, nullptr));
    // The 30 pixel image plus one pixel gives 31. The grid is off again by now, so no line pixel
    // is added. The expectation holds as long as the text line plus two is not taller than that.
    EXPECT_EQ(f.list.GetRowHeight(), 31);
    // A font change keeps room for the images.
    ::SendMessageW(f.list.m_hWnd, WM_SETFONT,
                   reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    EXPECT_EQ(f.list.GetRowHeight(), 31);
    // The control has to let go of the list before the test destroys it, or it would be left with
    // a dead handle.
    f.list.SetImageLists(nullptr, nullptr);
    ImageList_Destroy(images);
    ::DeleteObject(bmp);
}

TEST(ReportPaint, EmptyListTextIsOneRowHighTwoPixelsUnderTheHeader) {
    Fixture f(0, 200, 160);
    f.AddColumns(1, 150);
    // Static storage keeps the text alive longer than the list, whether the control copies it or
    // only keeps the pointer passed below.
    static const wchar_t kEmpty[] = L"There are no trouble codes stored in any control module";
    ASSERT_EQ(f.list.SetOption(kRoEmptyText, reinterpret_cast<DWORD>(kEmpty)), 1);
    Capture c = CaptureClient(f.list.m_hWnd);
    SaveCapture(c, "report_empty_text");
    const RECT rows = f.list.GetRowsArea();
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    // The search starts at the top of the rows area, so that the header caption, which may have
    // the same colour, is not taken for the empty text.
    RECT ink = c.Bounds(text, RECT{0, rows.top, c.width, c.height});
    ASSERT_GT(ink.bottom, ink.top) << "no text drawn";
    EXPECT_GE(ink.top, rows.top + 2);
    EXPECT_LE(ink.bottom, rows.top + 2 + f.list.GetRowHeight());
    // Cut with an ellipsis to the total column width: nothing right of it.
    EXPECT_LE(ink.right, 150);
    // Three dots at the end: the last columns with ink are separate dots.
    int dots = 0;
    bool inDot = false;
    // Walks the last twelve inked columns from right to left and counts each change from a blank
    // column to an inked one. Ink in columns 149, 147 and 145 with blanks between them gives
    // three. Letters before the dots can add to the count, so the check is for at least three.
    for (int x = ink.right - 1; x >= ink.right - 12; --x) {
        const bool any = c.Count(text, x, ink.top, x + 1, ink.bottom) > 0;
        if (any && !inDot)
            ++dots;
        inDot = any;
    }
    EXPECT_GE(dots, 3);
}

// Each of the eight check states gets its own row, with the row index used as the state. The
// painted red pixels then tell which states carry a cross.
TEST(ReportPaint, ChecksWithACrossAreDrawnWithARedTwoPixelCross) {
    Fixture f(0, 400, 260);
    f.AddColumns(1, 120);
    for (int v = 0; v < 8; ++v) {
        f.list.AddItem(L"");
        f.list.SetItemCheck(v, 0, v);
    }
    Capture c = CaptureClient(f.list.m_hWnd);
    SaveCapture(c, "report_checks");
    for (int v = 0; v < 8; ++v) {
        RECT box{};
        ASSERT_TRUE(f.list.GetItemRect(v, 0, &box, 2)) << v;
        const int red = c.Count(RGB(255, 0, 0), box.left, box.top, box.right + 2, box.bottom);
        // These are the states with bit 1 set: 2 is 010, 3 is 011, 6 is 110 and 7 is 111 in
        // binary.
        if (v == 2 || v == 3 || v == 6 || v == 7) {
            // The bound is two strokes across the inside of the box with at least one pixel for
            // each column. A check 13 pixels wide needs 2 * (13 - 2) = 22 red pixels.
            EXPECT_GE(red, 2 * (f.list.GetCheckSize().cx - 2)) << v;
        } else {
            // Pure red has to be missing altogether here, which also shows that the count above
            // comes from the cross and not from the box or the check mark.
            EXPECT_EQ(red, 0) << v;
        }
    }
}

// The box is found by its colour and then measured, so the test does not depend on where exactly
// in the row the button is centred.
TEST(ReportPaint, TreeButtonIsANineByNineBox) {
    Fixture f(kRsTreeEdit, 300, 200);
    f.AddColumns(1, 200);
    ReportTreeNode* parent = f.list.InsertTreeItem(L"Engine", -1, -1, -1, kTreeRoot, kTreeLast);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(f.list.InsertTreeItem(L"Sensor", -1, -1, -1, parent, kTreeLast), nullptr);
    Capture c = CaptureClient(f.list.m_hWnd);
    SaveCapture(c, "report_tree_button");
    RECT cell{};
    ASSERT_TRUE(f.list.GetItemRect(parent->item, 0, &cell, 0));
    const int h = f.list.GetRowHeight();
    // The button is looked for in a square as wide as the row is high, directly left of the cell
    // of column 0.
    RECT square{cell.left - h, cell.top, cell.left, cell.top + h};
    RECT box = c.Bounds(::GetSysColor(COLOR_BTNSHADOW), square);
    EXPECT_EQ(box.right - box.left, 9);
    EXPECT_EQ(box.bottom - box.top, 9);
    // Collapsed: a plus (vertical stroke); expanded: a minus only.
    const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    // Column 4 of the nine columns 0 to 8 is the middle one, where the vertical stroke of the plus
    // runs.
    const int cx = box.left + 4;
    // The strip between the borders is seven pixels high. Five of them are ink for a plus, which
    // leaves one blank pixel at each end, and after expanding only the one pixel where the minus
    // crosses the column remains.
    EXPECT_EQ(c.Count(ink, cx, box.top + 1, cx + 1, box.bottom - 1), 5); // collapsed: plus
    f.list.Expand(parent, 1);
    c = CaptureClient(f.list.m_hWnd);
    SaveCapture(c, "report_tree_button_expanded");
    EXPECT_EQ(c.Count(ink, cx, box.top + 1, cx + 1, box.bottom - 1), 1);
}

// Rows 1 and 3 hold the same long text and differ only in the custom draw state. The different
// heights expected for them therefore come from that state and not from the text.
TEST(ReportPaint, WordWrappedColumnMakesOnlyLongerRowsTaller) {
    Fixture f(0, 400, 300);
    ReportColumn c;
    c.caption = L"Description";
    c.width = 120;
    c.format = kColHeaderCaption | kColWordWrap;
    f.list.InsertColumn(0, c);
    f.list.ActivateColumn(0, 0);
    f.list.AddItem(L"Short");
    f.list.AddItem(L"A much longer description that has to wrap over several lines");
    f.list.AddItem(L"Short too");
    f.list.AddItem(L"A much longer description that has to wrap over several lines");
    ReportItem custom;
    custom.mask = kRiState;
    custom.item = 3;
    custom.state = kRsCustomDraw;
    f.list.SetItem(custom);
    const int h = f.list.GetRowHeight();
    EXPECT_EQ(f.list.RowDrawHeight(0), h);
    EXPECT_GT(f.list.RowDrawHeight(1), 2 * h);
    EXPECT_EQ(f.list.RowDrawHeight(2), h);
    EXPECT_EQ(f.list.RowDrawHeight(3), h); // drawn by the parent: row height
    RECT r0{}, r1{}, r2{};
    f.list.GetItemRect(0, 0, &r0, 0);
    f.list.GetItemRect(1, 0, &r1, 0);
    f.list.GetItemRect(2, 0, &r2, 0);
    // With rows of different heights each top has to follow from the bottom of the row before it.
    // A position computed as index times row height would put row 2 inside the tall row 1.
    EXPECT_EQ(r1.top, r0.bottom);
    EXPECT_EQ(r2.top, r1.bottom);
    SaveCapture(CaptureClient(f.list.m_hWnd), "report_word_wrap");
}

TEST(ReportPaint, AlternateShadingUsesColourZeroOnOddRows) {
    Fixture f(kRsAltShading, 300, 200);
    f.AddColumns(1, 200);
    f.AddRows(4);
    const COLORREF shade = RGB(200, 230, 250);
    // The only colour in the list, so it is the one with index zero.
    f.list.AddColor(shade);
    Capture c = CaptureClient(f.list.m_hWnd);
    SaveCapture(c, "report_alternate_shading");
    for (int row = 0; row < 4; ++row) {
        RECT r{};
        ASSERT_TRUE(f.list.GetItemRect(row, 0, &r, 0));
        // Samples ten pixels right of the only column, at half the row height, where no cell text
        // can be. The shading is thus expected to run on past the last column.
        const COLORREF px = c.At(r.right + 10, (r.top + r.bottom) / 2);
        EXPECT_EQ(px, row % 2 ? shade : ::GetSysColor(COLOR_WINDOW)) << row;
    }
    // The colour stays in the list; taking away the style alone has to bring row 1 back to the
    // window colour.
    f.list.ModifyStyle(kRsAltShading, 0);
    c = CaptureClient(f.list.m_hWnd);
    RECT r{};
    f.list.GetItemRect(1, 0, &r, 0);
    EXPECT_EQ(c.At(r.right + 10, (r.top + r.bottom) / 2), ::GetSysColor(COLOR_WINDOW));
}

TEST(ReportPaint, Draw3dRectLinesAndSolidFills) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a bitmap compatible with a fresh memory DC would be
    // monochrome and lose the colours tested below.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    const COLORREF white = RGB(255, 255, 255), tl = RGB(0, 0, 255), br = RGB(255, 0, 0);
    ASSERT_TRUE(FillSolidRect(dc, RECT{0, 0, 40, 40}, white));
    // The fill leaves its colour behind as the background colour of the DC. Code that draws opaque
    // text afterwards gets that colour behind it.
    EXPECT_EQ(::GetBkColor(dc), white);
    // The rectangle covers x 5 to 24 and y 5 to 14, since right and bottom are exclusive.
    Draw3dRect(dc, RECT{5, 5, 25, 15}, tl, br);
    // Top line from the left, right - left - 1 long; the right line at right - 1.
    for (int x = 5; x < 24; ++x)
        EXPECT_EQ(::GetPixel(dc, x, 5), tl) << x;
    // The top right corner belongs to the right line, so the top line ends one pixel earlier, at x
    // 23.
    EXPECT_EQ(::GetPixel(dc, 24, 5), br);
    EXPECT_EQ(::GetPixel(dc, 25, 5), white);
    for (int y = 5; y < 14; ++y) {
        EXPECT_EQ(::GetPixel(dc, 5, y), tl) << y;
        EXPECT_EQ(::GetPixel(dc, 24, y), br) << y;
    }
    // The bottom line covers the full width and owns both lower corners, which is why the left
    // line was checked only down to y 13.
    for (int x = 5; x < 25; ++x)
        EXPECT_EQ(::GetPixel(dc, x, 14), br) << x;
    EXPECT_EQ(::GetPixel(dc, 6, 6), white);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

// A print has to be begun successfully before a page can be printed, and a list without columns is
// refused in the same way as a null list.
TEST(ReportPaint, PrinterRefusesAListWithoutColumns) {
    Fixture f;
    CCellTextRenderer printer;
    EXPECT_EQ(printer.BeginPrint(&f.list), E_FAIL);
    EXPECT_EQ(printer.BeginPrint(nullptr), E_FAIL);
    short state = 7;
    int used = 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    EXPECT_EQ(printer.PrintPage(dc, 1, 0, 0, 0, 10000, -10000, &state, &used), E_FAIL);
    f.AddColumns(1);
    EXPECT_EQ(printer.BeginPrint(&f.list), S_OK);
    // The list has been accepted by now, so this refusal is expected from the extent of 999 in
    // place of 10000 and not from a missing BeginPrint.
    EXPECT_EQ(printer.PrintPage(dc, 1, 0, 0, 0, 999, -10000, &state, &used), E_FAIL);
    ::DeleteDC(dc);
}

} // namespace

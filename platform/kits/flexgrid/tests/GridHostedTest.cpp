// The grid inside a dialog template under the display: its persisted state,
// cells painted at the sizes its twips give at the prefix's dpi, TopRow and
// RowIsVisible following the scroll bar and the keyboard, a picture drawn in
// its cell, and the mouse and key events in the dialog's event map with
// their argument types (the key code written back by reference).
#include "GridTestSupport.h"
#include "kvtesting/TestSupport.h"

#include "kvui/CDialog.h"

#include <ole2.h>

using namespace gridtest;

namespace {

// Both ids must match the dialog template: the first names the dialog, the second the grid's item
// in it.
constexpr UINT IDD_GRIDHOST = 100, IDC_GRID = 1035;

// A dialog that notes what each grid event carried, for a test to read once its SendMessage has
// returned. Fields that start at -1 tell "never set" from a real 0, such as row 0 or no shift key.
class GridDlg : public CDialog {
public:
    GridDlg() : CDialog(IDD_GRIDHOST) {
        MapEvent(IDC_GRID, DISPID_MOUSEDOWN, &GridDlg::OnMouseDown);
        MapEvent(IDC_GRID, DISPID_MOUSEUP, &GridDlg::OnMouseUp);
        MapEvent(IDC_GRID, DISPID_KEYDOWN, &GridDlg::OnKeyDown);
    }
    void OnMouseDown(short button, short shift, long x, long y) {
        ++downs;
        downButton = button;
        downShift = shift;
        downX = x;
        downY = y;
        // The grid is asked from inside the handler because the tests need its answers as they
        // stand while MouseDown is being fired. The pointer is empty until OnInitDialog has run.
        if (grid) {
            grid->get_MouseRow(&mouseRow);
            grid->get_MouseCol(&mouseCol);
            grid->get_Row(&rowAtDown);
        }
    }
    void OnMouseUp(short button, short, long, long) {
        ++ups;
        upButton = button;
    }
    void OnKeyDown(short* key, short shift) {
        // Stored before the key may be zeroed below, so the list keeps VK_DOWN even though the
        // grid gets 0 back.
        keys.push_back(*key);
        keyShift = shift;
        if (*key == VK_DOWN)
            *key = 0; // taken here: the grid must not move
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (IUnknown* u = GetDlgItemUnknown(IDC_GRID))
            u->QueryInterface(IID_IMSFlexGrid, grid.put_void());
        return TRUE;
    }

    kvcom::com_ptr<IMSFlexGrid> grid;
    int downs = 0, ups = 0;
    short downButton = 0, downShift = -1, upButton = 0, keyShift = -1;
    long downX = 0, downY = 0, mouseRow = -1, mouseCol = -1, rowAtDown = -1;
    std::vector<short> keys;
};

// Builds the dialog afresh for each test and finds the grid's own window, to which the tests send
// messages directly. A failed ASSERT in SetUp skips the test body but TearDown still runs, hence
// its null checks.
class Hosted : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE has to be up before the dialog creates the control. S_FALSE, the answer on a thread
        // already initialised, passes too.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        HDC screen = ::GetDC(nullptr);
        dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
        dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        dlg = std::make_unique<GridDlg>();
        ASSERT_TRUE(dlg->Create(IDD_GRIDHOST));
        ASSERT_TRUE(dlg->grid) << "the template's grid answers its dual interface";
        host = dlg->GetDlgItemHandle(IDC_GRID);
        ASSERT_NE(nullptr, host);
        // Wait until the grid's own window exists, is shown and has its size.
        ASSERT_TRUE(kvtest::PumpUntil(
            [&] {
                // The dialog item is a host and the grid's window its first child. Each try looks
                // it up again because it may not exist yet; the last value found stays in the
                // field for the tests.
                window = ::GetWindow(host, GW_CHILD);
                RECT rc{};
                return window && ::IsWindowVisible(window) && ::IsWindowVisible(dlg->m_hWnd) &&
                       ::GetClientRect(window, &rc) && rc.right > 100 && rc.bottom > 100;
            },
            20000));
    }
    void TearDown() override {
        // The window goes first, then the dialog object with its reference to the grid, and OLE
        // last: COM pointers have to be released before OleUninitialize.
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();
        dlg.reset();
        ::OleUninitialize();
    }
    // 1440 twips make an inch, and MulDiv rounds to the nearest pixel: 1500 twips are 100 pixels
    // at 96 dpi and 125 at 120 dpi.
    int Px(long twips) const { return ::MulDiv(twips, dpiX, 1440); }
    int Py(long twips) const { return ::MulDiv(twips, dpiY, 1440); }
    // The grid's client area as it paints itself (WM_PRINTCLIENT into a
    // bitmap of ours, so no other window on the display can cover it).
    kvtest::Capture Shot(const char* name) {
        RECT rc{};
        ::GetClientRect(window, &rc);
        kvtest::Capture c;
        c.width = rc.right;
        c.height = rc.bottom;
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = c.width;
        bi.bmiHeader.biHeight = c.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(mem, dib);
        ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT);
        ::GdiFlush();
        // Rows of a 24-bit bitmap are padded to a multiple of 4 bytes: 101 pixels take 303 bytes,
        // stored as 304. The GdiFlush above completes batched drawing before the bits are read,
        // and they are copied now because deleting the bitmap frees them.
        const size_t bytes = static_cast<size_t>((c.width * 3 + 3) & ~3) * c.height;
        c.bits.assign(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + bytes);
        ::SelectObject(mem, old);
        ::DeleteObject(dib);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        kvtest::SaveCapture(c, name);
        return c;
    }

    std::unique_ptr<GridDlg> dlg;
    HWND host = nullptr, window = nullptr;
    int dpiX = 96, dpiY = 96;
};

// Accepts each grey except white, black included, so the tests do not fix the line colour: (192,
// 192, 192) passes, the green background (0, 128, 0) does not.
bool IsLine(COLORREF c) {
    return c != RGB(255, 255, 255) && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

TEST_F(Hosted, PersistedStateAndCellsPaintedAtTheirTwips) {
    IMSFlexGrid* g = dlg->grid.get();
    long rows = 0, cols = 0, fixedRows = 0, fixedCols = 0, min = 0;
    VARIANT_BOOL wrap = VARIANT_FALSE;
    OLE_COLOR bkg = 0;
    // Read before anything is put, so these are the values the grid was loaded with.
    ASSERT_EQ(S_OK, g->get_Rows(&rows));
    ASSERT_EQ(S_OK, g->get_Cols(&cols));
    ASSERT_EQ(S_OK, g->get_FixedRows(&fixedRows));
    ASSERT_EQ(S_OK, g->get_FixedCols(&fixedCols));
    ASSERT_EQ(S_OK, g->get_RowHeightMin(&min));
    ASSERT_EQ(S_OK, g->get_WordWrap(&wrap));
    ASSERT_EQ(S_OK, g->get_BackColorBkg(&bkg));
    EXPECT_EQ(5, rows);
    EXPECT_EQ(3, cols);
    EXPECT_EQ(1, fixedRows);
    EXPECT_EQ(1, fixedCols);
    EXPECT_EQ(300, min);
    EXPECT_EQ(VARIANT_TRUE, wrap);
    EXPECT_EQ(RGB(0, 128, 0), bkg);

    // Column and row sizes in twips; the grid lines fall where they give.
    ASSERT_EQ(S_OK, g->put_ColWidth(0, 600));
    ASSERT_EQ(S_OK, g->put_ColWidth(1, 1500));
    ASSERT_EQ(S_OK, g->put_ColWidth(2, 900));
    // -1 sets all rows at once, so the one taller row must be put after it.
    ASSERT_EQ(S_OK, g->put_RowHeight(-1, 300));
    ASSERT_EQ(S_OK, g->put_RowHeight(2, 600));
    // The Cell properties describe the current cell, so (2, 2) is made current to read them. The
    // move to (1, 1) afterwards keeps the current cell away from the probed points.
    ASSERT_EQ(S_OK, g->put_Row(2));
    ASSERT_EQ(S_OK, g->put_Col(2));
    long cellLeft = 0, cellTop = 0, cellWidth = 0, cellHeight = 0;
    ASSERT_EQ(S_OK, g->get_CellLeft(&cellLeft));
    ASSERT_EQ(S_OK, g->get_CellTop(&cellTop));
    ASSERT_EQ(S_OK, g->get_CellWidth(&cellWidth));
    ASSERT_EQ(S_OK, g->get_CellHeight(&cellHeight));
    ASSERT_EQ(S_OK, g->put_Row(1));
    ASSERT_EQ(S_OK, g->put_Col(1));

    kvtest::Capture shot = Shot("flexgrid_cells");
    auto at = [&](int x, int y) { return shot.At(x, y); };

    // Right and bottom edges, summed from sizes converted one by one, so rounding happens per
    // column and row. At 96 dpi x0, x1, x2 are 40, 140, 200 and y0, y1, y2 are 20, 40, 80.
    const int x0 = Px(600), x1 = x0 + Px(1500), x2 = x1 + Px(900);
    const int y0 = Py(300), y1 = y0 + Py(300), y2 = y1 + Py(600);
    // Vertical lines at the last pixel of each column, in a free row.
    const int probeY = y1 + 5;
    // At 96 dpi the probe row is y = 45, inside row 2, and the lines are looked for at x = 39, 139
    // and 199.
    EXPECT_TRUE(IsLine(at(x0 - 1, probeY))) << "line after column 0";
    EXPECT_TRUE(IsLine(at(x1 - 1, probeY))) << "line after column 1";
    EXPECT_TRUE(IsLine(at(x2 - 1, probeY))) << "line after column 2";
    EXPECT_EQ(RGB(255, 255, 255), at(x1 - 3, probeY)) << "inside column 1";
    EXPECT_EQ(RGB(255, 255, 255), at(x1 + 2, probeY)) << "inside column 2";
    EXPECT_EQ(RGB(0, 128, 0), at(x2 + 3, probeY)) << "the background past the last column";
    // Horizontal lines at the last pixel of each row, in a free column.
    const int probeX = x1 + 5;
    EXPECT_TRUE(IsLine(at(probeX, y1 - 1))) << "line after row 1";
    EXPECT_TRUE(IsLine(at(probeX, y2 - 1))) << "line after row 2 (600 twips)";
    EXPECT_EQ(RGB(255, 255, 255), at(probeX, y2 - 3)) << "inside row 2";
    // The current cell's geometry read back matches what is painted.
    EXPECT_EQ(x1, Px(cellLeft));
    EXPECT_EQ(y1, Py(cellTop));
    EXPECT_EQ(Px(900), Px(cellWidth));
    EXPECT_EQ(Py(600), Py(cellHeight));
}

TEST_F(Hosted, TopRowAndRowIsVisibleFollowScrolling) {
    IMSFlexGrid* g = dlg->grid.get();
    ASSERT_EQ(S_OK, g->put_Rows(40));
    RECT client{};
    ::GetClientRect(window, &client);
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        return (::GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0;
    })) << "forty rows need the vertical scroll bar";
    long top = 0;
    VARIANT_BOOL shown = VARIANT_FALSE;
    ASSERT_EQ(S_OK, g->get_TopRow(&top));
    // Row 0 is fixed, so the first row that can scroll is 1; the two line-downs below bring it to
    // 3.
    EXPECT_EQ(1, top);
    ASSERT_EQ(S_OK, g->get_RowIsVisible(39, &shown));
    EXPECT_EQ(VARIANT_FALSE, shown);

    ::SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    ::SendMessageW(window, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(S_OK, g->get_TopRow(&top));
    EXPECT_EQ(3, top);
    ASSERT_EQ(S_OK, g->get_RowIsVisible(2, &shown));
    EXPECT_EQ(VARIANT_FALSE, shown) << "scrolled above the top";
    ASSERT_EQ(S_OK, g->get_RowIsVisible(3, &shown));
    EXPECT_EQ(VARIANT_TRUE, shown);
    ASSERT_EQ(S_OK, g->get_RowIsVisible(0, &shown));
    EXPECT_EQ(VARIANT_TRUE, shown) << "the fixed row stays";

    ASSERT_EQ(S_OK, g->put_TopRow(20));
    ASSERT_EQ(S_OK, g->get_TopRow(&top));
    EXPECT_EQ(20, top);
    SCROLLINFO si{sizeof si, SIF_POS};
    ASSERT_TRUE(::GetScrollInfo(window, SB_VERT, &si));
    // The bar counts from the first scrolling row: TopRow 20 less one fixed row is position 19.
    EXPECT_EQ(19, si.nPos) << "the scroll bar follows TopRow";

    // The keyboard brings the current row into view.
    ::SendMessageW(window, WM_KEYDOWN, VK_END, 0);
    long row = 0;
    ASSERT_EQ(S_OK, g->get_Row(&row));
    EXPECT_EQ(39, row);
    ASSERT_EQ(S_OK, g->get_RowIsVisible(39, &shown));
    EXPECT_EQ(VARIANT_TRUE, shown);
    ASSERT_EQ(S_OK, g->get_TopRow(&top));
    // Showing row 39 needs a scroll further down from 20. How far depends on the window's height,
    // so only the direction is checked, and the value is kept for the comparison below.
    EXPECT_GT(top, 20);
    // A TopRow past the last full page stops at it.
    ASSERT_EQ(S_OK, g->put_TopRow(39));
    long atEnd = 0;
    ASSERT_EQ(S_OK, g->get_TopRow(&atEnd));
    EXPECT_EQ(top, atEnd);
}

TEST_F(Hosted, CellPictureByReferenceIsDrawnInItsCell) {
    IMSFlexGrid* g = dlg->grid.get();
    ASSERT_EQ(S_OK, g->put_ColWidth(-1, 1200));
    ASSERT_EQ(S_OK, g->put_RowHeight(-1, 600));
    ASSERT_EQ(S_OK, g->put_Row(2));
    ASSERT_EQ(S_OK, g->put_Col(2));
    kvcom::com_ptr<IPictureDisp> picture = SolidPicture(12, 12, RGB(255, 0, 0));
    ASSERT_TRUE(picture);
    ASSERT_EQ(S_OK, g->put_CellPictureAlignment(4)); // centred
    ASSERT_EQ(S_OK, g->putref_CellPicture(picture.get()));
    // Moves the current cell up to (1, 2), so the probes in (2, 2) do not depend on how a current
    // cell is painted.
    ASSERT_EQ(S_OK, g->put_Row(1));
    kvtest::Capture shot = Shot("flexgrid_picture");
    // The middle of cell (2, 2), past two columns and two rows: (200, 100) at 96 dpi, where a cell
    // is 80 by 40 pixels. The 12-pixel picture then covers about x 194 to 205, and the probe
    // beside it at x = 163 is well clear.
    const int cx = 2 * Px(1200) + Px(1200) / 2;
    const int cy = 2 * Py(600) + Py(600) / 2;
    EXPECT_EQ(RGB(255, 0, 0), shot.At(cx, cy)) << "the picture in the middle of cell (2, 2)";
    EXPECT_EQ(RGB(255, 255, 255), shot.At(cx - Px(1200) / 2 + 3, cy)) << "cell beside the picture";
    EXPECT_EQ(RGB(255, 255, 255), shot.At(cx, cy - Py(600))) << "the cell above has none";
}

TEST_F(Hosted, MouseAndKeyEventsReachTheEventMapWithTheirTypes) {
    IMSFlexGrid* g = dlg->grid.get();
    ASSERT_EQ(S_OK, g->put_ColWidth(-1, 1200));
    ASSERT_EQ(S_OK, g->put_RowHeight(-1, 300));
    // At 96 dpi this is (120, 50), in client pixels, and the event must give the same numbers
    // back.
    const int x = Px(1200) + Px(1200) / 2, y = 2 * Py(300) + Py(300) / 2; // cell (2, 1)
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(1, dlg->downs);
    EXPECT_EQ(1, dlg->ups);
    EXPECT_EQ(1, dlg->downButton);
    EXPECT_EQ(1, dlg->upButton);
    EXPECT_EQ(0, dlg->downShift);
    EXPECT_EQ(x, dlg->downX);
    EXPECT_EQ(y, dlg->downY);
    EXPECT_EQ(2, dlg->mouseRow);
    EXPECT_EQ(1, dlg->mouseCol);
    EXPECT_EQ(2, dlg->rowAtDown) << "the clicked cell is current before MouseDown";

    ::SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(x, y + Py(300)));
    EXPECT_EQ(2, dlg->downButton);
    EXPECT_EQ(1, dlg->downShift & 1);
    EXPECT_EQ(3, dlg->mouseRow);
    long row = 0;
    ASSERT_EQ(S_OK, g->get_Row(&row));
    // The press was in row 3, as MouseRow says, but Row still holds 2 from the left click.
    EXPECT_EQ(2, row) << "the right button leaves the current cell";

    // Down is taken by the handler (key set to 0): the grid stays put.
    ::SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(S_OK, g->get_Row(&row));
    EXPECT_EQ(2, row);
    // Right is left to the grid: the next column.
    ::SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
    long col = 0;
    ASSERT_EQ(S_OK, g->get_Col(&col));
    // The left click made column 1 current, so one step right gives 2.
    EXPECT_EQ(2, col);
    ASSERT_EQ(2u, dlg->keys.size());
    EXPECT_EQ(VK_DOWN, dlg->keys[0]);
    EXPECT_EQ(VK_RIGHT, dlg->keys[1]);
    EXPECT_EQ(0, dlg->keyShift);
}

} // namespace

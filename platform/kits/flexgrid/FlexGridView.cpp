// The grid on the screen: geometry in pixels, painting, scroll bars, mouse
// and keys with their events, and the state a dialog template persists.
#include "FlexGridControl.h"

#include "kvcom/StreamIo.h"

#include <algorithm>
#include <cwchar>

namespace kvflex {

namespace {

// Turns the grid's data into pixels, and window messages into selection and scrolling. RowPixels
// and ColPixels convert sizes from twips, and painting, hit testing and scroll limits all add up
// these same numbers, so they agree on where a cell lies. ProcessWindowMessage passes mouse, key
// and scroll messages to handlers that move the current cell or the scroll position and then call
// Changed. The scroll limits depend on the client area, so a resize clamps the position again.
// LoadState and SaveState share one binary layout and have to be kept in step.
constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kFixedGridLine = RGB(128, 128, 128);
constexpr int kTextPad = 2;               // pixels between a cell's edge and its text
constexpr long kDefaultColTwips = 960;    // two thirds of an inch
// Stored as a little-endian DWORD, so the bytes in the stream read K, V, F, G in that order.
constexpr DWORD kStateMagic = 0x4746564B; // "KVFG"
constexpr DWORD kStateVersion = 1;
// A Windows font face name holds 32 characters including its terminator.
constexpr unsigned kMaxFaceLength = 31;

// Resolves system colours at the moment of painting. A value that cannot be translated is drawn
// black.
COLORREF Rgb(OLE_COLOR c) {
    COLORREF rgb = 0;
    return SUCCEEDED(::OleTranslateColor(c, nullptr, &rgb)) ? rgb : RGB(0, 0, 0);
}

// Builds the Shift, Ctrl and Alt bits (1, 2, 4) for key events: Ctrl with Alt gives 6. GetKeyState
// is negative while a key is down.
short ShiftState() {
    short s = 0;
    if (::GetKeyState(VK_SHIFT) < 0)
        s |= 1;
    if (::GetKeyState(VK_CONTROL) < 0)
        s |= 2;
    if (::GetKeyState(VK_MENU) < 0)
        s |= 4;
    return s;
}

bool LooksNumeric(const std::wstring& text) {
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    std::wcstod(text.c_str(), &end);
    // The number must use up the whole text. "12.5" and "1e3" pass; "12 kg" stops at the space,
    // and for "abc" end does not move at all.
    return end != text.c_str() && *end == 0;
}

} // namespace

// An OLE_COLOR with the high bit set names a system colour by its index, so the default colours
// follow the user's scheme: 0x80000005 is index 5.
CFlexGridControl::CFlexGridControl()
    : m_back(0x80000005), m_fore(0x80000008), m_backFixed(0x8000000F), m_foreFixed(0x80000012),
      m_backSel(0x8000000D), m_foreSel(0x8000000E), m_backBkg(0x8000000C) {
    if (const kvcom::unique_screen_dc screen(::GetDC(nullptr)); screen) {
        m_dpiX = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
        m_dpiY = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    // Later conversions divide by these values, so a failed or odd answer from the device falls
    // back to 96.
    if (m_dpiX <= 0)
        m_dpiX = 96;
    if (m_dpiY <= 0)
        m_dpiY = 96;
    // Needs m_dpiY, so it comes after the resolution has been read.
    MakeFonts();
    SetInitialExtentPixels(SIZE{320, 160});
}

CFlexGridControl::~CFlexGridControl() = default;

kvatl::CWndClassInfo& CFlexGridControl::GetWndClassInfo() {
    // One record for all grids in the process, created at the first call.
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvFlexGridWindow"}};
    return info;
}

// Builds both fonts from the face and size in the members and measures the line height. It has to
// run again when either changes, because default row heights come from m_lineTwips.
void CFlexGridControl::MakeFonts() {
    // There are 7200 hundredths of a point to the inch: 825 at 96 dpi gives 11. The minus sign
    // asks for character height, without the internal leading.
    const int height = -::MulDiv(static_cast<int>(m_fontCentiPoints), m_dpiY, 7200);
    m_gridFont.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, m_fontFace.c_str()));
    m_boldFont.reset(::CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, m_fontFace.c_str()));
    // Stays 0 if no screen DC or font can be had; default rows then consist of the padding alone.
    m_lineTwips = 0;
    const kvcom::unique_screen_dc screen(::GetDC(nullptr));
    if (screen && m_gridFont) {
        // The old font goes back into the DC before the DC is released, so the grid's font is not
        // left selected in it.
        HGDIOBJ old = ::SelectObject(screen.get(), m_gridFont.get());
        TEXTMETRICW tm{};
        if (::GetTextMetricsW(screen.get(), &tm))
            m_lineTwips = ::MulDiv(tm.tmHeight + tm.tmExternalLeading, 1440, m_dpiY);
        ::SelectObject(screen.get(), old);
    }
}

// ---- Geometry ---------------------------------------------------------------------

long CFlexGridControl::DefaultRowTwips() const {
    // One line of text plus padding above and below. At 96 dpi, a line of 13 pixels is 195 twips
    // and the 4 pixels of padding are 60, together 255.
    return m_lineTwips + ::MulDiv(2 * kTextPad, 1440, m_dpiY);
}

long CFlexGridControl::RowTwips(long row) const {
    const long set = m_data.RowHeight(row);
    // A negative stored height stands for the default. The minimum applies to set heights as well,
    // so a height of 0 hides a row only while RowHeightMin is 0.
    return std::max(set < 0 ? DefaultRowTwips() : set, m_rowHeightMin);
}

long CFlexGridControl::ColTwips(long col) const {
    const long set = m_data.ColWidth(col);
    // Columns have no minimum, so 0 hides one. The default of 960 twips is 64 pixels at 96 dpi.
    return set < 0 ? kDefaultColTwips : set;
}

int CFlexGridControl::RowPixels(long row) const {
    // MulDiv rounds to the nearest pixel. Each row is rounded by itself, so positions must be sums
    // of these results and not one conversion of a sum of twips.
    return ::MulDiv(static_cast<int>(RowTwips(row)), m_dpiY, 1440);
}

int CFlexGridControl::ColPixels(long col) const {
    return ::MulDiv(static_cast<int>(ColTwips(col)), m_dpiX, 1440);
}

// Gives the cell's place in the scrolled view, with the client area's corner as origin. Fixed rows
// and columns keep their place; free ones are counted from m_topRow and m_leftCol. With rows of 20
// pixels, 1 fixed row and top row 5, row 7 starts at 20 + 40 = 60.
RECT CFlexGridControl::CellRect(long row, long col) const {
    RECT rc{0, 0, 0, 0};
    int y = 0;
    for (long r = 0; r < m_fixedRows && r < row; ++r)
        y += RowPixels(r);
    // A row scrolled out above gets a smaller position: in the same example row 3 starts at 20 -
    // 40 = -20. It does not show there, so painting leaves such rows out.
    if (row >= m_fixedRows) {
        if (row >= m_topRow)
            for (long r = m_topRow; r < row; ++r)
                y += RowPixels(r);
        else
            for (long r = row; r < m_topRow; ++r)
                y -= RowPixels(r);
    }
    int x = 0;
    for (long c = 0; c < m_fixedCols && c < col; ++c)
        x += ColPixels(c);
    if (col >= m_fixedCols) {
        if (col >= m_leftCol)
            for (long c = m_leftCol; c < col; ++c)
                x += ColPixels(c);
        else
            for (long c = col; c < m_leftCol; ++c)
                x -= ColPixels(c);
    }
    rc.left = x;
    rc.top = y;
    rc.right = x + ColPixels(col);
    rc.bottom = y + RowPixels(row);
    return rc;
}

// Walks the rows and columns in displayed order, skipping those scrolled out. With 20-pixel rows,
// 1 fixed row and top row 5, y = 45 passes rows 0 and 5 and lands in row 6.
bool CFlexGridControl::HitTest(POINT pt, long& row, long& col) const {
    // Rows: the fixed ones, then from TopRow; beyond the last the last one.
    bool inside = true;
    int y = 0;
    row = -1;
    for (long r = 0; r < m_data.Rows(); ++r) {
        if (r >= m_fixedRows && r < m_topRow)
            continue;
        const int h = RowPixels(r);
        // The lower edge belongs to the next row, and a row of height 0 can never match.
        if (pt.y >= y && pt.y < y + h) {
            row = r;
            break;
        }
        y += h;
    }
    // A point above, below or beyond the rows gives the last row, with a false result. The caller
    // still gets an index it can store as MouseRow.
    if (row < 0) {
        row = m_data.Rows() - 1;
        inside = false;
    }
    int x = 0;
    col = -1;
    for (long c = 0; c < m_data.Cols(); ++c) {
        if (c >= m_fixedCols && c < m_leftCol)
            continue;
        const int w = ColPixels(c);
        if (pt.x >= x && pt.x < x + w) {
            col = c;
            break;
        }
        x += w;
    }
    if (col < 0) {
        col = m_data.Cols() - 1;
        inside = false;
    }
    return inside;
}

RECT CFlexGridControl::ClientArea() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd && ::GetClientRect(m_hWnd, &client))
        return client;
    // Not shown yet: the size the container gave (HIMETRIC).
    client.right = ::MulDiv(Extent().cx, m_dpiX, 2540);
    client.bottom = ::MulDiv(Extent().cy, m_dpiY, 2540);
    return client;
}

// The highest top row that still fills the client area from there down.
long CFlexGridControl::MaxTopRow() const {
    // Without free rows there is nothing to scroll, and the loop below would start inside the
    // fixed rows.
    if (m_data.Rows() <= m_fixedRows)
        return m_fixedRows;
    const RECT client = ClientArea();
    int room = client.bottom;
    for (long r = 0; r < m_fixedRows; ++r)
        room -= RowPixels(r);
    // Counts upwards from the last row for as long as whole rows fit. With 11 rows of 20 pixels, 1
    // of them fixed, and a client height of 100, 80 pixels are left, which hold rows 7 to 10, so
    // the result is 7. A last row taller than the room is still returned.
    long top = m_data.Rows() - 1;
    room -= RowPixels(top);
    while (top > m_fixedRows && room - RowPixels(top - 1) >= 0) {
        --top;
        room -= RowPixels(top);
    }
    return top;
}

// The same count for columns, from the right edge inwards.
long CFlexGridControl::MaxLeftCol() const {
    if (m_data.Cols() <= m_fixedCols)
        return m_fixedCols;
    const RECT client = ClientArea();
    int room = client.right;
    for (long c = 0; c < m_fixedCols; ++c)
        room -= ColPixels(c);
    long left = m_data.Cols() - 1;
    room -= ColPixels(left);
    while (left > m_fixedCols && room - ColPixels(left - 1) >= 0) {
        --left;
        room -= ColPixels(left);
    }
    return left;
}

// Brings the scroll position back between the fixed lines and the last full page. Needed after a
// change of counts, sizes or window size, since each can move the upper limit.
void CFlexGridControl::ClampScroll() {
    m_topRow = std::max(m_fixedRows, std::min(m_topRow, MaxTopRow()));
    m_leftCol = std::max(m_fixedCols, std::min(m_leftCol, MaxLeftCol()));
    UpdateScrollBars();
}

void CFlexGridControl::EnsureVisible(long row, long col) {
    RECT client{0, 0, 0, 0};
    if (!m_hWnd || !::GetClientRect(m_hWnd, &client))
        return;
    if (row >= m_fixedRows) {
        if (row < m_topRow)
            m_topRow = row;
        // Scrolls down one row at a time until the row's lower edge is inside. The loop ends at
        // the row itself, so a row taller than the window is shown from its top.
        while (m_topRow < row && CellRect(row, 0).bottom > client.bottom)
            ++m_topRow;
    }
    if (col >= m_fixedCols) {
        if (col < m_leftCol)
            m_leftCol = col;
        // The same for columns: a column wider than the window ends up at the left, next to the
        // fixed ones.
        while (m_leftCol < col && CellRect(0, col).right > client.right)
            ++m_leftCol;
    }
    UpdateScrollBars();
}

void CFlexGridControl::UpdateScrollBars() {
    // Without a window there are no bars, and with Redraw off put_Redraw catches up later. The
    // third test matters because ShowScrollBar changes the client area, which sends WM_SIZE and
    // leads back here through ClampScroll.
    if (!m_hWnd || !m_redraw || m_inScrollUpdate)
        return;
    m_inScrollUpdate = true;
    // Twice: showing one bar can take the room the other needed.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        // The total includes the fixed rows, as they take room in the client area too.
        int total = 0;
        for (long r = 0; r < m_data.Rows(); ++r)
            total += RowPixels(r);
        const bool needV = (m_scrollBars & 2) && total > client.bottom;
        int width = 0;
        for (long c = 0; c < m_data.Cols(); ++c)
            width += ColPixels(c);
        const bool needH = (m_scrollBars & 1) && width > client.right;
        ::ShowScrollBar(m_hWnd, SB_VERT, needV);
        ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
        // Limited again in each pass, because a bar that has just appeared or gone has changed the
        // client area that MaxTopRow measures.
        m_topRow = std::max(m_fixedRows, std::min(m_topRow, MaxTopRow()));
        m_leftCol = std::max(m_fixedCols, std::min(m_leftCol, MaxLeftCol()));
        if (needV) {
            SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL};
            si.nMin = 0;
            // The bar counts free rows from 0. Windows lets the thumb go up to nMax - nPage + 1.
            // With 100 rows, 1 fixed and MaxTopRow 90, nMax is 98 and nPage 10, so the highest
            // position is 89, which is row 90 once the fixed row is added back.
            si.nMax = static_cast<int>(m_data.Rows() - m_fixedRows - 1);
            si.nPage =
                static_cast<UINT>(MaxTopRow() - m_fixedRows >= 0 ? m_data.Rows() - MaxTopRow() : 1);
            si.nPos = static_cast<int>(m_topRow - m_fixedRows);
            ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
        }
        if (needH) {
            SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL};
            si.nMin = 0;
            si.nMax = static_cast<int>(m_data.Cols() - m_fixedCols - 1);
            // The same relation for columns: the page is what is on display once scrolled fully to
            // the right.
            si.nPage = static_cast<UINT>(m_data.Cols() - MaxLeftCol());
            si.nPos = static_cast<int>(m_leftCol - m_fixedCols);
            ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
        }
    }
    m_inScrollUpdate = false;
}

void CFlexGridControl::Changed() {
    SetDirty(true);
    // The dirty mark is set even with Redraw off; only the repaint is held back. No erase is asked
    // for, as PaintGrid fills the background itself.
    if (m_hWnd && m_redraw)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- Painting -----------------------------------------------------------------------

HRESULT CFlexGridControl::OnDraw(const kvatl::DrawInfo& di) {
    // Redraw off silences the grid's own window only. Drawing into a DC from the host still goes
    // ahead, or the host would get an empty picture.
    if (!m_redraw && !di.toHostDc)
        return S_OK;
    PaintGrid(di.hdc, di.bounds);
    return S_OK;
}

void CFlexGridControl::PaintGrid(HDC dc, const RECT& bounds) {
    // Undoes the clip region and the background mode at the end, so the caller's DC comes back as
    // it was.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    // The whole area is filled first. Cells then paint over it, and what stays visible is the part
    // beyond the last row and column.
    HBRUSH bkg = ::CreateSolidBrush(Rgb(m_backBkg));
    ::FillRect(dc, &bounds, bkg);
    ::DeleteObject(bkg);
    ::SetBkMode(dc, TRANSPARENT);
    // Only fixed rows and those from the top row on are drawn. Rows follow each other downwards,
    // so the first one below the lower edge ends the loop, and a large grid costs little more than
    // what is on display.
    for (long r = 0; r < m_data.Rows(); ++r) {
        if (r >= m_fixedRows && r < m_topRow)
            continue;
        RECT probe = CellRect(r, 0);
        if (probe.top + bounds.top >= bounds.bottom)
            break;
        for (long c = 0; c < m_data.Cols(); ++c) {
            if (c >= m_fixedCols && c < m_leftCol)
                continue;
            RECT rc = CellRect(r, c);
            ::OffsetRect(&rc, bounds.left, bounds.top);
            if (rc.left >= bounds.right)
                break;
            // Leaves out hidden rows and columns, whose size is 0.
            if (rc.right > rc.left && rc.bottom > rc.top)
                PaintCell(dc, rc, r, c);
        }
    }
    ::RestoreDC(dc, saved);
}

void CFlexGridControl::PaintCell(HDC dc, const RECT& rc, long row, long col) {
    const Cell& cell = m_data.At(row, col);
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const long r0 = std::min(m_row, m_rowSel), r1 = std::max(m_row, m_rowSel);
    // When selecting by row, the highlight covers all free columns, whatever the column range is.
    const long c0 = m_selectionMode == 1 ? m_fixedCols : std::min(m_col, m_colSel);
    const long c1 = m_selectionMode == 1 ? m_data.Cols() - 1 : std::max(m_col, m_colSel);
    const bool current = row == m_row && col == m_col;
    // The current cell keeps its ordinary colours and so stands out within the range. Fixed cells
    // are not highlighted.
    const bool selected = !fixed && !current && row >= r0 && row <= r1 && col >= c0 && col <= c1;

    OLE_COLOR back = fixed ? m_backFixed : (cell.back != kNoColor ? cell.back : m_back);
    OLE_COLOR fore = fixed ? m_foreFixed : (cell.fore != kNoColor ? cell.fore : m_fore);
    if (selected) {
        back = m_backSel;
        fore = m_foreSel;
    }
    // A fixed cell's own colour wins over the colour for fixed cells, so single headings can be
    // coloured.
    if (fixed && cell.back != kNoColor)
        back = cell.back;
    if (fixed && cell.fore != kNoColor)
        fore = cell.fore;

    // The grid line takes the cell's last column and row of pixels.
    RECT inner = rc;
    // With a width of 64 the contents get 63 pixels and the line the last one. Neighbouring cells
    // therefore do not paint over each other's lines.
    inner.right -= 1;
    inner.bottom -= 1;
    HBRUSH fill = ::CreateSolidBrush(Rgb(back));
    ::FillRect(dc, &inner, fill);
    ::DeleteObject(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, fixed ? kFixedGridLine : kGridLine);
    // LineTo leaves out its end point, so the last line aims at rc.left - 1 to reach the pixel at
    // rc.left. The old pen must be back in the DC before the new one can be deleted.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, rc.right - 1, rc.top, nullptr);
    ::LineTo(dc, rc.right - 1, rc.bottom - 1);
    ::LineTo(dc, rc.left - 1, rc.bottom - 1);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);

    if (cell.picture) {
        kvcom::com_ptr<IPicture> picture;
        OLE_XSIZE_HIMETRIC w = 0;
        OLE_YSIZE_HIMETRIC h = 0;
        if (SUCCEEDED(cell.picture->QueryInterface(IID_IPicture, picture.put_void())) &&
            SUCCEEDED(picture->get_Width(&w)) && SUCCEEDED(picture->get_Height(&h))) {
            const int pw = ::MulDiv(w, m_dpiX, 2540), ph = ::MulDiv(h, m_dpiY, 2540);
            RECT place = inner;
            // Alignment 9 stretches the picture over the whole cell. For 0 to 8 the picture keeps
            // its size, and the value divides into horizontal = value / 3 and vertical = value %
            // 3: 5 is centred across and at the bottom.
            if (cell.pictureAlignment != 9) {
                const int horiz = cell.pictureAlignment / 3, vert = cell.pictureAlignment % 3;
                place.left = horiz == 0   ? inner.left
                             : horiz == 1 ? (inner.left + inner.right - pw) / 2
                                          : inner.right - pw;
                place.top = vert == 0   ? inner.top
                            : vert == 1 ? (inner.top + inner.bottom - ph) / 2
                                        : inner.bottom - ph;
                place.right = place.left + pw;
                place.bottom = place.top + ph;
            }
            // A picture larger than its cell is cut off at the edges instead of covering the
            // neighbours and the grid line.
            const int saved = ::SaveDC(dc);
            ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
            // Picture coordinates run upwards, so the source starts at h with the height -h;
            // otherwise the image would be upside down.
            picture->Render(dc, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, 0, h, w, -h, nullptr);
            ::RestoreDC(dc, saved);
        }
    }

    if (!cell.text.empty()) {
        HGDIOBJ oldFont = ::SelectObject(dc, cell.bold ? m_boldFont.get() : m_gridFont.get());
        ::SetTextColor(dc, Rgb(fore));
        RECT text = inner;
        text.left += kTextPad;
        text.right -= kTextPad;
        short align = cell.alignment;
        // General alignment depends on the text: numbers get 7 (right, centred vertically), other
        // text 1 (left, centred vertically).
        if (align == kAlignGeneral)
            align = LooksNumeric(cell.text) ? 7 : 1;
        const int horiz = align / 3, vert = align % 3;
        UINT format = DT_NOPREFIX | DT_EXPANDTABS |
                      (horiz == 0   ? DT_LEFT
                       : horiz == 1 ? DT_CENTER
                                    : DT_RIGHT);
        if (m_wordWrap) {
            // DrawText aligns vertically only single lines. Wrapped text is therefore measured
            // first and its rectangle moved down: 30 pixels of text in 50 start 10 lower when
            // centred and 20 lower at the bottom. Text too tall for the cell starts at the top.
            format |= DT_WORDBREAK | DT_EDITCONTROL;
            RECT need = text;
            ::DrawTextW(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &need,
                        format | DT_CALCRECT);
            const int h = need.bottom - need.top;
            if (vert == 1 && h < text.bottom - text.top)
                text.top += (text.bottom - text.top - h) / 2;
            else if (vert == 2 && h < text.bottom - text.top)
                text.top = text.bottom - h;
        } else {
            format |= DT_SINGLELINE | (vert == 0 ? DT_TOP : vert == 1 ? DT_VCENTER : DT_BOTTOM);
        }
        ::DrawTextW(dc, cell.text.c_str(), static_cast<int>(cell.text.size()), &text, format);
        ::SelectObject(dc, oldFont);
    }
    // The focus frame shows only while this window has the keyboard focus, which is why focus
    // changes invalidate the window.
    if (current && !fixed && m_hWnd && ::GetFocus() == m_hWnd) {
        RECT focus = inner;
        ::InflateRect(&focus, -1, -1);
        ::DrawFocusRect(dc, &focus);
    }
}

// ---- Input ---------------------------------------------------------------------------

void CFlexGridControl::FireMouse(DISPID id, short button, WPARAM keys, LPARAM lParam) {
    // The container can freeze events; the selection has been updated by then, only the
    // notification is dropped.
    if (EventsFrozen())
        return;
    short shift = 0;
    if (keys & MK_SHIFT)
        shift |= 1;
    if (keys & MK_CONTROL)
        shift |= 2;
    // Mouse messages carry Shift and Ctrl in their key flags but not Alt, so that one is asked for
    // separately.
    if (::GetKeyState(VK_MENU) < 0)
        shift |= 4;
    VARIANT args[4];
    args[0].vt = VT_I2;
    args[0].iVal = button;
    args[1].vt = VT_I2;
    args[1].iVal = shift;
    args[2].vt = VT_I4;
    // The cast to short keeps the sign. While the mouse is captured, positions left of or above
    // the window are negative.
    args[2].lVal = static_cast<short>(LOWORD(lParam));
    args[3].vt = VT_I4;
    args[3].lVal = static_cast<short>(HIWORD(lParam));
    point(0).fire(id, args, 4);
}

LRESULT CFlexGridControl::OnMouseButton(UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    long row = 0, col = 0;
    const bool inside = HitTest(pt, row, col);
    // Stored before the event is fired, so a handler that reads MouseRow and MouseCol finds the
    // cell of this click.
    m_mouseRow = row;
    m_mouseCol = col;
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    const short button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 1
                         : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 2
                                                                          : 4;
    if (down && button == 1) {
        if (::GetFocus() != m_hWnd)
            ::SetFocus(m_hWnd);
        // A left click beyond the last cell leaves the selection alone, but still captures the
        // mouse and raises the event.
        if (inside) {
            const bool fixedRow = row < m_fixedRows, fixedCol = col < m_fixedCols;
            if (!fixedRow && !fixedCol) {
                // Shift keeps the current cell as the anchor and moves only the far corner.
                if (wParam & MK_SHIFT) {
                    m_rowSel = row;
                    m_colSel = col;
                } else {
                    SetCurrent(row, col);
                }
            } else if (m_allowBigSelection && fixedRow && !fixedCol &&
                       m_data.Rows() > m_fixedRows) {
                // A click on a column heading selects that column's free rows; below, a row
                // heading selects the row's free columns. SetCurrent has to come first, since it
                // would undo the range. The corner, fixed both ways, selects nothing.
                SetCurrent(m_fixedRows, col);
                m_rowSel = m_data.Rows() - 1;
            } else if (m_allowBigSelection && fixedCol && !fixedRow) {
                SetCurrent(row, m_fixedCols);
                m_colSel = m_data.Cols() - 1;
            }
            EnsureVisible(m_row, m_col);
            Changed();
        }
        ::SetCapture(m_hWnd);
    }
    if (!down && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Fired last, when selection, scrolling and capture are all in their new state.
    FireMouse(down ? DISPID_MOUSEDOWN : DISPID_MOUSEUP, button, wParam, lParam);
    return 0;
}

LRESULT CFlexGridControl::OnKeyDown(WPARAM wParam) {
    short key = static_cast<short>(wParam);
    if (!EventsFrozen()) {
        VARIANT args[2];
        // The key goes by reference, so a handler can change it. What it leaves in key is what the
        // switch below acts on, and 0 cancels the key.
        args[0].vt = VT_I2 | VT_BYREF;
        args[0].piVal = &key;
        args[1].vt = VT_I2;
        args[1].iVal = ShiftState();
        point(0).fire(DISPID_KEYDOWN, args, 2);
    }
    if (key == 0 || !m_hWnd)
        return 0; // the container took the key
    long row = m_row, col = m_col;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    long page = 1;
    {
        int h = 0;
        // page starts at 1 and grows by one for each row that fits. With 10 such rows it reaches
        // 11, and taking off 2 leaves a step of 9; the step is at least 1.
        for (long r = m_topRow; r < m_data.Rows() && h + RowPixels(r) <= client.bottom; ++r, ++page)
            h += RowPixels(r);
        page = std::max(1L, page - 2);
    }
    switch (key) {
    case VK_UP:
        // Movement stops at the first free row, so the keys do not reach the fixed cells.
        row = std::max(m_fixedRows, row - 1);
        break;
    case VK_DOWN:
        row = std::min(m_data.Rows() - 1, row + 1);
        break;
    case VK_LEFT:
        col = std::max(m_fixedCols, col - 1);
        break;
    case VK_RIGHT:
        col = std::min(m_data.Cols() - 1, col + 1);
        break;
    case VK_PRIOR:
        row = std::max(m_fixedRows, row - page);
        break;
    case VK_NEXT:
        row = std::min(m_data.Rows() - 1, row + page);
        break;
    case VK_HOME:
        row = m_fixedRows;
        break;
    case VK_END:
        row = m_data.Rows() - 1;
        break;
    default:
        return 0;
    }
    // If all rows are fixed, m_fixedRows equals Rows, and Home would name a row that does not
    // exist. Such a result is dropped.
    if (row < m_data.Rows() && col < m_data.Cols() && row >= 0 && col >= 0) {
        // Keys move the current cell and shrink the selection to it, with Shift held as well.
        SetCurrent(row, col);
        EnsureVisible(row, col);
        Changed();
    }
    return 0;
}

void CFlexGridControl::OnScroll(bool vertical, WORD code) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(m_hWnd, vertical ? SB_VERT : SB_HORZ, &si);
    const long base = vertical ? m_fixedRows : m_fixedCols;
    long pos = vertical ? m_topRow : m_leftCol;
    // One row less than the displayed page, so a line of the old page stays in view: 10 rows on
    // display scroll by 9.
    const long page = std::max(1L, static_cast<long>(si.nPage) - 1);
    switch (code) {
    case SB_LINEUP:
        --pos;
        break;
    case SB_LINEDOWN:
        ++pos;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_TOP:
        pos = base;
        break;
    case SB_BOTTOM:
        // Aims at the very last line; the limit below lowers it to the last full page.
        pos = vertical ? m_data.Rows() - 1 : m_data.Cols() - 1;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position comes from SCROLLINFO because the message has only 16 bits for it, too few
        // beyond row 65535. The bar counts from the first free row, hence the added base.
        pos = base + si.nTrackPos;
        break;
    default:
        return;
    }
    if (vertical)
        m_topRow = std::max(base, std::min(pos, MaxTopRow()));
    else
        m_leftCol = std::max(base, std::min(pos, MaxLeftCol()));
    // Puts the thumb where the limited position is; Windows does not move it on its own.
    UpdateScrollBars();
    Changed();
}

BOOL CFlexGridControl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    // Map 0 is the grid's own window; messages for other maps go straight to the base.
    if (mapId == 0) {
        switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            // The base activates the control and takes the focus first.
            kvatl::CComControl<CFlexGridControl>::ProcessWindowMessage(hWnd, msg, wParam, lParam,
                                                                       lResult, mapId);
            lResult = OnMouseButton(msg, wParam, lParam);
            return TRUE;
        case WM_MOUSEMOVE: {
            const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // Keeps MouseRow and MouseCol current while the mouse moves. The base then handles the
            // message as well.
            HitTest(pt, m_mouseRow, m_mouseCol);
            break;
        }
        case WM_KEYDOWN:
            lResult = OnKeyDown(wParam);
            return TRUE;
        case WM_GETDLGCODE:
            // In a dialog, arrow and other keys would otherwise be used for moving between
            // controls and not arrive as WM_KEYDOWN.
            lResult = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
            return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL:
            OnScroll(msg == WM_VSCROLL, LOWORD(wParam));
            lResult = 0;
            return TRUE;
        case WM_SIZE:
            // A larger window can show more rows, which lowers the highest top row. Without this
            // step, empty space could stay below the last row.
            ClampScroll();
            ::InvalidateRect(hWnd, nullptr, FALSE);
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            ::InvalidateRect(hWnd, nullptr, FALSE);
            break;
        case WM_PRINTCLIENT: {
            RECT rc{0, 0, 0, 0};
            ::GetClientRect(hWnd, &rc);
            // The DC comes in wParam. This path calls PaintGrid directly, so it draws even while
            // Redraw is off.
            PaintGrid(reinterpret_cast<HDC>(wParam), rc);
            lResult = 0;
            return TRUE;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased. PaintGrid fills the whole area, and a separate
            // erase would only add flicker.
            lResult = 1;
            return TRUE;
        default:
            break;
        }
    }
    return kvatl::CComControl<CFlexGridControl>::ProcessWindowMessage(hWnd, msg, wParam, lParam,
                                                                      lResult, mapId);
}

// ---- Persisted state ------------------------------------------------------------------
// What a dialog template keeps: "KVFG", version, then the longs below in
// this order, then the font face as a count and that many UTF-16 units.

HRESULT CFlexGridControl::LoadState(IStream* stream) {
    // The whole stream is read into local variables and checked before a member is changed, so a
    // short or malformed stream leaves the grid as it was.
    DWORD head[2] = {};
    HRESULT hr = kvcom::readExact(stream, head, sizeof head);
    if (FAILED(hr))
        return hr;
    if (head[0] != kStateMagic || head[1] != kStateVersion)
        return E_FAIL;
    LONG v[16] = {};
    hr = kvcom::readExact(stream, v, sizeof v);
    if (FAILED(hr))
        return hr;
    WORD faceLength = 0;
    hr = kvcom::readExact(stream, &faceLength, sizeof faceLength);
    if (FAILED(hr))
        return hr;
    // Must be tested before the read: the count comes from the stream and face has room for just
    // this many units and a terminator.
    if (faceLength > kMaxFaceLength)
        return E_FAIL;
    wchar_t face[kMaxFaceLength + 1] = {};
    if (faceLength) {
        hr = kvcom::readExact(stream, face, faceLength * sizeof(wchar_t));
        if (FAILED(hr))
            return hr;
    }
    const LONG rows = v[0], cols = v[1], fixedRows = v[2], fixedCols = v[3];
    // At least one row and one column must stay free. The font size has to be positive, as it goes
    // into the font's height.
    if (rows < 1 || rows > 100000 || cols < 1 || cols > 5000 || fixedRows < 0 ||
        fixedRows >= rows || fixedCols < 0 || fixedCols >= cols || v[4] < 0 || v[15] <= 0 ||
        v[15] > 100000)
        return E_FAIL;
    try {
        // The steps that may run out of memory come before the plain assignments.
        m_data.SetRows(rows);
        m_data.SetCols(cols);
        if (faceLength)
            m_fontFace.assign(face, faceLength);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_fixedRows = fixedRows;
    m_fixedCols = fixedCols;
    m_rowHeightMin = v[4];
    m_back = static_cast<OLE_COLOR>(v[5]);
    m_fore = static_cast<OLE_COLOR>(v[6]);
    m_backFixed = static_cast<OLE_COLOR>(v[7]);
    m_foreFixed = static_cast<OLE_COLOR>(v[8]);
    m_backSel = static_cast<OLE_COLOR>(v[9]);
    m_foreSel = static_cast<OLE_COLOR>(v[10]);
    m_backBkg = static_cast<OLE_COLOR>(v[11]);
    // Out-of-range settings are pulled to the nearest valid value and do not fail the load: 7
    // becomes 3.
    m_scrollBars = std::max(0L, std::min(3L, static_cast<long>(v[12])));
    // One long holds two flags: 1 for word wrap and 2 for big selection, so 3 means both.
    m_wordWrap = (v[13] & 1) != 0;
    m_allowBigSelection = (v[13] & 2) != 0;
    m_selectionMode = std::max(0L, std::min(2L, static_cast<long>(v[14])));
    m_fontCentiPoints = v[15];
    // Position and selection are not stored. The grid opens at its first free cell, scrolled to
    // the start.
    SetCurrent(m_fixedRows, m_fixedCols);
    m_topRow = m_fixedRows;
    m_leftCol = m_fixedCols;
    // Before ClampScroll, since the new font gives the default row height, and the scroll limit
    // depends on that.
    MakeFonts();
    ClampScroll();
    return S_OK;
}

HRESULT CFlexGridControl::SaveState(IStream* stream) {
    const DWORD head[2] = {kStateMagic, kStateVersion};
    // The order here is the file format: LoadState picks the values out by position. A new value
    // in the middle would shift those after it and needs a new version number.
    const LONG v[16] = {m_data.Rows(),
                        m_data.Cols(),
                        m_fixedRows,
                        m_fixedCols,
                        m_rowHeightMin,
                        static_cast<LONG>(m_back),
                        static_cast<LONG>(m_fore),
                        static_cast<LONG>(m_backFixed),
                        static_cast<LONG>(m_foreFixed),
                        static_cast<LONG>(m_backSel),
                        static_cast<LONG>(m_foreSel),
                        static_cast<LONG>(m_backBkg),
                        m_scrollBars,
                        (m_wordWrap ? 1L : 0L) | (m_allowBigSelection ? 2L : 0L),
                        m_selectionMode,
                        m_fontCentiPoints};
    // Cut to the length LoadState accepts. With a 13-letter face the whole state is 8 + 64 + 2 +
    // 26 = 100 bytes.
    const WORD faceLength =
        static_cast<WORD>(std::min<std::size_t>(m_fontFace.size(), kMaxFaceLength));
    HRESULT hr = kvcom::writeExact(stream, head, sizeof head);
    // Each write depends on the one before, so the first failure is the result and nothing more is
    // written.
    if (SUCCEEDED(hr))
        hr = kvcom::writeExact(stream, v, sizeof v);
    if (SUCCEEDED(hr))
        hr = kvcom::writeExact(stream, &faceLength, sizeof faceLength);
    if (SUCCEEDED(hr) && faceLength)
        hr = kvcom::writeExact(stream, m_fontFace.data(), faceLength * sizeof(wchar_t));
    return hr;
}

} // namespace kvflex

// The grid on the screen: geometry in pixels, painting, scroll bars, mouse
// and keys with their events, and the state a dialog template persists.
#include "FlexGridControl.h"

#include "kvcom/StreamIo.h"

#include <algorithm>
#include <cwchar>

namespace kvflex {

namespace {

constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kFixedGridLine = RGB(128, 128, 128);
constexpr int kTextPad = 2;               // pixels between a cell's edge and its text
constexpr long kDefaultColTwips = 960;    // two thirds of an inch
constexpr DWORD kStateMagic = 0x4746564B; // "KVFG"
constexpr DWORD kStateVersion = 1;
constexpr unsigned kMaxFaceLength = 31;

COLORREF Rgb(OLE_COLOR c) {
    COLORREF rgb = 0;
    return SUCCEEDED(::OleTranslateColor(c, nullptr, &rgb)) ? rgb : RGB(0, 0, 0);
}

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
    return end != text.c_str() && *end == 0;
}

} // namespace

CFlexGridControl::CFlexGridControl()
    : back_(0x80000005), fore_(0x80000008), backFixed_(0x8000000F), foreFixed_(0x80000012),
      backSel_(0x8000000D), foreSel_(0x8000000E), backBkg_(0x8000000C) {
    if (const kvcom::unique_screen_dc screen(::GetDC(nullptr)); screen) {
        dpiX_ = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
        dpiY_ = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    if (dpiX_ <= 0)
        dpiX_ = 96;
    if (dpiY_ <= 0)
        dpiY_ = 96;
    MakeFonts();
    SetInitialExtentPixels(SIZE{320, 160});
}

CFlexGridControl::~CFlexGridControl() = default;

kvatl::CWndClassInfo& CFlexGridControl::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvFlexGridWindow"}};
    return info;
}

void CFlexGridControl::MakeFonts() {
    const int height = -::MulDiv(static_cast<int>(fontCentiPoints_), dpiY_, 7200);
    font_.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH, fontFace_.c_str()));
    boldFont_.reset(::CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH, fontFace_.c_str()));
    lineTwips_ = 0;
    const kvcom::unique_screen_dc screen(::GetDC(nullptr));
    if (screen && font_) {
        HGDIOBJ old = ::SelectObject(screen.get(), font_.get());
        TEXTMETRICW tm{};
        if (::GetTextMetricsW(screen.get(), &tm))
            lineTwips_ = ::MulDiv(tm.tmHeight + tm.tmExternalLeading, 1440, dpiY_);
        ::SelectObject(screen.get(), old);
    }
}

// ---- Geometry ---------------------------------------------------------------------

long CFlexGridControl::DefaultRowTwips() const {
    return lineTwips_ + ::MulDiv(2 * kTextPad, 1440, dpiY_);
}

long CFlexGridControl::RowTwips(long row) const {
    const long set = data_.RowHeight(row);
    return std::max(set < 0 ? DefaultRowTwips() : set, rowHeightMin_);
}

long CFlexGridControl::ColTwips(long col) const {
    const long set = data_.ColWidth(col);
    return set < 0 ? kDefaultColTwips : set;
}

int CFlexGridControl::RowPixels(long row) const {
    return ::MulDiv(static_cast<int>(RowTwips(row)), dpiY_, 1440);
}

int CFlexGridControl::ColPixels(long col) const {
    return ::MulDiv(static_cast<int>(ColTwips(col)), dpiX_, 1440);
}

RECT CFlexGridControl::CellRect(long row, long col) const {
    RECT rc{0, 0, 0, 0};
    int y = 0;
    for (long r = 0; r < fixedRows_ && r < row; ++r)
        y += RowPixels(r);
    if (row >= fixedRows_) {
        if (row >= topRow_)
            for (long r = topRow_; r < row; ++r)
                y += RowPixels(r);
        else
            for (long r = row; r < topRow_; ++r)
                y -= RowPixels(r);
    }
    int x = 0;
    for (long c = 0; c < fixedCols_ && c < col; ++c)
        x += ColPixels(c);
    if (col >= fixedCols_) {
        if (col >= leftCol_)
            for (long c = leftCol_; c < col; ++c)
                x += ColPixels(c);
        else
            for (long c = col; c < leftCol_; ++c)
                x -= ColPixels(c);
    }
    rc.left = x;
    rc.top = y;
    rc.right = x + ColPixels(col);
    rc.bottom = y + RowPixels(row);
    return rc;
}

bool CFlexGridControl::HitTest(POINT pt, long& row, long& col) const {
    // Rows: the fixed ones, then from TopRow; beyond the last the last one.
    bool inside = true;
    int y = 0;
    row = -1;
    for (long r = 0; r < data_.Rows(); ++r) {
        if (r >= fixedRows_ && r < topRow_)
            continue;
        const int h = RowPixels(r);
        if (pt.y >= y && pt.y < y + h) {
            row = r;
            break;
        }
        y += h;
    }
    if (row < 0) {
        row = data_.Rows() - 1;
        inside = false;
    }
    int x = 0;
    col = -1;
    for (long c = 0; c < data_.Cols(); ++c) {
        if (c >= fixedCols_ && c < leftCol_)
            continue;
        const int w = ColPixels(c);
        if (pt.x >= x && pt.x < x + w) {
            col = c;
            break;
        }
        x += w;
    }
    if (col < 0) {
        col = data_.Cols() - 1;
        inside = false;
    }
    return inside;
}

RECT CFlexGridControl::ClientArea() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd && ::GetClientRect(m_hWnd, &client))
        return client;
    // Not shown yet: the size the container gave (HIMETRIC).
    client.right = ::MulDiv(Extent().cx, dpiX_, 2540);
    client.bottom = ::MulDiv(Extent().cy, dpiY_, 2540);
    return client;
}

// The highest top row that still fills the client area from there down.
long CFlexGridControl::MaxTopRow() const {
    if (data_.Rows() <= fixedRows_)
        return fixedRows_;
    const RECT client = ClientArea();
    int room = client.bottom;
    for (long r = 0; r < fixedRows_; ++r)
        room -= RowPixels(r);
    long top = data_.Rows() - 1;
    room -= RowPixels(top);
    while (top > fixedRows_ && room - RowPixels(top - 1) >= 0) {
        --top;
        room -= RowPixels(top);
    }
    return top;
}

long CFlexGridControl::MaxLeftCol() const {
    if (data_.Cols() <= fixedCols_)
        return fixedCols_;
    const RECT client = ClientArea();
    int room = client.right;
    for (long c = 0; c < fixedCols_; ++c)
        room -= ColPixels(c);
    long left = data_.Cols() - 1;
    room -= ColPixels(left);
    while (left > fixedCols_ && room - ColPixels(left - 1) >= 0) {
        --left;
        room -= ColPixels(left);
    }
    return left;
}

void CFlexGridControl::ClampScroll() {
    topRow_ = std::max(fixedRows_, std::min(topRow_, MaxTopRow()));
    leftCol_ = std::max(fixedCols_, std::min(leftCol_, MaxLeftCol()));
    UpdateScrollBars();
}

void CFlexGridControl::EnsureVisible(long row, long col) {
    RECT client{0, 0, 0, 0};
    if (!m_hWnd || !::GetClientRect(m_hWnd, &client))
        return;
    if (row >= fixedRows_) {
        if (row < topRow_)
            topRow_ = row;
        while (topRow_ < row && CellRect(row, 0).bottom > client.bottom)
            ++topRow_;
    }
    if (col >= fixedCols_) {
        if (col < leftCol_)
            leftCol_ = col;
        while (leftCol_ < col && CellRect(0, col).right > client.right)
            ++leftCol_;
    }
    UpdateScrollBars();
}

void CFlexGridControl::UpdateScrollBars() {
    if (!m_hWnd || !redraw_ || inScrollUpdate_)
        return;
    inScrollUpdate_ = true;
    // Twice: showing one bar can take the room the other needed.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_hWnd, &client);
        int total = 0;
        for (long r = 0; r < data_.Rows(); ++r)
            total += RowPixels(r);
        const bool needV = (scrollBars_ & 2) && total > client.bottom;
        int width = 0;
        for (long c = 0; c < data_.Cols(); ++c)
            width += ColPixels(c);
        const bool needH = (scrollBars_ & 1) && width > client.right;
        ::ShowScrollBar(m_hWnd, SB_VERT, needV);
        ::ShowScrollBar(m_hWnd, SB_HORZ, needH);
        topRow_ = std::max(fixedRows_, std::min(topRow_, MaxTopRow()));
        leftCol_ = std::max(fixedCols_, std::min(leftCol_, MaxLeftCol()));
        if (needV) {
            SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL};
            si.nMin = 0;
            si.nMax = static_cast<int>(data_.Rows() - fixedRows_ - 1);
            si.nPage =
                static_cast<UINT>(MaxTopRow() - fixedRows_ >= 0 ? data_.Rows() - MaxTopRow() : 1);
            si.nPos = static_cast<int>(topRow_ - fixedRows_);
            ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
        }
        if (needH) {
            SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL};
            si.nMin = 0;
            si.nMax = static_cast<int>(data_.Cols() - fixedCols_ - 1);
            si.nPage = static_cast<UINT>(data_.Cols() - MaxLeftCol());
            si.nPos = static_cast<int>(leftCol_ - fixedCols_);
            ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
        }
    }
    inScrollUpdate_ = false;
}

void CFlexGridControl::Changed() {
    SetDirty(true);
    if (m_hWnd && redraw_)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- Painting -----------------------------------------------------------------------

HRESULT CFlexGridControl::OnDraw(const kvatl::DrawInfo& di) {
    if (!redraw_ && !di.toHostDc)
        return S_OK;
    PaintGrid(di.hdc, di.bounds);
    return S_OK;
}

void CFlexGridControl::PaintGrid(HDC dc, const RECT& bounds) {
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    HBRUSH bkg = ::CreateSolidBrush(Rgb(backBkg_));
    ::FillRect(dc, &bounds, bkg);
    ::DeleteObject(bkg);
    ::SetBkMode(dc, TRANSPARENT);
    for (long r = 0; r < data_.Rows(); ++r) {
        if (r >= fixedRows_ && r < topRow_)
            continue;
        RECT probe = CellRect(r, 0);
        if (probe.top + bounds.top >= bounds.bottom)
            break;
        for (long c = 0; c < data_.Cols(); ++c) {
            if (c >= fixedCols_ && c < leftCol_)
                continue;
            RECT rc = CellRect(r, c);
            ::OffsetRect(&rc, bounds.left, bounds.top);
            if (rc.left >= bounds.right)
                break;
            if (rc.right > rc.left && rc.bottom > rc.top)
                PaintCell(dc, rc, r, c);
        }
    }
    ::RestoreDC(dc, saved);
}

void CFlexGridControl::PaintCell(HDC dc, const RECT& rc, long row, long col) {
    const Cell& cell = data_.At(row, col);
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    const long r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const long c0 = selectionMode_ == 1 ? fixedCols_ : std::min(col_, colSel_);
    const long c1 = selectionMode_ == 1 ? data_.Cols() - 1 : std::max(col_, colSel_);
    const bool current = row == row_ && col == col_;
    const bool selected = !fixed && !current && row >= r0 && row <= r1 && col >= c0 && col <= c1;

    OLE_COLOR back = fixed ? backFixed_ : (cell.back != kNoColor ? cell.back : back_);
    OLE_COLOR fore = fixed ? foreFixed_ : (cell.fore != kNoColor ? cell.fore : fore_);
    if (selected) {
        back = backSel_;
        fore = foreSel_;
    }
    if (fixed && cell.back != kNoColor)
        back = cell.back;
    if (fixed && cell.fore != kNoColor)
        fore = cell.fore;

    // The grid line takes the cell's last column and row of pixels.
    RECT inner = rc;
    inner.right -= 1;
    inner.bottom -= 1;
    HBRUSH fill = ::CreateSolidBrush(Rgb(back));
    ::FillRect(dc, &inner, fill);
    ::DeleteObject(fill);
    HPEN pen = ::CreatePen(PS_SOLID, 1, fixed ? kFixedGridLine : kGridLine);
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
            const int pw = ::MulDiv(w, dpiX_, 2540), ph = ::MulDiv(h, dpiY_, 2540);
            RECT place = inner;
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
            const int saved = ::SaveDC(dc);
            ::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
            picture->Render(dc, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, 0, h, w, -h, nullptr);
            ::RestoreDC(dc, saved);
        }
    }

    if (!cell.text.empty()) {
        HGDIOBJ oldFont = ::SelectObject(dc, cell.bold ? boldFont_.get() : font_.get());
        ::SetTextColor(dc, Rgb(fore));
        RECT text = inner;
        text.left += kTextPad;
        text.right -= kTextPad;
        short align = cell.alignment;
        if (align == kAlignGeneral)
            align = LooksNumeric(cell.text) ? 7 : 1;
        const int horiz = align / 3, vert = align % 3;
        UINT format = DT_NOPREFIX | DT_EXPANDTABS |
                      (horiz == 0   ? DT_LEFT
                       : horiz == 1 ? DT_CENTER
                                    : DT_RIGHT);
        if (wordWrap_) {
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
    if (current && !fixed && m_hWnd && ::GetFocus() == m_hWnd) {
        RECT focus = inner;
        ::InflateRect(&focus, -1, -1);
        ::DrawFocusRect(dc, &focus);
    }
}

// ---- Input ---------------------------------------------------------------------------

void CFlexGridControl::FireMouse(DISPID id, short button, WPARAM keys, LPARAM lParam) {
    if (EventsFrozen())
        return;
    short shift = 0;
    if (keys & MK_SHIFT)
        shift |= 1;
    if (keys & MK_CONTROL)
        shift |= 2;
    if (::GetKeyState(VK_MENU) < 0)
        shift |= 4;
    VARIANT args[4];
    args[0].vt = VT_I2;
    args[0].iVal = button;
    args[1].vt = VT_I2;
    args[1].iVal = shift;
    args[2].vt = VT_I4;
    args[2].lVal = static_cast<short>(LOWORD(lParam));
    args[3].vt = VT_I4;
    args[3].lVal = static_cast<short>(HIWORD(lParam));
    point(0).fire(id, args, 4);
}

LRESULT CFlexGridControl::OnMouseButton(UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    long row = 0, col = 0;
    const bool inside = HitTest(pt, row, col);
    mouseRow_ = row;
    mouseCol_ = col;
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
    const short button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)   ? 1
                         : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 2
                                                                          : 4;
    if (down && button == 1) {
        if (::GetFocus() != m_hWnd)
            ::SetFocus(m_hWnd);
        if (inside) {
            const bool fixedRow = row < fixedRows_, fixedCol = col < fixedCols_;
            if (!fixedRow && !fixedCol) {
                if (wParam & MK_SHIFT) {
                    rowSel_ = row;
                    colSel_ = col;
                } else {
                    SetCurrent(row, col);
                }
            } else if (allowBigSelection_ && fixedRow && !fixedCol && data_.Rows() > fixedRows_) {
                SetCurrent(fixedRows_, col);
                rowSel_ = data_.Rows() - 1;
            } else if (allowBigSelection_ && fixedCol && !fixedRow) {
                SetCurrent(row, fixedCols_);
                colSel_ = data_.Cols() - 1;
            }
            EnsureVisible(row_, col_);
            Changed();
        }
        ::SetCapture(m_hWnd);
    }
    if (!down && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    FireMouse(down ? DISPID_MOUSEDOWN : DISPID_MOUSEUP, button, wParam, lParam);
    return 0;
}

LRESULT CFlexGridControl::OnKeyDown(WPARAM wParam) {
    short key = static_cast<short>(wParam);
    if (!EventsFrozen()) {
        VARIANT args[2];
        args[0].vt = VT_I2 | VT_BYREF;
        args[0].piVal = &key;
        args[1].vt = VT_I2;
        args[1].iVal = ShiftState();
        point(0).fire(DISPID_KEYDOWN, args, 2);
    }
    if (key == 0 || !m_hWnd)
        return 0; // the container took the key
    long row = row_, col = col_;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    long page = 1;
    {
        int h = 0;
        for (long r = topRow_; r < data_.Rows() && h + RowPixels(r) <= client.bottom; ++r, ++page)
            h += RowPixels(r);
        page = std::max(1L, page - 2);
    }
    switch (key) {
    case VK_UP:
        row = std::max(fixedRows_, row - 1);
        break;
    case VK_DOWN:
        row = std::min(data_.Rows() - 1, row + 1);
        break;
    case VK_LEFT:
        col = std::max(fixedCols_, col - 1);
        break;
    case VK_RIGHT:
        col = std::min(data_.Cols() - 1, col + 1);
        break;
    case VK_PRIOR:
        row = std::max(fixedRows_, row - page);
        break;
    case VK_NEXT:
        row = std::min(data_.Rows() - 1, row + page);
        break;
    case VK_HOME:
        row = fixedRows_;
        break;
    case VK_END:
        row = data_.Rows() - 1;
        break;
    default:
        return 0;
    }
    if (row < data_.Rows() && col < data_.Cols() && row >= 0 && col >= 0) {
        SetCurrent(row, col);
        EnsureVisible(row, col);
        Changed();
    }
    return 0;
}

void CFlexGridControl::OnScroll(bool vertical, WORD code) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(m_hWnd, vertical ? SB_VERT : SB_HORZ, &si);
    const long base = vertical ? fixedRows_ : fixedCols_;
    long pos = vertical ? topRow_ : leftCol_;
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
        pos = vertical ? data_.Rows() - 1 : data_.Cols() - 1;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = base + si.nTrackPos;
        break;
    default:
        return;
    }
    if (vertical)
        topRow_ = std::max(base, std::min(pos, MaxTopRow()));
    else
        leftCol_ = std::max(base, std::min(pos, MaxLeftCol()));
    UpdateScrollBars();
    Changed();
}

BOOL CFlexGridControl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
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
            HitTest(pt, mouseRow_, mouseCol_);
            break;
        }
        case WM_KEYDOWN:
            lResult = OnKeyDown(wParam);
            return TRUE;
        case WM_GETDLGCODE:
            lResult = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
            return TRUE;
        case WM_VSCROLL:
        case WM_HSCROLL:
            OnScroll(msg == WM_VSCROLL, LOWORD(wParam));
            lResult = 0;
            return TRUE;
        case WM_SIZE:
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
            PaintGrid(reinterpret_cast<HDC>(wParam), rc);
            lResult = 0;
            return TRUE;
        }
        case WM_ERASEBKGND:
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
    if (faceLength > kMaxFaceLength)
        return E_FAIL;
    wchar_t face[kMaxFaceLength + 1] = {};
    if (faceLength) {
        hr = kvcom::readExact(stream, face, faceLength * sizeof(wchar_t));
        if (FAILED(hr))
            return hr;
    }
    const LONG rows = v[0], cols = v[1], fixedRows = v[2], fixedCols = v[3];
    if (rows < 1 || rows > 100000 || cols < 1 || cols > 5000 || fixedRows < 0 ||
        fixedRows >= rows || fixedCols < 0 || fixedCols >= cols || v[4] < 0 || v[15] <= 0 ||
        v[15] > 100000)
        return E_FAIL;
    try {
        data_.SetRows(rows);
        data_.SetCols(cols);
        if (faceLength)
            fontFace_.assign(face, faceLength);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    fixedRows_ = fixedRows;
    fixedCols_ = fixedCols;
    rowHeightMin_ = v[4];
    back_ = static_cast<OLE_COLOR>(v[5]);
    fore_ = static_cast<OLE_COLOR>(v[6]);
    backFixed_ = static_cast<OLE_COLOR>(v[7]);
    foreFixed_ = static_cast<OLE_COLOR>(v[8]);
    backSel_ = static_cast<OLE_COLOR>(v[9]);
    foreSel_ = static_cast<OLE_COLOR>(v[10]);
    backBkg_ = static_cast<OLE_COLOR>(v[11]);
    scrollBars_ = std::max(0L, std::min(3L, static_cast<long>(v[12])));
    wordWrap_ = (v[13] & 1) != 0;
    allowBigSelection_ = (v[13] & 2) != 0;
    selectionMode_ = std::max(0L, std::min(2L, static_cast<long>(v[14])));
    fontCentiPoints_ = v[15];
    SetCurrent(fixedRows_, fixedCols_);
    topRow_ = fixedRows_;
    leftCol_ = fixedCols_;
    MakeFonts();
    ClampScroll();
    return S_OK;
}

HRESULT CFlexGridControl::SaveState(IStream* stream) {
    const DWORD head[2] = {kStateMagic, kStateVersion};
    const LONG v[16] = {data_.Rows(),
                        data_.Cols(),
                        fixedRows_,
                        fixedCols_,
                        rowHeightMin_,
                        static_cast<LONG>(back_),
                        static_cast<LONG>(fore_),
                        static_cast<LONG>(backFixed_),
                        static_cast<LONG>(foreFixed_),
                        static_cast<LONG>(backSel_),
                        static_cast<LONG>(foreSel_),
                        static_cast<LONG>(backBkg_),
                        scrollBars_,
                        (wordWrap_ ? 1L : 0L) | (allowBigSelection_ ? 2L : 0L),
                        selectionMode_,
                        fontCentiPoints_};
    const WORD faceLength =
        static_cast<WORD>(std::min<std::size_t>(fontFace_.size(), kMaxFaceLength));
    HRESULT hr = kvcom::writeExact(stream, head, sizeof head);
    if (SUCCEEDED(hr))
        hr = kvcom::writeExact(stream, v, sizeof v);
    if (SUCCEEDED(hr))
        hr = kvcom::writeExact(stream, &faceLength, sizeof faceLength);
    if (SUCCEEDED(hr) && faceLength)
        hr = kvcom::writeExact(stream, fontFace_.data(), faceLength * sizeof(wchar_t));
    return hr;
}

} // namespace kvflex

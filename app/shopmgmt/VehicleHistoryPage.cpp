/*
 * Shows the history as one tall drawing under a header control, with scroll bars for both
 * directions. RecalcLayout is the centre: it takes the width from the header's columns, runs
 * DrawContent once to measure the height, and passes both bars through SetScroll. Painting calls
 * the same DrawContent with m_measuring off. Scroll, wheel and header messages all end in
 * SetScroll, which updates the bar, moves the header and invalidates the content. The scroll
 * position itself is stored only in the window's scroll bars.
 */
#include "VehicleHistoryPage.h"

#include "dialogs/MemDC.h"

#include "areas/shopmgmt_ids.h"
#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cstdlib>

// Gives 3 when the key or value is missing, is not REG_SZ or does not fit the buffer. The text
// "-1" comes back as -1, which OnMouseWheel takes as scrolling by pages; text that is no number
// gives 0, and the wheel then does nothing.
int ReadWheelScrollLines() {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS)
        return 3;
    char text[32] = {};
    // One byte less than the buffer, because a registry string may be stored without its
    // terminator; the zeroed last byte then ends the text for atoi.
    DWORD size = sizeof(text) - 1, type = 0;
    if (::RegQueryValueExA(key.get(), "WheelScrollLines", nullptr, &type,
                           reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return 3;
    return std::atoi(text);
}

// The wheel setting is read once here, so a page that already exists keeps the old value when the
// user changes it.
CVehicleHistoryPage::CVehicleHistoryPage(IVehicleHistoryOwner* owner)
    : CPropertyPage(IDD_VEHICLE_HISTORY_PAGE), m_owner(owner),
      m_wheelLines(ReadWheelScrollLines()) {
    m_background.CreateSolidBrush(RGB(255, 255, 255));
    MapMessage(WM_LBUTTONUP, &CVehicleHistoryPage::OnLButtonUp);
    MapMessage(WM_VSCROLL, &CVehicleHistoryPage::OnVScroll);
    MapMessage(WM_HSCROLL, &CVehicleHistoryPage::OnHScroll);
    MapMessage(WM_MOUSEWHEEL, &CVehicleHistoryPage::OnMouseWheel);
    MapMessage(WM_KV_HISTORY_SET_SCROLL, &CVehicleHistoryPage::OnSetScrollMessage);
    MapMessage(WM_CTLCOLORDLG, &CVehicleHistoryPage::OnCtlColor);
    // A header control may notify in ANSI or Unicode form, so both codes lead to the same handler,
    // which does not look at the structure.
    MapNotify(HDN_ENDTRACKA, IDC_VEHICLE_HISTORY_HEADER, &CVehicleHistoryPage::OnHeaderEndTrack);
    MapNotify(HDN_ENDTRACKW, IDC_VEHICLE_HISTORY_HEADER, &CVehicleHistoryPage::OnHeaderEndTrack);
}

BOOL CVehicleHistoryPage::Create(CWnd* parent) {
    return CPropertyPage::Create(IDD_VEHICLE_HISTORY_PAGE, parent);
}

int CVehicleHistoryPage::OnCreate(LPCREATESTRUCT cs) {
    if (CPropertyPage::OnCreate(cs) == -1)
        return -1;
    // The header starts with no width; SetScroll gives it its real place and size. Returning -1
    // makes the creation of the page fail.
    if (!m_header.Create(WS_CHILD | CCS_TOP | HDS_BUTTONS | HDS_FULLDRAG, CRect(1, 1, 1, 20), this,
                         IDC_VEHICLE_HISTORY_HEADER))
        return -1;
    m_header.ShowWindow(SW_SHOW);
    InitColumns();
    return 0;
}

void CVehicleHistoryPage::OnDestroy() {
    m_header.DestroyWindow();
    CPropertyPage::OnDestroy();
}

void CVehicleHistoryPage::OnSize(UINT type, int cx, int cy) {
    CPropertyPage::OnSize(type, cx, cy);
    RecalcLayout();
}

void CVehicleHistoryPage::OnPaint() {
    CPaintDC paint(this);
    // Declared after paint and so destroyed before it, while the paint DC is still valid.
    CMemDC memory(&paint);
    m_measuring = FALSE;
    DrawContent(&memory);
}

void CVehicleHistoryPage::OnShowWindow(BOOL show, UINT status) {
    CPropertyPage::OnShowWindow(show, status);
    if (!show)
        return;
    SetFocus();
    // Posted, not sent, so both bars (1 vertical, 0 horizontal) are set again only after the show
    // message has been handled.
    PostMessage(WM_KV_HISTORY_SET_SCROLL, 1);
    PostMessage(WM_KV_HISTORY_SET_SCROLL, 0);
}

// Returns 0 without a window or scroll information. The position is capped at the content size,
// which may have shrunk since the bar was last set.
int CVehicleHistoryPage::GetScrollPos(int bar, BOOL track) const {
    SCROLLINFO info{sizeof info, SIF_POS | SIF_TRACKPOS};
    if (!m_hWnd || !::GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    const int position = track ? info.nTrackPos : info.nPos;
    return std::min(position, bar == SB_HORZ ? m_contentWidth : m_contentHeight);
}

// The order matters: the rectangles and the width are set before DrawContent measures, and
// SetScroll needs the rectangles and both content sizes.
void CVehicleHistoryPage::RecalcLayout() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_headerRect = CRect(client.left, client.top, client.right, client.top + kHeaderHeight);
    m_clientRect = CRect(client.left, client.top + kHeaderHeight, client.right, client.bottom);
    int right = 0;
    if (m_header.m_hWnd) {
        RECT last{};
        const int count = m_header.GetItemCount();
        if (count > 0 && m_header.GetItemRect(count - 1, &last))
            right = last.right;
    }
    // The content is never narrower than the client area: with a client width of 600, a last
    // column ending at 750 gives 750, and one ending at 400 gives 600.
    m_contentWidth = std::max<int>(client.right - client.left, right);
    {
        CClientDC screen(this);
        m_measuring = TRUE;
        m_contentHeight = DrawContent(&screen);
        // Must be off again before the SetScroll calls: showing or hiding a bar resizes the client
        // area, which can bring OnSize and this method in again.
        m_measuring = FALSE;
    }
    SetScroll(SB_HORZ, GetScrollPos(SB_HORZ, FALSE));
    SetScroll(SB_VERT, GetScrollPos(SB_VERT, FALSE));
}

void CVehicleHistoryPage::SetScroll(int bar, int position) {
    const bool horizontal = bar == SB_HORZ;
    const int visible = horizontal ? m_clientRect.right - m_clientRect.left
                                   : m_clientRect.bottom - m_clientRect.top;
    if (!m_hWnd || visible <= 0)
        return;
    const int content = horizontal ? m_contentWidth : m_contentHeight;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS};
    info.nMin = 0;
    // With content 1000 and 300 visible, the range is 0 to 999 with a page of 300, so Windows
    // limits the position to 700. Callers may therefore pass a position past the end. If all fits,
    // the range is empty and the bar disappears.
    info.nMax = content > visible ? content - 1 : 0;
    info.nPage = static_cast<UINT>(visible);
    info.nPos = position;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    if (horizontal && m_header.m_hWnd) {
        // The header follows the content sideways; the bar has kept the
        // position inside its range.
        const int shown = GetScrollPos(SB_HORZ, FALSE);
        m_header.SetWindowPos(nullptr, -shown, m_headerRect.top, std::max(visible, m_contentWidth),
                              kHeaderHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    ::InvalidateRect(m_hWnd, &m_clientRect, FALSE);
}

LRESULT CVehicleHistoryPage::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign of coordinates left of or above the client area.
    OnClick(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
            static_cast<short>(HIWORD(lParam)));
    return Default();
}

LRESULT CVehicleHistoryPage::OnVScroll(WPARAM wParam, LPARAM) {
    const int p = GetScrollPos(SB_VERT, FALSE);
    const int h = m_clientRect.bottom - m_clientRect.top;
    const int H = m_contentHeight;
    int position = p;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        position = std::max(p - m_lineStep, 0);
        break;
    case SB_LINEDOWN:
        // At the end the position stays. With H 1000, h 300 and a step of 20, 700 stays 700, while
        // 690 gives 710, which the bar cuts to 700.
        position = p + h >= H ? p : std::min(p + m_lineStep, H);
        break;
    case SB_PAGEUP:
        position = std::max(p - h, 0);
        break;
    case SB_PAGEDOWN:
        position = std::min(p + h, H);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Asks the bar for the tracking position, since the message itself carries only 16 bits of
        // it.
        position = GetScrollPos(SB_VERT, TRUE);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = H;
        break;
    default:
        // Other codes, such as SB_ENDSCROLL, change nothing and cause no repaint.
        return 0;
    }
    SetScroll(SB_VERT, position);
    return 0;
}

LRESULT CVehicleHistoryPage::OnHScroll(WPARAM wParam, LPARAM) {
    const int p = GetScrollPos(SB_HORZ, FALSE);
    const int w = m_clientRect.right - m_clientRect.left;
    const int W = m_contentWidth;
    const int s = w / 8;
    int position = p;
    switch (LOWORD(wParam)) {
    case SB_LINELEFT:
        position = p >= s ? p - s : 0;
        break;
    case SB_LINERIGHT:
        // Steps an eighth of the width, but stops at the last position. With W 1000, w 800 and p
        // 150, 50 remain, less than the step of 100, so it goes to 200. W - w is not negative,
        // because RecalcLayout keeps W at least as wide as the client area.
        position = W - w - p < s ? W - w : p + s;
        break;
    case SB_PAGELEFT:
        position = std::max(p - w, 0);
        break;
    case SB_PAGERIGHT:
        position = std::min(p + w, W);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = static_cast<short>(HIWORD(wParam));
        break;
    case SB_LEFT:
        position = 0;
        break;
    case SB_RIGHT:
        position = W;
        break;
    default:
        return 0;
    }
    SetScroll(SB_HORZ, position);
    return 0;
}

LRESULT CVehicleHistoryPage::OnMouseWheel(WPARAM wParam, LPARAM) {
    const int delta = static_cast<short>(HIWORD(wParam));
    // One page per notch; a positive delta means the wheel was turned away from the user, which
    // scrolls up.
    if (m_wheelLines == -1) {
        const int notches = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches); ++i)
            PostMessage(WM_VSCROLL, MAKEWPARAM(notches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0));
        return 0;
    }
    // With 3 lines per notch, a delta of 240 gives 6 line messages. They are posted to OnVScroll,
    // so the wheel follows the same limits as the bar.
    const int lines = delta * m_wheelLines / WHEEL_DELTA;
    for (int i = 0; i < std::abs(lines); ++i)
        PostMessage(WM_VSCROLL, MAKEWPARAM(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0));
    return 0;
}

LRESULT CVehicleHistoryPage::OnSetScrollMessage(WPARAM wParam, LPARAM) {
    const int bar = wParam ? SB_VERT : SB_HORZ;
    // Setting the current position again refreshes range and page size, puts the header in place
    // and invalidates the content.
    SetScroll(bar, GetScrollPos(bar, FALSE));
    return 0;
}

LRESULT CVehicleHistoryPage::OnCtlColor(WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
        return Default();
    const HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, RGB(255, 255, 255));
    ::SetBkMode(dc, TRANSPARENT);
    // The brush stays owned by the page and must live as long as the window, since Windows paints
    // the background with it.
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background));
}

void CVehicleHistoryPage::OnHeaderEndTrack(NMHDR*, LRESULT* result) {
    // With full drag the items already have the widths the drag left.
    RecalcLayout();
    ::InvalidateRect(m_hWnd, &m_clientRect, FALSE);
    // Paints the invalidated area at once instead of waiting for the message queue to run empty.
    UpdateWindow();
    SetScroll(SB_HORZ, GetScrollPos(SB_HORZ, FALSE));
    if (result)
        *result = 0;
}

/*
 * Tracks the menu bar item under the cursor through hit tests: a 100 ms timer sends the frame
 * WM_NCHITTEST with the cursor position, and the handler draws a one pixel frame around the item
 * found there. m_hotRect holds the framed rectangle in window coordinates and is empty when
 * nothing is framed, while m_inMenuLoop suspends tracking during a menu. The constructors register
 * the handlers that let m_menu draw, measure and answer mnemonics before or after the framework
 * does.
 */
#include "SpawnMDIFrameWnd.h"

namespace {
constexpr UINT_PTR kHotTrackTimer = 1;
constexpr UINT kHotTrackInterval = 100;
constexpr int kSetTimerAttempts = 9999;

// The owner-draw messages reach the window's menu object first; what it
// does not draw goes on to the framework.
template <class AddFn> void RouteOwnerDraw(COwnerDrawMenu& menu, AddFn add) {
    // The handlers keep a reference to menu, so it must live as long as the window object they are
    // added to; here it is a member of that object.
    add(WM_DRAWITEM, [&menu](WPARAM, LPARAM l, LRESULT& r) {
        if (!menu.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(l)))
            return FALSE;
        r = TRUE;
        return TRUE;
    });
    add(WM_MEASUREITEM, [&menu](WPARAM, LPARAM l, LRESULT& r) {
        if (!menu.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(l)))
            return FALSE;
        r = TRUE;
        return TRUE;
    });
}

} // namespace

CSpawnMDIFrameWnd::CSpawnMDIFrameWnd() {
    RouteOwnerDraw(m_menu, [this](UINT msg, MessageFn fn) { AddMessage(msg, std::move(fn)); });
    AddMessage(WM_INITMENU, [this](WPARAM w, LPARAM, LRESULT& r) {
        OnInitMenu(reinterpret_cast<HMENU>(w));
        r = 0;
        return TRUE;
    });
    MapMessage(WM_MENUCHAR, &CSpawnMDIFrameWnd::OnMenuChar);
    MapMessage(WM_NCHITTEST, &CSpawnMDIFrameWnd::OnNcHitTest);
    AddMessage(WM_ENTERMENULOOP, [this](WPARAM, LPARAM, LRESULT& r) {
        // Erased now because the timer sends no hit tests while m_inMenuLoop is set, and the frame
        // could stay beside the open menu.
        EraseHotTrack();
        m_inMenuLoop = TRUE;
        r = Default();
        return TRUE;
    });
    AddMessage(WM_EXITMENULOOP, [this](WPARAM, LPARAM, LRESULT& r) {
        m_inMenuLoop = FALSE;
        r = Default();
        return TRUE;
    });
}

CSpawnMDIFrameWnd::~CSpawnMDIFrameWnd() = default;

int CSpawnMDIFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Stops at the first timer granted. If none is, m_timerId stays 0 and the window is still
    // created, with tracking left to the ordinary mouse hit tests.
    for (int attempt = 0; attempt < kSetTimerAttempts && !m_timerId; ++attempt)
        m_timerId = SetTimer(kHotTrackTimer, kHotTrackInterval);
    return 0;
}

void CSpawnMDIFrameWnd::OnDestroy() {
    if (m_timerId)
        KillTimer(m_timerId);
    m_timerId = 0;
    CMDIFrameWnd::OnDestroy();
}

void CSpawnMDIFrameWnd::OnInitMenu(HMENU) {
    Default();
}

void CSpawnMDIFrameWnd::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu)
        m_menu.ConvertMenu(popup);
}

LRESULT CSpawnMDIFrameWnd::OnMenuChar(WPARAM wParam, LPARAM lParam) {
    // The framework's answer stands for the system menu and when its high word is MNC_EXECUTE;
    // otherwise a mnemonic found by m_menu replaces it.
    LRESULT result = Default();
    UINT flags = HIWORD(wParam);
    if ((flags & MF_SYSMENU) || HIWORD(result) == MNC_EXECUTE)
        return result;
    LRESULT found = 0;
    if (m_menu.FindMnemonic(LOWORD(wParam), flags, reinterpret_cast<HMENU>(lParam), found))
        return found;
    return result;
}

// r is in window coordinates, as GetWindowDC has its origin at the window's corner. Right and
// bottom are exclusive: left 10 and right 50 paint columns 10 to 49.
void CSpawnMDIFrameWnd::DrawHotFrame(const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc)
        return;
    HPEN light = ::CreatePen(PS_SOLID, 1, topLeft);
    HPEN dark = ::CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ old = ::SelectObject(dc, light);
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.left, r.top);
    ::LineTo(dc, r.right - 1, r.top);
    ::SelectObject(dc, dark);
    ::LineTo(dc, r.right - 1, r.bottom - 1);
    ::LineTo(dc, r.left, r.bottom - 1);
    ::SelectObject(dc, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
    ::ReleaseDC(m_hWnd, dc);
}

void CSpawnMDIFrameWnd::EraseHotTrack() {
    if (::IsRectEmpty(&m_hotRect))
        return;
    COLORREF menu = ::GetSysColor(COLOR_MENU);
    // Painting over the old frame in the menu colour hides it, so m_hotRect must not change before
    // this.
    DrawHotFrame(m_hotRect, menu, menu);
    ::SetRectEmpty(&m_hotRect);
}

LRESULT CSpawnMDIFrameWnd::OnNcHitTest(WPARAM, LPARAM lParam) {
    LRESULT hit = Default();
    if (m_inMenuLoop || hit != HTMENU) {
        EraseHotTrack();
        return hit;
    }
    HMENU bar = GetMenu();
    // Screen coordinates are signed: left of the primary monitor a word of 0xFFF6 must become -10,
    // not 65526.
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    int item = bar ? ::MenuItemFromPoint(m_hWnd, bar, pt) : -1;
    RECT r{};
    if (item < 0 || !::GetMenuItemRect(m_hWnd, bar, static_cast<UINT>(item), &r) ||
        !m_menu.IsOwnerDrawnItem(bar, static_cast<UINT>(item), TRUE)) {
        EraseHotTrack();
        return hit;
    }
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    ::OffsetRect(&r, -window.left, -window.top);
    if (!::EqualRect(&r, &m_hotRect)) {
        EraseHotTrack();
        DrawHotFrame(r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        m_hotRect = r;
    }
    return hit;
}

void CSpawnMDIFrameWnd::OnTimer(UINT_PTR id) {
    // The tick catches a cursor that has left the window, when no mouse message brings a hit test
    // to erase the frame.
    if (id == m_timerId && m_timerId && !m_inMenuLoop) {
        POINT pt{};
        ::GetCursorPos(&pt);
        SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    Default();
}

// --- the child frame base

CSpawnMDIChildWnd::CSpawnMDIChildWnd() {
    RouteOwnerDraw(m_menu, [this](UINT msg, MessageFn fn) { AddMessage(msg, std::move(fn)); });
    MapMessage(WM_MENUCHAR, &CSpawnMDIChildWnd::OnMenuChar);
}

CSpawnMDIChildWnd::~CSpawnMDIChildWnd() = default;

int CSpawnMDIChildWnd::OnCreate(LPCREATESTRUCT cs) {
    return CMDIChildWnd::OnCreate(cs) == -1 ? -1 : 0;
}

void CSpawnMDIChildWnd::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
    CMDIChildWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu)
        m_menu.ConvertMenu(popup);
}

LRESULT CSpawnMDIChildWnd::OnMenuChar(WPARAM wParam, LPARAM lParam) {
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    // Keys in the child's own system menu are looked up here; one not found gives 0, whose high
    // word is MNC_IGNORE.
    if (menu == ::GetSystemMenu(m_hWnd, FALSE)) {
        LRESULT found = 0;
        return m_menu.FindMnemonic(LOWORD(wParam), HIWORD(wParam), menu, found) ? found : 0;
    }
    return Default();
}

#include "AnalyzerScreenView.h"

#include "CommCtrlIds.h"

#include "kvcom/ErrorInfo.h"

#include <olectl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace kvanalyzer {
namespace {

constexpr int kSideBezel = 300; // the side bezels' width, the top bezel's height
constexpr int kMinX = 23, kMinY = 20;
constexpr RECT kClockInBitmap = {523, 482, 635, 496};

HBITMAP LoadPicture(UINT id) {
    return static_cast<HBITMAP>(
        ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return SIZE{};
    return SIZE{info.bmWidth, info.bmHeight};
}

HFONT ArialFont(int height) {
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                         OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                         VARIABLE_PITCH | FF_SWISS, L"Arial");
}

void Blit(HDC dc, HBITMAP bitmap, int x, int y, SIZE size) {
    if (!bitmap)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

std::wstring Text(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

} // namespace

// ---- CBitmapPane ----

void CBitmapPane::SetBitmap(HBITMAP bitmap) {
    m_bitmap.reset(bitmap);
    m_size = SizeOf(bitmap);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitmapPane::SetOffset(int offset) {
    m_offset = offset;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitmapPane::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = std::max(0, std::min<int>(m_size.cx - m_offset, client.right));
    const int y = m_size.cy < client.bottom ? (client.bottom - m_size.cy) / 2 : 0;
    if (width < client.right || m_size.cy < client.bottom) {
        kvcom::unique_hbrush brush(::CreateSolidBrush(m_background));
        ::FillRect(dc, &client, brush.get());
    }
    if (m_bitmap && width > 0) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, m_bitmap.get());
        ::BitBlt(dc, 0, y, width, m_size.cy, memory, m_offset, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CBitmapPane::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_PAINT:
        Paint();
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1;
        return TRUE;
    case WM_SIZE:
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return FALSE;
    case WM_RBUTTONUP:
        if (m_target)
            ::SendMessageW(m_target, WM_RBUTTONUP, wParam, lParam);
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CAnalyzerScreenView ----

CAnalyzerScreenView::CAnalyzerScreenView(ScreenViewOwner owner) : m_owner(std::move(owner)) {}

CAnalyzerScreenView::~CAnalyzerScreenView() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CAnalyzerScreenView::Initialize() {
    HDC dc = ::GetDC(m_hWnd);
    m_screen.reset(::CreateCompatibleBitmap(dc, kScreenWidth, kBitmapHeight));
    ::ReleaseDC(m_hWnd, dc);
    m_left.reset(LoadPicture(IDB_BEZEL_LEFT));
    m_right.reset(LoadPicture(IDB_BEZEL_RIGHT));
    m_top.reset(LoadPicture(IDB_BEZEL_TOP));
    m_bottom.reset(LoadPicture(IDB_BEZEL_BOTTOM));
    m_strip.reset(LoadPicture(m_owner.store && m_owner.store->IsColour() ? IDB_STATUS_STRIP_COLOUR
                                                                         : IDB_STATUS_STRIP));
    m_brush.reset(::CreateSolidBrush(kBackground));
    if (!m_screen || !m_left || !m_right || !m_top || !m_bottom || !m_strip || !m_brush)
        return FALSE;
    m_sideSize = SizeOf(m_left.get());
    m_topSize = SizeOf(m_top.get());
    static const Key kKeys[8] = {{124, 1, IDB_KEY1, IDB_KEY1_DOWN, IDB_KEY1_OFF},
                                 {116, 2, IDB_KEY2, IDB_KEY2_DOWN, IDB_KEY2_OFF},
                                 {118, 3, IDB_KEY3, IDB_KEY3_DOWN, IDB_KEY3_OFF},
                                 {119, 5, IDB_KEY4, IDB_KEY4_DOWN, IDB_KEY4_OFF},
                                 {120, 6, IDB_KEY5, IDB_KEY5_DOWN, IDB_KEY5_OFF},
                                 {121, 4, IDB_KEY6, IDB_KEY6_DOWN, IDB_KEY6_OFF},
                                 {122, 7, IDB_KEY7, IDB_KEY7_DOWN, IDB_KEY7_OFF},
                                 {123, 8, IDB_KEY8, IDB_KEY8_DOWN, IDB_KEY8_OFF}};
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (FAILED(m_keys[i].Create(m_hWnd, kKeys[i].id)) ||
            FAILED(m_keys[i].SetBitmaps(kKeys[i].normal, kKeys[i].pressed, kKeys[i].disabled,
                                        kvatl::ModuleInstance())))
            return FALSE;
    }
    m_keyWidth = m_keys[2].BitmapSize().cx;
    m_keyHeight = m_keys[2].BitmapSize().cy;
    m_pairWidth = m_keys[3].BitmapSize().cx;
    const RECT none{};
    if (!m_idle.Create(m_hWnd, none, nullptr, WS_CHILD | WS_CLIPSIBLINGS))
        return FALSE;
    m_idle.SetBitmap(LoadPicture(IDB_IDLE_PICTURE));
    m_idle.SetBackground(kBackground);
    m_idle.SetRightClickTarget(m_owner.control);
    m_initialised = true;
    Layout();
    NotConnectedLook();
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    ::ShowWindow(m_idle.m_hWnd, SW_SHOWNA);
    for (auto& key : m_keys)
        ::ShowWindow(key.m_hWnd, SW_HIDE);
    ::UpdateWindow(m_hWnd);
    return TRUE;
}

void CAnalyzerScreenView::SetConnected(bool connected) {
    if (!connected && m_connected && m_live)
        NotConnectedLook();
    m_connected = connected;
    ::ShowWindow(m_idle.m_hWnd, connected ? SW_HIDE : SW_SHOWNA);
    for (auto& key : m_keys)
        ::ShowWindow(key.m_hWnd, connected ? SW_SHOWNA : SW_HIDE);
    Layout();
}

void CAnalyzerScreenView::EnableKeys(bool enable) {
    for (auto& key : m_keys)
        ::EnableWindow(key.m_hWnd, enable ? TRUE : FALSE);
}

void CAnalyzerScreenView::NotConnectedLook() {
    m_live = false;
    m_font.reset(ArialFont(-28));
    EnableKeys(false);
    HDC dc = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_screen.get());
    const RECT all{0, 0, kScreenWidth, kBitmapHeight};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = ::SelectObject(memory, m_font.get());
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextAlign(memory, TA_BOTTOM | TA_CENTER);
    const std::wstring text = Text(IDS_CLICK_CONNECT);
    ::TextOutW(memory, kScreenWidth / 2, kBitmapHeight / 2, text.c_str(),
               static_cast<int>(text.size()));
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAnalyzerScreenView::ShowLive() {
    if (m_live)
        return;
    m_live = true;
    m_font.reset(ArialFont(-11));
    EnableKeys(true);
    m_strip.reset(LoadPicture(m_owner.store && m_owner.store->IsColour() ? IDB_STATUS_STRIP_COLOUR
                                                                         : IDB_STATUS_STRIP));
    // The live look: a white screen with the status strip under it.
    HDC dc = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_screen.get());
    const RECT all{0, 0, kScreenWidth, kBitmapHeight};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    Blit(memory, m_strip.get(), 0, kScreenHeight, SizeOf(m_strip.get()));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, dc);
    m_firstImage = false;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAnalyzerScreenView::InvalidateRows(int first, int last) {
    RECT band{m_origin.x - m_scrollX, m_origin.y - m_scrollY + first,
              m_origin.x - m_scrollX + kScreenWidth, m_origin.y - m_scrollY + last + 1};
    ::InvalidateRect(m_hWnd, &band, FALSE);
    if (!m_firstImage) {
        m_firstImage = true;
        RECT strip{m_origin.x - m_scrollX, m_origin.y - m_scrollY + kScreenHeight,
                   m_origin.x - m_scrollX + kScreenWidth, m_origin.y - m_scrollY + kBitmapHeight};
        ::InvalidateRect(m_hWnd, &strip, FALSE);
    }
    ::UpdateWindow(m_hWnd);
}

void CAnalyzerScreenView::RefreshClock() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    if (now.wDay == m_shownTime.wDay && now.wMonth == m_shownTime.wMonth &&
        now.wHour == m_shownTime.wHour && now.wMinute == m_shownTime.wMinute &&
        now.wSecond == m_shownTime.wSecond)
        return;
    m_shownTime = now;
    RECT clock = kClockInBitmap;
    ::OffsetRect(&clock, m_origin.x - m_scrollX, m_origin.y - m_scrollY);
    ::InvalidateRect(m_hWnd, &clock, FALSE);
}

void CAnalyzerScreenView::SetToolbarState(long state) {
    m_idle.SetOffset(state == 1 ? 68 : state == 2 ? 150 : 0);
}

void CAnalyzerScreenView::Repaint() {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

void CAnalyzerScreenView::Layout() {
    if (!m_initialised)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The place follows the window's whole client, scroll bars or not.
    if (m_vBar)
        client.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (m_hBar)
        client.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    const int keyBand = m_keyHeight * 5 / 2;
    int x = std::max<int>(kMinX, (client.right - kScreenWidth) / 2);
    if (kScreenWidth + kSideBezel + x < client.right)
        x = kSideBezel;
    int y = std::max<int>(kMinY, (client.bottom - keyBand - kBitmapHeight) / 2);
    if (m_sideSize.cy + y - kSideBezel < client.bottom)
        y = kSideBezel;
    m_origin = POINT{x, y};
    m_content = m_connected ? SIZE{kScreenWidth + 46, kBitmapHeight + keyBand} : SIZE{0, 0};
    UpdateScrollBars();
    PlaceKeys();
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(m_idle.m_hWnd, 0, 0, client.right, client.bottom, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAnalyzerScreenView::UpdateScrollBars() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The client as it is without the bars, then with the other bar counted.
    int width = client.right + (m_vBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    int height = client.bottom + (m_hBar ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    bool v = height < m_content.cy;
    bool h = width - (v ? ::GetSystemMetrics(SM_CXVSCROLL) : 0) < m_content.cx;
    if (h && !v)
        v = height - ::GetSystemMetrics(SM_CYHSCROLL) < m_content.cy;
    if (v != m_vBar || h != m_hBar) {
        m_vBar = v;
        m_hBar = h;
        ::ShowScrollBar(m_hWnd, SB_VERT, v);
        ::ShowScrollBar(m_hWnd, SB_HORZ, h);
    }
    ::GetClientRect(m_hWnd, &client);
    const int oldX = m_scrollX, oldY = m_scrollY;
    m_scrollX =
        h ? std::clamp<int>(m_scrollX, 0, std::max<int>(0, m_content.cx - client.right)) : 0;
    m_scrollY =
        v ? std::clamp<int>(m_scrollY, 0, std::max<int>(0, m_content.cy - client.bottom)) : 0;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS};
    if (v) {
        info.nMax = m_content.cy;
        info.nPage = static_cast<UINT>(client.bottom);
        info.nPos = m_scrollY;
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    if (h) {
        info.nMax = m_content.cx;
        info.nPage = static_cast<UINT>(client.right);
        info.nPos = m_scrollX;
        ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    }
    if (oldX != m_scrollX || oldY != m_scrollY)
        ::ScrollWindowEx(m_hWnd, oldX - m_scrollX, oldY - m_scrollY, nullptr, nullptr, nullptr,
                         nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN);
}

void CAnalyzerScreenView::OnScroll(int bar, WORD code) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(m_hWnd, bar, &info);
    int pos = info.nPos;
    const int last = info.nMax - static_cast<int>(info.nPage) + 1;
    switch (code) {
    case SB_LINEUP:
        pos -= kLineStep;
        break;
    case SB_LINEDOWN:
        pos += kLineStep;
        break;
    case SB_PAGEUP:
        pos -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<int>(info.nPage);
        break;
    case SB_TOP:
        pos = info.nMin;
        break;
    case SB_BOTTOM:
        pos = info.nMax;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = info.nTrackPos;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, 0, std::max(0, last));
    int& current = bar == SB_VERT ? m_scrollY : m_scrollX;
    const int delta = current - pos;
    if (delta == 0)
        return;
    current = pos;
    info.fMask = SIF_POS;
    info.nPos = pos;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    ::ScrollWindowEx(m_hWnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr,
                     nullptr, nullptr, nullptr, SW_INVALIDATE | SW_SCROLLCHILDREN);
    ::UpdateWindow(m_hWnd);
}

void CAnalyzerScreenView::PlaceKeys() {
    const int x = m_origin.x - m_scrollX;
    const int y0 = m_origin.y - m_scrollY + kBitmapHeight + m_keyHeight;
    const int w = m_keyWidth, h = m_keyHeight;
    const int x4 = x + 3 * w + w / 2 + 130;
    const int x6 = x4 + w / 2 + m_pairWidth;
    const int x7 = x6 + w + 50;
    const POINT at[8] = {{x + 30, y0},
                         {x + w + 80, y0},
                         {x + 2 * w + 130, y0},
                         {x4, y0 - h / 2},
                         {x4, y0 + h / 6 + h - h / 2},
                         {x6, y0},
                         {x7, y0},
                         {x7 + w + 50, y0}};
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_keys[i].SetPosition(at[i].x, at[i].y);
}

void CAnalyzerScreenView::CopyStorePicture(HDC screenDc) {
    if (!m_owner.store)
        return;
    MutexLock lock(m_owner.store->Mutex());
    const std::uint8_t* file = nullptr;
    if (!m_owner.store->GetImage(&file) || !file)
        return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file + sizeof(BITMAPFILEHEADER));
    const auto* header = reinterpret_cast<const BITMAPFILEHEADER*>(file);
    ::SetDIBitsToDevice(screenDc, 0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, kScreenHeight,
                        file + header->bfOffBits, info, DIB_RGB_COLORS);
}

void CAnalyzerScreenView::DrawClock(HDC screenDc) {
    ::FillRect(screenDc, &kClockInBitmap, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    std::snprintf(text, sizeof text, "%d %s %d %02d:%02d:%02d", now.wDay,
                  kMonths[(now.wMonth + 11) % 12], now.wYear, now.wHour, now.wMinute, now.wSecond);
    HGDIOBJ old = ::SelectObject(screenDc, m_font.get());
    ::SetBkMode(screenDc, TRANSPARENT);
    ::SetTextAlign(screenDc, TA_TOP | TA_LEFT);
    ::TextOutA(screenDc, kClockInBitmap.left, kClockInBitmap.top, text,
               static_cast<int>(std::char_traits<char>::length(text)));
    ::SelectObject(screenDc, old);
}

void CAnalyzerScreenView::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const int x = m_origin.x - m_scrollX, y = m_origin.y - m_scrollY;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &ps.rcPaint, m_brush.get());
    Blit(dc, m_left.get(), x - kSideBezel, y - kSideBezel, m_sideSize);
    Blit(dc, m_right.get(), x + kScreenWidth, y - kSideBezel, m_sideSize);
    Blit(dc, m_top.get(), x, y - kSideBezel, m_topSize);
    Blit(dc, m_bottom.get(), x, y + kBitmapHeight, m_topSize);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_screen.get());
    if (m_connected && m_live) {
        CopyStorePicture(memory);
        RECT clock = kClockInBitmap, met{};
        ::OffsetRect(&clock, x, y);
        if (::IntersectRect(&met, &clock, &ps.rcPaint))
            DrawClock(memory);
    }
    ::BitBlt(dc, x, y, kScreenWidth, kBitmapHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CAnalyzerScreenView::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    try {
        switch (msg) {
        case WM_SIZE:
            Layout();
            return FALSE;
        case WM_PAINT:
            if (!m_connected)
                return FALSE; // the idle pane covers the view
            Paint();
            lResult = 0;
            return TRUE;
        case WM_ERASEBKGND:
            lResult = 1;
            return TRUE;
        case WM_LBUTTONDOWN: {
            if (wParam != MK_LBUTTON)
                return FALSE; // another button, Shift or Ctrl held: no tap
            const int sx = GET_X_LPARAM(lParam) + m_scrollX - m_origin.x;
            const int sy = GET_Y_LPARAM(lParam) + m_scrollY - m_origin.y;
            if (sx >= 0 && sx < kScreenWidth && sy >= 0 && sy < kScreenHeight && m_owner.tap)
                m_owner.tap(sx, kScreenHeight - 1 - sy);
            lResult = 0;
            return TRUE;
        }
        case WM_COMMAND: {
            static const std::pair<UINT, int> kNumbers[] = {{124, 1}, {116, 2}, {118, 3}, {119, 5},
                                                            {120, 6}, {121, 4}, {122, 7}, {123, 8}};
            for (const auto& [id, number] : kNumbers)
                if (LOWORD(wParam) == id && m_owner.key) {
                    m_owner.key(number);
                    lResult = 0;
                    return TRUE;
                }
            return FALSE;
        }
        case WM_DRAWITEM: {
            // Each key draws itself.
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item && item->hwndItem)
                lResult = ::SendMessageW(item->hwndItem, OCM__BASE + WM_DRAWITEM, wParam, lParam);
            return TRUE;
        }
        case WM_RBUTTONUP:
            if (m_owner.control)
                ::SendMessageW(m_owner.control, WM_RBUTTONUP, wParam, lParam);
            lResult = 0;
            return TRUE;
        case WM_VSCROLL:
            OnScroll(SB_VERT, LOWORD(wParam));
            lResult = 0;
            return TRUE;
        case WM_HSCROLL:
            OnScroll(SB_HORZ, LOWORD(wParam));
            lResult = 0;
            return TRUE;
        default:
            return FALSE;
        }
    } catch (...) {
        lResult = 0;
        return TRUE;
    }
}

} // namespace kvanalyzer

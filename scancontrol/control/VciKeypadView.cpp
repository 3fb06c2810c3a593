#include "VciKeypadView.h"

#include "scancontrol/ScanMessages.h"

#include "kvatlwin/Module.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace scan {
namespace {

constexpr wchar_t kClass[] = L"KvScanKeypadView";
constexpr int kScreen = CVciScreenStore::kWidth;
constexpr UINT kReflected = 0x2000;
constexpr COLORREF kLampFrame = RGB(192, 192, 192);

bool registerClass(WNDPROC proc) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.hInstance = kvatl::ModuleInstance();
        wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = kClass;
        ok = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

kvatl::unique_hbitmap loadBitmap(int id) {
    return kvatl::unique_hbitmap(static_cast<HBITMAP>(
        ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
}

RECT toRect(const LayoutRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

bool meets(const RECT& a, const RECT& b, RECT* both = nullptr) {
    RECT scratch;
    return ::IntersectRect(both ? both : &scratch, &a, &b) != FALSE;
}

// "%d %b %Y %H:%M:%S" of a local time.
std::string clockText(const SYSTEMTIME& time) {
    std::tm t{};
    t.tm_year = time.wYear - 1900;
    t.tm_mon = time.wMonth - 1;
    t.tm_mday = time.wDay;
    t.tm_hour = time.wHour;
    t.tm_min = time.wMinute;
    t.tm_sec = time.wSecond;
    char text[64] = {};
    std::strftime(text, sizeof text, "%d %b %Y %H:%M:%S", &t);
    return text;
}

// Is a window's message one the view hands back to the child that sent it?
bool reflected(UINT msg, WPARAM w, LPARAM l, HWND& child) {
    switch (msg) {
    case WM_COMMAND:
        child = reinterpret_cast<HWND>(l);
        return child != nullptr;
    case WM_NOTIFY:
        child = l ? reinterpret_cast<const NMHDR*>(l)->hwndFrom : nullptr;
        return child != nullptr;
    case WM_DRAWITEM:
        child = l ? reinterpret_cast<const DRAWITEMSTRUCT*>(l)->hwndItem : nullptr;
        return child != nullptr;
    case WM_DELETEITEM:
        child = l ? reinterpret_cast<const DELETEITEMSTRUCT*>(l)->hwndItem : nullptr;
        return child != nullptr;
    case WM_COMPAREITEM:
        child = l ? reinterpret_cast<const COMPAREITEMSTRUCT*>(l)->hwndItem : nullptr;
        return child != nullptr;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        child = reinterpret_cast<HWND>(l);
        return child != nullptr;
    case WM_PARENTNOTIFY:
        if (LOWORD(w) == WM_CREATE || LOWORD(w) == WM_DESTROY) {
            child = reinterpret_cast<HWND>(l);
            return child != nullptr;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

CVciKeypadView::CVciKeypadView(KeypadOwner& owner, std::shared_ptr<ScanShared> shared)
    : m_owner(owner), m_shared(std::move(shared)) {
    m_white.reset(::CreateSolidBrush(RGB(255, 255, 255)));
    m_panel.reset(::CreateSolidBrush(RGB(21, 59, 99)));
    m_black.reset(::CreateSolidBrush(RGB(0, 0, 0)));
    m_green.reset(::CreateSolidBrush(RGB(0, 255, 0)));
    m_red.reset(::CreateSolidBrush(RGB(255, 0, 0)));
    m_strip = loadBitmap(206);
    m_idle = loadBitmap(304);
    for (int w = 0; w < kKeyWindowCount; ++w) {
        if (KeyWindows()[w].region)
            m_keys[w] = std::make_unique<CVciRegionKeyButton>();
        else
            m_keys[w] = std::make_unique<CVciKeyButton>();
        const int key = KeyWindows()[w].key;
        m_keys[w]->SetLatching(key == kStarKey || key == kHashKey);
    }
}

CVciKeypadView::~CVciKeypadView() {
    Destroy();
}

bool CVciKeypadView::Create(HWND parent, const RECT& r, int id) {
    if (!registerClass(&CVciKeypadView::windowProc))
        return false;
    ::CreateWindowExW(
        0, kClass, L"",
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, r.left,
        r.top, r.right - r.left, r.bottom - r.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kvatl::ModuleInstance(), this);
    return m_hWnd != nullptr;
}

bool CVciKeypadView::Initialize() {
    if (!m_hWnd)
        return false;
    if (HDC dc = ::GetDC(m_hWnd)) {
        m_palette.reset(::CreateHalftonePalette(dc));
        ::ReleaseDC(m_hWnd, dc);
    }
    CreateKeys();
    SetIdle();
    ::UpdateWindow(m_hWnd);
    return true;
}

void CVciKeypadView::Destroy() {
    for (auto& key : m_keys)
        if (key)
            key->Destroy();
    m_keysCreated = false;
    if (m_hWnd) {
        HWND h = m_hWnd;
        if (m_windowDc)
            ::ReleaseDC(h, m_windowDc);
        m_windowDc = nullptr;
        m_hWnd = nullptr;
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        ::DestroyWindow(h);
    }
}

LRESULT CALLBACK CVciKeypadView::windowProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        auto* self =
            static_cast<CVciKeypadView*>(reinterpret_cast<const CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = h;
    }
    auto* self = reinterpret_cast<CVciKeypadView*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && self->m_hWnd == h) {
        try {
            return self->onMessage(m, w, l);
        } catch (...) {
            return 0;
        }
    }
    return ::DefWindowProcW(h, m, w, l);
}

LRESULT CVciKeypadView::onMessage(UINT msg, WPARAM w, LPARAM l) {
    HWND child = nullptr;
    if (reflected(msg, w, l, child) && ::IsChild(m_hWnd, child))
        return ::SendMessageW(child, msg + kReflected, w, l);
    switch (msg) {
    case WM_CREATE:
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, w);
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, w);
        return 0;
    case kMsgScreenCell:
        OnScreenCell(w);
        return 0;
    case WM_RBUTTONUP: {
        POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        ::ClientToScreen(m_hWnd, &at);
        m_owner.ViewContextMenu(at);
        return 0;
    }
    default:
        return ::DefWindowProcW(m_hWnd, msg, w, l);
    }
}

// ---- States ---------------------------------------------------------------------

void CVciKeypadView::SetLive() {
    if (m_live)
        return;
    m_live = true;
    SetClockFont();
    for (auto& key : m_keys)
        key->Enable(true);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::SetIdle() {
    m_live = false;
    SetClockFont();
    for (auto& key : m_keys)
        key->Enable(false);
    ShowLiveLayout(false);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::SetConnected(bool connected) {
    if (!connected && m_live)
        SetIdle();
    m_connected = connected;
}

void CVciKeypadView::ShowLiveLayout(bool show) {
    if (show != m_shown || m_firstLayout) {
        m_firstLayout = false;
        // A new layout starts with no key held; nothing is sent for them.
        m_starLatched = m_hashLatched = false;
        m_shift = m_ctrl = false;
        m_pageUpChord = m_pageDownChord = false;
        m_down.fill(false);
        m_lampOn.fill(false);
        m_shown = show;
        Layout(show);
        PlaceKeys();
        if (m_keysCreated) {
            for (int w = 0; w < kKeyWindowCount; ++w) {
                if (!KeyWindows()[w].normalBitmap)
                    continue;
                ::ShowWindow(m_keys[w]->Window(), show ? SW_SHOW : SW_HIDE);
                ::InvalidateRect(m_keys[w]->Window(), nullptr, TRUE);
            }
            if (show && m_hWnd)
                ::SetFocus(m_hWnd);
        }
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::OnKeypadOptionChanged() {
    LoadKeypadFace();
    LoadKeyBitmaps();
    PlaceKeys();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::InvalidateIfShown() {
    if (m_shown && m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::SetLamps(unsigned char lamps) {
    for (int k = 1; k <= 8; ++k)
        m_lampOn[k - 1] = (lamps >> (8 - k) & 1) != 0;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CVciKeypadView::RefreshClock() {
    if (!m_shown || !m_hWnd)
        return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // The day of the month and month stand in for the day of the year.
    if (now.wDay == m_clockTime.wDay && now.wMonth == m_clockTime.wMonth &&
        now.wHour == m_clockTime.wHour && now.wMinute == m_clockTime.wMinute &&
        now.wSecond == m_clockTime.wSecond)
        return;
    m_clockTime = now;
    RECT box = toRect(m_layout.clock);
    ::OffsetRect(&box, 6 - m_hPosition, 6 - m_vPosition);
    ::InvalidateRect(m_hWnd, &box, FALSE);
}

void CVciKeypadView::SetClockFont() {
    int height = 11;
    if (!m_live) {
        const int panel = m_layout.screenWidth + 12;
        height = panel >= 675 ? 30 : panel > 490 ? 24 : panel > 435 ? 22 : panel < 400 ? 16 : 20;
    }
    m_clockFont.reset(::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                    OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                                    VARIABLE_PITCH | FF_SWISS, L"Arial"));
}

// ---- Keys -----------------------------------------------------------------------

bool CVciKeypadView::CreateKeys() {
    if (m_keysCreated || !m_hWnd)
        return m_keysCreated;
    for (int w = 0; w < kKeyWindowCount; ++w)
        if (!m_keys[w]->Create(this, m_hWnd, KeyWindows()[w].id, KeyWindows()[w].key,
                               m_owner.KeyCursor()))
            return false;
    m_keysCreated = true;
    LoadKeyBitmaps();
    LoadKeypadFace();
    return true;
}

void CVciKeypadView::LoadKeypadFace() {
    m_face = loadBitmap(KeypadFaceBitmap(m_owner.KeypadOption()));
}

void CVciKeypadView::LoadKeyBitmaps() {
    const int option = m_owner.KeypadOption();
    for (int w = 0; w < kKeyWindowCount; ++w) {
        if (!KeyWindows()[w].normalBitmap)
            continue;
        const KeyBitmaps b = KeyBitmapsFor(KeyWindows()[w].normalBitmap, option);
        m_keys[w]->SetBitmaps(b.normal, b.pressed, b.hover);
    }
}

void CVciKeypadView::PlaceKeys() {
    if (!m_keysCreated)
        return;
    const int option = m_owner.KeypadOption();
    // Another option keeps the keys where they were.
    if (option < 0 || option > 2)
        return;
    const int x = m_layout.faceX - m_hPosition;
    const int y = m_layout.faceY - m_vPosition;
    for (int w = 0; w < kKeyWindowCount; ++w) {
        const KeyWindowSpec& spec = KeyWindows()[w];
        if (!spec.normalBitmap)
            continue;
        m_keys[w]->SetPosition(x + spec.offset[option].x, y + spec.offset[option].y);
        if (spec.region)
            static_cast<CVciRegionKeyButton&>(*m_keys[w]).SetRegion(KeyRegion(w, option));
    }
}

// ---- Layout and scrolling -------------------------------------------------------

void CVciKeypadView::Layout(bool show) {
    if (!m_hWnd)
        return;
    if (!show) {
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
            ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        }
        m_hPosition = m_vPosition = 0;
        return;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    const KeypadLayout k = ComputeKeypadLayout(
        client.right, client.bottom, (style & WS_VSCROLL) != 0, (style & WS_HSCROLL) != 0,
        ::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL));
    if (!k.valid)
        return;
    m_layout = k;
    m_hPosition = KeepScrollPosition(m_hPosition, k.horizontal, k.canvasWidth, k.pageWidth);
    m_vPosition = KeepScrollPosition(m_vPosition, k.vertical, k.canvasHeight, k.pageHeight);
    SetBar(SB_HORZ, m_hPosition);
    SetBar(SB_VERT, m_vPosition);
    if (!m_windowDc) {
        m_windowDc = ::GetDC(m_hWnd);
        if (m_windowDc && m_palette) {
            ::SelectPalette(m_windowDc, m_palette.get(), FALSE);
            ::RealizePalette(m_windowDc);
        }
    }
    if (m_windowDc)
        m_backBuffer.reset(::CreateCompatibleBitmap(m_windowDc, std::max(1, k.screenWidth + 12),
                                                    std::max(1, k.screenHeight + 12)));
    SetClockFont();
}

void CVciKeypadView::SetBar(int bar, int position) {
    const bool horizontal = bar == SB_HORZ;
    const int total = horizontal ? m_layout.canvasWidth : m_layout.canvasHeight;
    const int page = horizontal ? m_layout.pageWidth : m_layout.pageHeight;
    SCROLLINFO info{sizeof info, SIF_ALL, 0, page < total ? total : 0, static_cast<UINT>(page),
                    position,    0};
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    info.fMask = SIF_POS;
    ::GetScrollInfo(m_hWnd, bar, &info);
    (horizontal ? m_hPosition : m_vPosition) = info.nPos;
}

void CVciKeypadView::OnSize() {
    if (!m_keysCreated)
        CreateKeys();
    if (m_inLayout)
        return;
    m_inLayout = true;
    Layout(m_shown);
    PlaceKeys();
    m_inLayout = false;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVciKeypadView::OnScroll(int bar, WPARAM request) {
    const bool horizontal = bar == SB_HORZ;
    const int page = horizontal ? m_layout.pageWidth : m_layout.pageHeight;
    const int total = horizontal ? m_layout.canvasWidth : m_layout.canvasHeight;
    const int old = horizontal ? m_hPosition : m_vPosition;
    const int line = page / 8;
    int position = old;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position = old - std::min(old, line);
        break;
    case SB_LINEDOWN:
        position = old + std::min(total - page - old, line);
        break;
    case SB_PAGEUP:
        position = std::max(0, old - page);
        break;
    case SB_PAGEDOWN:
        position = std::min(total, old + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = static_cast<short>(HIWORD(request));
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = total;
        break;
    default:
        return;
    }
    ScrollTo(bar, position, old);
}

void CVciKeypadView::ScrollTo(int bar, int position, int old) {
    if (position == old || m_layout.pageWidth <= 0 || m_layout.pageHeight <= 0)
        return;
    SetBar(bar, position);
    const int now = bar == SB_HORZ ? m_hPosition : m_vPosition;
    RECT page{0, 0, m_layout.pageWidth, m_layout.pageHeight};
    if (bar == SB_HORZ)
        ::ScrollWindowEx(m_hWnd, old - now, 0, &page, &page, nullptr, nullptr,
                         SW_ERASE | SW_INVALIDATE);
    else
        ::ScrollWindowEx(m_hWnd, 0, old - now, &page, &page, nullptr, nullptr,
                         SW_ERASE | SW_INVALIDATE);
    PlaceKeys();
    for (auto& key : m_keys)
        if (key->Window())
            ::InvalidateRect(key->Window(), nullptr, TRUE);
}

// ---- Painting -------------------------------------------------------------------

void CVciKeypadView::OnPaint() {
    std::lock_guard<CVciScreenStore> guard(m_shared->screen);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!m_shown) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        PaintIdle(dc, client);
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    RECT update;
    if (!::GetUpdateRect(m_hWnd, &update, FALSE))
        return;
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    kvatl::unique_hbitmap buffer(
        ::CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom)));
    kvcom::unique_hdc draw(::CreateCompatibleDC(dc));
    kvcom::unique_hdc source(::CreateCompatibleDC(dc));
    if (buffer && draw && source) {
        HGDIOBJ oldBitmap = ::SelectObject(draw.get(), buffer.get());
        HPALETTE oldPalette = nullptr;
        if (m_palette) {
            oldPalette = ::SelectPalette(draw.get(), m_palette.get(), TRUE);
            ::RealizePalette(draw.get());
        }
        // Panels are drawn in canvas coordinates.
        ::SetViewportOrgEx(draw.get(), -m_hPosition, -m_vPosition, nullptr);
        RECT canvasUpdate = update;
        ::OffsetRect(&canvasUpdate, m_hPosition, m_vPosition);
        PaintScreenPanel(draw.get(), canvasUpdate);
        PaintKeypadPanel(draw.get(), source.get(), canvasUpdate);
        ::SetViewportOrgEx(draw.get(), 0, 0, nullptr);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, draw.get(), 0, 0, SRCCOPY);
        if (oldPalette)
            ::SelectPalette(draw.get(), oldPalette, TRUE);
        ::SelectObject(draw.get(), oldBitmap);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CVciKeypadView::PaintIdle(HDC dc, const RECT& client) {
    kvatl::unique_hbrush background(::CreateSolidBrush(kIdleBackground));
    ::FillRect(dc, &client, background.get());
    if (!m_idle)
        return;
    static constexpr int kSkip[] = {0, 68, 150};
    const int state = m_owner.ToolbarState();
    const int skip = kSkip[state >= 0 && state <= 2 ? state : 2];
    const int width = std::min(static_cast<int>(client.right), 1600 - skip);
    constexpr int kHeight = 656;
    const int top = client.bottom > kHeight ? (client.bottom - kHeight) / 2 : 0;
    const int height = std::min(kHeight, static_cast<int>(client.bottom));
    kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory.get(), m_idle.get());
    ::BitBlt(dc, 0, top, width, height, memory.get(), skip, 0, SRCCOPY);
    ::SelectObject(memory.get(), old);
}

void CVciKeypadView::PaintScreenPanel(HDC dc, const RECT& update) {
    const RECT panel = toRect(m_layout.screenPanel);
    RECT part;
    if (!meets(panel, update, &part))
        return;
    ::FillRect(dc, &part, m_white.get());
    const int LW = m_layout.screenWidth;
    const int LH = m_layout.screenHeight;
    const RECT lcd{6, 6, LW + 6, LH + 6};
    RECT shown;
    if (meets(lcd, update, &shown) && m_backBuffer) {
        kvcom::unique_hdc back(::CreateCompatibleDC(dc));
        if (back) {
            HGDIOBJ old = ::SelectObject(back.get(), m_backBuffer.get());
            if (m_live && m_connected) {
                SYSTEMTIME now;
                ::GetLocalTime(&now);
                RenderScreen(back.get(), m_layout.screenX, m_layout.screenY, m_layout.screenSize,
                             m_layout.strip.left + 6, m_layout.strip.top + 6,
                             RECT{m_layout.clock.left + 6, m_layout.clock.top + 6,
                                  m_layout.clock.right + 6, m_layout.clock.bottom + 6},
                             now);
            }
            ::BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
                     back.get(), shown.left, shown.top, SRCCOPY);
            ::SelectObject(back.get(), old);
        }
    }
    PaintLamps(dc, update);
    kvatl::unique_hpen gray(::CreatePen(PS_SOLID, 1, RGB(131, 131, 131)));
    kvatl::unique_hpen black(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    HGDIOBJ old = ::SelectObject(dc, black.get());
    ::MoveToEx(dc, LW + 11, update.top, nullptr);
    ::LineTo(dc, LW + 11, update.bottom);
    ::SelectObject(dc, gray.get());
    ::MoveToEx(dc, LW + 10, update.top, nullptr);
    ::LineTo(dc, LW + 10, update.bottom);
    ::SelectObject(dc, old);
}

void CVciKeypadView::RenderScreen(HDC target, int screenX, int screenY, int size, int stripX,
                                  int stripY, const RECT& clock, const SYSTEMTIME& time) {
    CVciScreenStore& store = m_shared->screen;
    if (!store.screenStarted())
        return;
    BITMAP info{};
    if (HGDIOBJ bitmap = ::GetCurrentObject(target, OBJ_BITMAP))
        ::GetObjectW(bitmap, sizeof info, &info);
    RECT all{0, 0, info.bmWidth, info.bmHeight};
    ::FillRect(target, &all, m_white.get());
    const auto image = store.bytes();
    const auto* header =
        reinterpret_cast<const BITMAPINFO*>(image.data() + sizeof(BITMAPFILEHEADER));
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchDIBits(target, screenX, screenY, size, size, 0, 0, kScreen, kScreen,
                    image.data() + CVciScreenStore::kPixelOffset, header, DIB_RGB_COLORS, SRCCOPY);
    if (m_strip) {
        kvcom::unique_hdc memory(::CreateCompatibleDC(target));
        if (memory) {
            HGDIOBJ old = ::SelectObject(memory.get(), m_strip.get());
            ::BitBlt(target, stripX, stripY, KeypadLayout::kStripWidth, KeypadLayout::kStripHeight,
                     memory.get(), 0, 0, SRCCOPY);
            ::SelectObject(memory.get(), old);
        }
    }
    const std::string text = clockText(time);
    HGDIOBJ oldFont = m_clockFont ? ::SelectObject(target, m_clockFont.get()) : nullptr;
    ::SetBkMode(target, TRANSPARENT);
    ::SetTextColor(target, RGB(0, 0, 0));
    RECT box = clock;
    ::DrawTextA(target, text.c_str(), -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    if (oldFont)
        ::SelectObject(target, oldFont);
}

void CVciKeypadView::PaintKeypadPanel(HDC dc, HDC source, const RECT& update) {
    const RECT panel = toRect(m_layout.keypadPanel);
    if (!meets(panel, update))
        return;
    ::FillRect(dc, &panel, m_panel.get());
    if (!m_face)
        return;
    HGDIOBJ old = ::SelectObject(source, m_face.get());
    ::BitBlt(dc, m_layout.faceX, m_layout.faceY, KeypadLayout::kFaceWidth,
             KeypadLayout::kFaceHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
}

void CVciKeypadView::PaintLamps(HDC dc, const RECT& update) {
    const RECT row = toRect(m_layout.lamps);
    RECT part;
    if (!meets(row, update, &part))
        return;
    ::FillRect(dc, &part, m_white.get());
    const int LW = m_layout.screenWidth;
    const int gap = LW > 370 ? 20 : 10;
    const int pairGap = (LW > 370 ? (LW - 260) / 3 : (LW - 210) / 3) + 20;
    kvatl::unique_hpen frame(::CreatePen(PS_SOLID, 2, kLampFrame));
    HGDIOBJ oldPen = ::SelectObject(dc, frame.get());
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    int x = row.right - 20 - gap / 2;
    const int y = row.top + 1;
    for (int k = 1; k <= 8; ++k) {
        const bool green = k % 2 == 1;
        ::Rectangle(dc, x, y, x + 18, y + 26);
        if (m_lampOn[k - 1]) {
            RECT inside{x + 1, y + 1, x + 17, y + 25};
            ::FillRect(dc, &inside, green ? m_green.get() : m_red.get());
        }
        x -= green ? 20 + gap : pairGap;
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

// A changed run of eight pixels goes straight to the window; the next paint
// renders the whole screen from the store.
void CVciKeypadView::OnScreenCell(WPARAM packed) {
    std::lock_guard<CVciScreenStore> guard(m_shared->screen);
    CVciScreenStore& store = m_shared->screen;
    if (!m_shown || !m_hWnd || !store.screenStarted())
        return;
    const int row = static_cast<int>(packed >> 16 & 0xFFFF);
    const int column = static_cast<int>(packed >> 8 & 0xFF);
    if (row >= kScreen || column >= CVciScreenStore::kColumns)
        return;
    const int zoom = m_layout.screenSize / kScreen;
    if (zoom <= 0)
        return;
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    const auto image = store.bytes();
    const auto* header =
        reinterpret_cast<const BITMAPINFO*>(image.data() + sizeof(BITMAPFILEHEADER));
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, m_layout.screenX + column * 8 * zoom - m_hPosition,
                    m_layout.screenY + row * zoom - m_vPosition, 8 * zoom, zoom, column * 8,
                    kScreen - 1 - row, 8, 1, image.data() + CVciScreenStore::kPixelOffset, header,
                    DIB_RGB_COLORS, SRCCOPY);
    ::ReleaseDC(m_hWnd, dc);
}

// ---- Capture --------------------------------------------------------------------

HBITMAP CVciKeypadView::CaptureScreen() {
    if (!m_capture)
        m_capture.reset(::CreateBitmap(kCaptureWidth, kCaptureHeight, 1, 1, nullptr));
    if (!m_capture)
        return nullptr;
    kvcom::unique_hdc dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return nullptr;
    HGDIOBJ old = ::SelectObject(dc.get(), m_capture.get());
    {
        std::lock_guard<CVciScreenStore> guard(m_shared->screen);
        RenderScreen(dc.get(), 0, 0, 2 * kScreen, 2, 337, RECT{206, 337, 318, 357},
                     m_owner.RecordTime());
    }
    ::SelectObject(dc.get(), old);
    return m_capture.get();
}

} // namespace scan

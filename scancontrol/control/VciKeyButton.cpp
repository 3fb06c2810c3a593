#include "VciKeyButton.h"

#include "VciKeypadView.h"

#include "kvatlwin/Module.h"

#include <mutex>

namespace scan {
namespace {

constexpr wchar_t kClass[] = L"RoundButton";
// The reflected form of a notification the view hands back to its child.
constexpr UINT kReflected = 0x2000;

WNDPROC g_buttonProc = nullptr;

bool registerClass(WNDPROC proc) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        if (!::GetClassInfoExW(nullptr, L"Button", &wc))
            return;
        g_buttonProc = wc.lpfnWndProc;
        wc.lpfnWndProc = proc;
        wc.hInstance = kvatl::ModuleInstance();
        wc.lpszClassName = kClass;
        ok = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

} // namespace

CVciKeyButton::~CVciKeyButton() {
    Destroy();
}

bool CVciKeyButton::Create(CVciKeypadView* view, HWND parent, int id, int key, HCURSOR cursor) {
    if (!registerClass(&CVciKeyButton::windowProc))
        return false;
    m_view = view;
    m_id = id;
    m_key = key;
    ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kvatl::ModuleInstance(),
                      this);
    if (!m_hWnd)
        return false;
    if (cursor)
        ::SetClassLongPtrW(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    Enable(false);
    ::ShowWindow(m_hWnd, SW_HIDE);
    return true;
}

void CVciKeyButton::Destroy() {
    if (m_hWnd) {
        HWND h = m_hWnd;
        m_hWnd = nullptr;
        ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        ::DestroyWindow(h);
    }
}

void CVciKeyButton::Enable(bool enable) {
    m_enabled = enable;
    SetPressed(false);
    if (m_hWnd)
        ::EnableWindow(m_hWnd, enable ? TRUE : FALSE);
}

void CVciKeyButton::SetPressed(bool pressed) {
    m_pressed = pressed;
    if (m_hWnd)
        ::SendMessageW(m_hWnd, BM_SETSTATE, pressed ? TRUE : FALSE, 0);
}

bool CVciKeyButton::SetBitmaps(int normal, int pressed, int hover) {
    auto load = [](int id) {
        return kvatl::unique_hbitmap(static_cast<HBITMAP>(
            ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    };
    m_normal = load(normal);
    m_down = load(pressed);
    m_over = load(hover);
    BITMAP info{};
    if (!m_normal || !::GetObjectW(m_normal.get(), sizeof info, &info))
        return false;
    m_size = {info.bmWidth, info.bmHeight};
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_size.cx, m_size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void CVciKeyButton::SetPosition(int x, int y) {
    m_position = {x, y};
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVciRegionKeyButton::SetRegion(std::span<const POINT> points) {
    if (!Window() || points.empty())
        return;
    HRGN region = ::CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
    if (region && !::SetWindowRgn(Window(), region, TRUE))
        ::DeleteObject(region);
}

LRESULT CALLBACK CVciKeyButton::windowProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        auto* self =
            static_cast<CVciKeyButton*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = h;
    }
    auto* self = reinterpret_cast<CVciKeyButton*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && self->m_hWnd == h) {
        try {
            return self->onMessage(m, w, l);
        } catch (...) {
            return 0;
        }
    }
    return ::CallWindowProcW(g_buttonProc, h, m, w, l);
}

LRESULT CVciKeyButton::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (m_enabled) {
            m_view->PressKey(m_key);
            if (!m_latching)
                SetPressed(true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_enabled) {
            m_view->ReleaseKey(m_key);
            if (!m_latching)
                SetPressed(false);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second click of a double click is a second whole press.
        if (m_enabled && !m_latching) {
            m_view->ReleaseKey(m_key);
            SetPressed(false);
            ::Sleep(50);
            m_view->PressKey(m_key);
            SetPressed(true);
            ::Sleep(50);
            m_view->ReleaseKey(m_key);
            SetPressed(false);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!m_hover) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
            m_hover = ::TrackMouseEvent(&track) != FALSE;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    case WM_MOUSELEAVE:
        m_hover = false;
        if (m_enabled && !m_latching && m_pressed) {
            m_view->ReleaseKey(m_key);
            SetPressed(false);
        } else {
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    case WM_RBUTTONUP: {
        // The control's menu opens over a key as over the rest of the view.
        POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        HWND view = ::GetParent(m_hWnd);
        ::MapWindowPoints(m_hWnd, view, &at, 1);
        return ::SendMessageW(view, msg, w, MAKELPARAM(at.x, at.y));
    }
    case kReflected + WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
        if (item && item->CtlType == ODT_BUTTON && static_cast<int>(item->CtlID) == m_id) {
            draw(*item);
            return TRUE;
        }
        return ::DefWindowProcW(m_hWnd, msg, w, l);
    }
    default:
        if (msg >= kReflected + WM_COMMAND && msg <= kReflected + WM_CTLCOLORSTATIC)
            return ::DefWindowProcW(m_hWnd, msg, w, l);
        return ::CallWindowProcW(g_buttonProc, m_hWnd, msg, w, l);
    }
}

void CVciKeyButton::draw(const DRAWITEMSTRUCT& item) {
    HBITMAP picture = (item.itemState & ODS_SELECTED) ? m_down.get()
                      : m_hover                       ? m_over.get()
                                                      : m_normal.get();
    if (!picture)
        return;
    kvcom::unique_hdc memory(::CreateCompatibleDC(item.hDC));
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory.get(), picture);
    ::BitBlt(item.hDC, 0, 0, m_size.cx, m_size.cy, memory.get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.get(), old);
}

} // namespace scan

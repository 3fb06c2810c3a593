#include "VciKeypadView.h"

#include "scancontrol/ScanMessages.h"

#include "kvatlwin/Module.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace scan {
namespace {

constexpr wchar_t kClass[] = L"KvScanKeypadView";
constexpr int kScreen = CVciScreenStore::kWidth;

bool registerClass(WNDPROC proc) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [proc] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.hInstance = kvatl::ModuleInstance();
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        wc.lpszClassName = kClass;
        ok = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

// The store's bitmap file image as a header and pixels for StretchDIBits.
struct StoreDib {
    const BITMAPINFO* info;
    const void* bits;
};

StoreDib dibOf(std::span<const std::uint8_t> image) {
    return {reinterpret_cast<const BITMAPINFO*>(image.data() + sizeof(BITMAPFILEHEADER)),
            image.data() + CVciScreenStore::kPixelOffset};
}

} // namespace

CVciKeypadView::~CVciKeypadView() {
    Destroy();
}

bool CVciKeypadView::Create(HWND parent, const RECT& r, int id) {
    if (!registerClass(&CVciKeypadView::windowProc))
        return false;
    m_hWnd = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             kvatl::ModuleInstance(), this);
    return m_hWnd != nullptr;
}

void CVciKeypadView::Destroy() {
    if (m_hWnd) {
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
}

LRESULT CALLBACK CVciKeypadView::windowProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        reinterpret_cast<CVciKeypadView*>(cs->lpCreateParams)->m_hWnd = h;
    }
    auto* self = reinterpret_cast<CVciKeypadView*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && self->m_hWnd == h) {
        try {
            return self->onMessage(m, w, l);
        } catch (...) {
            return 0;
        }
    }
    return DefWindowProcW(h, m, w, l);
}

LRESULT CVciKeypadView::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client;
        GetClientRect(m_hWnd, &client);
        paint(dc, client);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case kMsgScreenCell:
        onCell(w);
        return 0;
    case WM_SIZE:
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcW(m_hWnd, msg, w, l);
    }
}

void CVciKeypadView::ShowLiveLayout(bool live) {
    if (live == m_live)
        return;
    m_live = live;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVciKeypadView::InvalidateIfShown() {
    if (m_live && m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

int CVciKeypadView::Zoom() const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    const int fit = std::min(client.right, client.bottom) / kScreen;
    return std::clamp(fit, 1, 4);
}

POINT CVciKeypadView::ScreenOrigin() const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    const int size = kScreen * Zoom();
    return {std::max(0L, (client.right - size) / 2), std::max(0L, (client.bottom - size) / 2)};
}

void CVciKeypadView::paint(HDC dc, const RECT& client) {
    kvatl::unique_hbrush background(CreateSolidBrush(kBackground));
    FillRect(dc, &client, background.get());
    if (!m_live)
        return;
    const POINT at = ScreenOrigin();
    drawScreen(dc, at.x, at.y, Zoom());
}

void CVciKeypadView::drawScreen(HDC dc, int x, int y, int zoom) {
    std::lock_guard<CVciScreenStore> guard(m_shared->screen);
    const auto dib = dibOf(m_shared->screen.bytes());
    StretchDIBits(dc, x, y, kScreen * zoom, kScreen * zoom, 0, 0, kScreen, kScreen, dib.bits,
                  dib.info, DIB_RGB_COLORS, SRCCOPY);
}

// A cell only repaints its eight pixels; before the live screen nothing is drawn.
void CVciKeypadView::onCell(WPARAM packed) {
    if (!m_live || !m_hWnd)
        return;
    const int line = static_cast<int>(packed >> 16 & 0xFF);
    const int column = static_cast<int>(packed >> 8 & 0xFF);
    const int zoom = Zoom();
    const POINT at = ScreenOrigin();
    RECT cell{at.x + column * 8 * zoom, at.y + line * zoom, at.x + (column + 1) * 8 * zoom,
              at.y + (line + 1) * zoom};
    InvalidateRect(m_hWnd, &cell, FALSE);
}

HBITMAP CVciKeypadView::CaptureScreen() {
    if (!m_live)
        return nullptr;
    HDC screenDc = GetDC(m_hWnd);
    HDC dc = CreateCompatibleDC(screenDc);
    ReleaseDC(m_hWnd, screenDc);
    if (!dc)
        return nullptr;
    kvatl::unique_hbitmap bitmap(CreateBitmap(kCaptureWidth, kCaptureHeight, 1, 1, nullptr));
    if (!bitmap) {
        DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, bitmap.get());
    PatBlt(dc, 0, 0, kCaptureWidth, kCaptureHeight, WHITENESS);
    drawScreen(dc, 0, 0, 2);
    // The clock of the capture, right-aligned under the screen.
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::tm t{};
    t.tm_year = now.wYear - 1900;
    t.tm_mon = now.wMonth - 1;
    t.tm_mday = now.wDay;
    t.tm_hour = now.wHour;
    t.tm_min = now.wMinute;
    t.tm_sec = now.wSecond;
    char text[64] = {};
    std::strftime(text, sizeof text, "%d %b %Y %H:%M:%S", &t);
    RECT clock{206, 337, 318, 357};
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &clock, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteDC(dc);
    m_capture = std::move(bitmap);
    return m_capture.get();
}

} // namespace scan

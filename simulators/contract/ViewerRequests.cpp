#include "ViewerRequests.h"

#include <atomic>

namespace kvcontractsim {
namespace {

constexpr wchar_t kRequestClass[] = L"KvImageViewerFakeRequests";
constexpr UINT kFirstEvent = WM_APP + 1,
               kLastEvent = WM_APP + 4; // the three events, then the annotation
std::atomic<bool> g_taken{false};

} // namespace

ViewerRequests::ViewerRequests(std::function<void(LONG, bool)> fire) : m_fire(std::move(fire)) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ViewerRequests::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kRequestClass;
        return ::RegisterClassW(&wc);
    }();
    if (!atom || g_taken.exchange(true))
        return;
    m_window = ::CreateWindowExW(0, kRequestClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (m_window)
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    else
        g_taken = false;
}

ViewerRequests::~ViewerRequests() {
    if (!m_window)
        return;
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
    g_taken = false;
}

LRESULT CALLBACK ViewerRequests::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerRequests*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg >= kFirstEvent && msg <= kLastEvent) {
        self->m_fire(static_cast<LONG>(msg - kFirstEvent + 1), wParam != 0);
        return 1;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace kvcontractsim

#include "ViewerRequests.h"

#include <atomic>

namespace kvcontractsim {
namespace {

constexpr wchar_t kRequestClass[] = L"KvImageViewerFakeRequests";
constexpr UINT kFirstEvent = WM_APP + 1,
               kLastEvent = WM_APP + 4; // the three events, then the annotation
std::atomic<bool> g_taken{false};

} // namespace

ViewerRequests::ViewerRequests(std::function<void(LONG, bool)> fire) : fire_(std::move(fire)) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ViewerRequests::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kRequestClass;
        return ::RegisterClassW(&wc);
    }();
    if (!atom || g_taken.exchange(true))
        return;
    window_ = ::CreateWindowExW(0, kRequestClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_)
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    else
        g_taken = false;
}

ViewerRequests::~ViewerRequests() {
    if (!window_)
        return;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
    g_taken = false;
}

LRESULT CALLBACK ViewerRequests::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewerRequests*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg >= kFirstEvent && msg <= kLastEvent) {
        self->fire_(static_cast<LONG>(msg - kFirstEvent + 1), wParam != 0);
        return 1;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace kvcontractsim

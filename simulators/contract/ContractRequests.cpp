#include "ContractRequests.h"

namespace kvcontractsim {
namespace {

constexpr wchar_t kRequestClass[] = L"KvContractRequests";
constexpr UINT_PTR kTickTimer = 1;

} // namespace

ContractRequests::ContractRequests(const wchar_t* title, Handlers handlers)
    : handlers_(std::move(handlers)) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ContractRequests::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kRequestClass;
        return ::RegisterClassW(&wc);
    }();
    if (!atom)
        return;
    window_ = ::CreateWindowExW(0, kRequestClass, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_)
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ContractRequests::~ContractRequests() {
    if (!window_)
        return;
    ::KillTimer(window_, kTickTimer);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

void ContractRequests::startTicks(UINT ms) {
    if (window_ && handlers_.tick)
        ::SetTimer(window_, kTickTimer, ms, nullptr);
}

LRESULT CALLBACK ContractRequests::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ContractRequests*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg == WM_SETTEXT && self->handlers_.typed) {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        self->handlers_.typed(text ? text : L"");
        return TRUE;
    }
    if (self && msg == WM_TIMER && wParam == kTickTimer) {
        if (!self->handlers_.tick || self->handlers_.tick())
            ::KillTimer(wnd, kTickTimer);
        return 0;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace kvcontractsim

#include "ContractRequests.h"

namespace kvcontractsim {
namespace {

constexpr wchar_t kRequestClass[] = L"KvContractRequests";
constexpr UINT_PTR kTickTimer = 1;

} // namespace

ContractRequests::ContractRequests(const wchar_t* title, Handlers handlers)
    : m_handlers(std::move(handlers)) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ContractRequests::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kRequestClass;
        return ::RegisterClassW(&wc);
    }();
    if (!atom)
        return;
    m_window = ::CreateWindowExW(0, kRequestClass, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (m_window)
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ContractRequests::~ContractRequests() {
    if (!m_window)
        return;
    ::KillTimer(m_window, kTickTimer);
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
}

void ContractRequests::startTicks(UINT ms) {
    if (m_window && m_handlers.tick)
        ::SetTimer(m_window, kTickTimer, ms, nullptr);
}

LRESULT CALLBACK ContractRequests::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ContractRequests*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg == WM_SETTEXT && self->m_handlers.typed) {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        self->m_handlers.typed(text ? text : L"");
        return TRUE;
    }
    if (self && msg == WM_TIMER && wParam == kTickTimer) {
        if (!self->m_handlers.tick || self->m_handlers.tick())
            ::KillTimer(wnd, kTickTimer);
        return 0;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace kvcontractsim

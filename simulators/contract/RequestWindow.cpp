#include "RequestWindow.h"

#include <mutex>
#include <set>

namespace kvcontractsim {
namespace {

// The classes whose window exists in this process.
std::mutex g_lock;
std::set<std::wstring>& TakenClasses() {
    static std::set<std::wstring> taken;
    return taken;
}

bool Take(const std::wstring& className) {
    std::lock_guard<std::mutex> hold(g_lock);
    return TakenClasses().insert(className).second;
}

void Give(const std::wstring& className) {
    std::lock_guard<std::mutex> hold(g_lock);
    TakenClasses().erase(className);
}

bool Registered(const wchar_t* className) {
    WNDCLASSW wc{};
    if (::GetClassInfoW(::GetModuleHandleW(nullptr), className, &wc))
        return true;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

RequestWindow::RequestWindow(const wchar_t* className, Answer answer)
    : m_className(className), m_answer(std::move(answer)) {
    if (!Registered(className) || !Take(m_className))
        return;
    m_window = ::CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!m_window) {
        Give(m_className);
        return;
    }
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RequestWindow::Proc));
}

RequestWindow::~RequestWindow() {
    if (!m_window)
        return;
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
    Give(m_className);
}

LRESULT CALLBACK RequestWindow::Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RequestWindow*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && msg >= WM_APP && self->m_answer && self->m_answer(msg, wParam))
        return 1;
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace kvcontractsim

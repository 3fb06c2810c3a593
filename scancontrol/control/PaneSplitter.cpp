#include "PaneSplitter.h"

#include "ScanControlIds.h"

#include "kvatlwin/Module.h"

#include <mutex>

namespace scan {
namespace {

constexpr wchar_t kClass[] = L"PaneSplitter";

bool registerClass() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        WNDCLASSEXW wc{sizeof wc};
        if (!::GetClassInfoExW(nullptr, L"Static", &wc))
            return;
        // The system's own procedure: the splitter handles nothing itself.
        wc.hInstance = kvatl::ModuleInstance();
        wc.lpszClassName = kClass;
        wc.style &= ~CS_GLOBALCLASS;
        ok = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

} // namespace

bool CPaneSplitter::Create(HWND parent) {
    if (m_hWnd)
        return true;
    if (!registerClass())
        return false;
    m_hWnd = ::CreateWindowExW(WS_EX_DLGMODALFRAME, kClass, L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                               0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PANE_SPLITTER)),
                               kvatl::ModuleInstance(), nullptr);
    return m_hWnd != nullptr;
}

void CPaneSplitter::Destroy() {
    // The control's window may have taken it with it already.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

} // namespace scan

#include "PaneWindow.h"

#include "ViewFont.h"

#include <string>

namespace obdcontrol {

namespace {
// The control's private messages (WM_USER + 100 to + 182).
constexpr UINT kFirstPrivate = WM_USER + 100;
constexpr UINT kLastPrivate = WM_USER + 182;
} // namespace

CPaneWindow::CPaneWindow(UINT templateId, HWND owner, IViewPaneHost& host)
    : kvatl::CDialogImpl(templateId), m_owner(owner), m_host(host) {}

CPaneWindow::~CPaneWindow() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HWND CPaneWindow::CreatePane(HWND parent) {
    if (m_hWnd || !parent)
        return m_hWnd;
    if (!Create(parent))
        return nullptr;
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(TemplateId()));
    ShowNavigationPath();
    return m_hWnd;
}

void CPaneWindow::RecalcLayout() {
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int CPaneWindow::ToolBarWidthOf(long state) {
    switch (state) {
    case 1:
        return 68;
    case 2:
        return 150;
    default:
        return 0;
    }
}

int CPaneWindow::GetToolBarWidth() const {
    return ToolBarWidthOf(m_host.ToolBarState());
}

void CPaneWindow::ShowNavigationPath() {
    std::wstring text;
    for (std::int32_t kind : m_host.GetNavigationPath()) {
        if (!text.empty())
            text += L' ';
        text += std::to_wstring(kind);
    }
    ::SetWindowTextW(m_hWnd, text.c_str());
}

BOOL CPaneWindow::PassToControl(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    if (msg != WM_COMMAND && (msg < kFirstPrivate || msg > kLastPrivate))
        return FALSE;
    if (m_owner)
        ::PostMessageW(m_owner, msg, wParam, lParam);
    lResult = 0;
    return TRUE;
}

BOOL CPaneWindow::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return PassToControl(msg, wParam, lParam, lResult);
    switch (msg) {
    case WM_INITDIALOG:
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        return FALSE;
    case WM_SHOWWINDOW:
        if (wParam)
            ShowNavigationPath();
        return FALSE;
    case WM_COMMAND:
        return PassToControl(msg, wParam, lParam, lResult);
    default:
        return FALSE;
    }
}

} // namespace obdcontrol

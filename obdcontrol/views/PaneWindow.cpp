/*
 * Creates a pane's child window once, keeps its text in step with the navigation path, and
 * supplies the message handling that derived panes fall back on. Commands are posted to the owner,
 * and size changes go through the virtual RecalcLayout, so a derived pane's own layout runs.
 */
#include "PaneWindow.h"

#include "ObdController.h"

#include <string>

CPaneWindow::CPaneWindow(UINT templateId, HWND owner, CObdController& control)
    : kvatl::CDialogImpl(templateId), owner_(owner), control_(control) {}

CPaneWindow::~CPaneWindow() {
    // The window may already have been destroyed together with its parent, hence the IsWindow
    // test.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HWND CPaneWindow::CreatePane(HWND parent) {
    // A repeated call returns the existing window, even if another parent is given.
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

void CPaneWindow::ShowNavigationPath() {
    std::wstring text;
    for (std::int32_t kind : control_.GetNavigationPath()) {
        if (!text.empty())
            text += L' ';
        text += std::to_wstring(kind);
    }
    ::SetWindowTextW(m_hWnd, text.c_str());
}

BOOL CPaneWindow::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                       LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        // FALSE leaves the message open for further handling after the layout has run.
        return FALSE;
    case WM_SHOWWINDOW:
        if (wParam)
            ShowNavigationPath();
        return FALSE;
    case WM_COMMAND:
        // Posted, not sent: the command may well destroy this pane.
        if (owner_)
            ::PostMessageW(owner_, msg, wParam, lParam);
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

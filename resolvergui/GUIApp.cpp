#include "GUIApp.h"

#include "GUIDlg.h"

#include <commctrl.h>

CGUIApp theApp;

CGUIApp::CGUIApp() : CWinApp(L"GUI") {}

BOOL CGUIApp::InitInstance() {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    CWinApp::InitInstance();
    // Dialogs of the framework host ActiveX controls without being asked.
    CGUIDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, prev, cmdLine, cmdShow);
}

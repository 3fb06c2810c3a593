#include "FVCIAdHocSetupApp.h"

#include "FVCIAdHocSetupDlg.h"

#include <commctrl.h>

namespace adhoc {

void CMyCommandLineInfo::ParseParam(LPCTSTR param, BOOL isFlag, BOOL isLast) {
    if (param && ::lstrcmpiW(param, L"auto") == 0)
        m_bAuto = TRUE;
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

CFVCIAdHocSetupApp::CFVCIAdHocSetupApp() : CWinApp(L"F-VCI Ad Hoc Wireless Setup") {}

BOOL CFVCIAdHocSetupApp::InitInstance() {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    CWinApp::InitInstance();
    // Dialogs of the framework host ActiveX controls without being asked.
    CMyCommandLineInfo info;
    ParseCommandLine(info);

    CFVCIAdHocSetupDlg dialog;
    m_pMainWnd = &dialog;
    dialog.m_bAuto = info.m_bAuto;
    dialog.InstanceChecker().LockStartup();
    if (dialog.InstanceChecker().ActivateRunningInstance()) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

} // namespace adhoc

adhoc::CFVCIAdHocSetupApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, LPWSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, prev, cmdLine, cmdShow);
}

#include "UserSelectionDialogBar.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"

void CUserSelectionDialogBar::FillUserList() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    if (!combo)
        return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    CKelvarinSettings* settings = GetAppSettings();
    CString name = settings->GetCurrentUserName();
    if (name.IsEmpty())
        name = settings->GetGenericUserName();
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

#include "WindowsDlg.h"

#include "resource.h"

CWindowsDlg::CWindowsDlg(CMDIFrameWnd* frame, CKelvarinSettings* settings)
    : CDialog(IDD_WINDOWS, frame), m_pFrame(frame), m_pSettings(settings) {
    MapControl(LBN_DBLCLK, IDC_WINDOWS_LIST, &CWindowsDlg::OnListDoubleClick);
}

CWindowsDlg::~CWindowsDlg() = default;

BOOL CWindowsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_WINDOWS_LIST);
    HWND client = m_pFrame ? m_pFrame->m_hWndMDIClient : nullptr;
    HWND active =
        m_pFrame ? reinterpret_cast<HWND>(::SendMessage(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    for (HWND child = client ? ::GetWindow(client, GW_CHILD) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child) || ::GetWindow(child, GW_OWNER))
            continue;
        char title[256] = {};
        ::GetWindowTextA(child, title, sizeof(title));
        int at = static_cast<int>(
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title)));
        if (at < 0)
            continue;
        // The list is not sorted, so its order is the order of m_windows.
        m_windows.push_back(child);
        if (child == active)
            ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !m_windows.empty());
    return TRUE;
}

void CWindowsDlg::OnOK() {
    int at =
        static_cast<int>(::SendMessage(::GetDlgItem(m_hWnd, IDC_WINDOWS_LIST), LB_GETCURSEL, 0, 0));
    HWND chosen = at >= 0 && at < static_cast<int>(m_windows.size()) ? m_windows[at] : nullptr;
    EndDialog(IDOK);
    if (chosen && ::IsWindow(chosen) && m_pFrame) {
        if (::IsIconic(chosen))
            ::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDIRESTORE,
                          reinterpret_cast<WPARAM>(chosen), 0);
        ::SendMessage(m_pFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(chosen),
                      0);
    }
}

void CWindowsDlg::OnListDoubleClick() {
    OnOK();
}

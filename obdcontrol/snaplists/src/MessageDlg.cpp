/*
 * Shows a modal message whose buttons, icon and result follow a style number, as with MessageBox.
 * Run loads the text and blocks in DoModal, while OnInitDialog rearranges the template's buttons
 * to suit the style. A button ends the dialog through End, other code through Abort, and both
 * clear the m_active flag that initialisation sets. CentreOnOwner also serves the readiness
 * warning.
 */
#include "obdsnaplists/MessageDlg.h"

#include "obdsnaplists/MessageDialogIds.h"

#include <algorithm>

namespace obdcontrol {

namespace {

RECT ChildRect(HWND dialog, int id) {
    RECT rc{};
    HWND child = ::GetDlgItem(dialog, id);
    if (child) {
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

void MoveChild(HWND dialog, int id, int x, int y, int w, int h) {
    if (HWND child = ::GetDlgItem(dialog, id))
        ::SetWindowPos(child, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void HideChild(HWND dialog, int id) {
    if (HWND child = ::GetDlgItem(dialog, id))
        ::ShowWindow(child, SW_HIDE);
}

// The second hex digit of the style picks the icon: 0x34 masks to 0x30 and gives the warning. 0
// means no icon, and OnInitDialog then hides the icon control.
UINT IconFor(UINT style) {
    switch (style & 0xF0) {
    case 0x10:
        return IDI_MESSAGE_ERROR;
    case 0x30:
        return IDI_MESSAGE_WARNING;
    case 0x40:
        return IDI_MESSAGE_INFORMATION;
    default:
        return 0;
    }
}

} // namespace

CMessageDlg::CMessageDlg() : CDialogImpl(IDD_MESSAGE) {}

void CMessageDlg::SetMessageId(UINT id) {
    CWString text;
    // If the string cannot be loaded, the earlier text stays.
    if (text.LoadString(id) > 0)
        m_text = text;
}

INT_PTR CMessageDlg::Run(HWND owner, UINT messageId, UINT style) {
    SetMessageId(messageId);
    m_style = style;
    const INT_PTR result = DoModal(owner);
    m_active = FALSE;
    return result;
}

// Run then returns 3, a value that none of the buttons gives.
void CMessageDlg::Abort() {
    m_active = FALSE;
    if (m_hWnd)
        EndDialog(3);
}

void CMessageDlg::End(INT_PTR result) {
    m_active = FALSE;
    EndDialog(result);
}

void CMessageDlg::OnInitDialog(HWND hWnd) {
    m_active = TRUE;
    ::SetDlgItemTextW(hWnd, IDC_MESSAGE_TEXT, m_text.c_str());
    const UINT buttons = m_style & 0x0F;
    if (buttons == 4) {
        // Yes and No, centred as a pair with half a button between them.
        ::SetDlgItemTextW(hWnd, IDOK, CWString(IDS_YES).c_str());
        HideChild(hWnd, IDCANCEL);
        const RECT no = ChildRect(hWnd, IDC_MESSAGE_NO);
        const int w = no.right - no.left, h = no.bottom - no.top;
        RECT client{};
        ::GetClientRect(hWnd, &client);
        // With a client width of 400 and buttons of 80, the pair takes 80 + 40 + 80 = 200, so Yes
        // starts at 100 and No at 220.
        const int x = (client.right - (2 * w + w / 2)) / 2;
        MoveChild(hWnd, IDOK, x, no.top, w, h);
        MoveChild(hWnd, IDC_MESSAGE_NO, x + w + w / 2, no.top, w, h);
    } else if (buttons == 3) {
        ::SetDlgItemTextW(hWnd, IDOK, CWString(IDS_YES).c_str());
    } else if (buttons == 0) {
        // OK alone, in the middle place.
        const RECT no = ChildRect(hWnd, IDC_MESSAGE_NO);
        HideChild(hWnd, IDC_MESSAGE_NO);
        HideChild(hWnd, IDCANCEL);
        MoveChild(hWnd, IDOK, no.left, no.top, no.right - no.left, no.bottom - no.top);
    }
    m_icon.reset();
    if (const UINT iconId = IconFor(m_style))
        m_icon.reset(static_cast<HICON>(
            ::LoadImageW(Resources(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    if (m_icon)
        ::SendDlgItemMessageW(hWnd, IDC_MESSAGE_ICON, STM_SETICON,
                              reinterpret_cast<WPARAM>(m_icon.get()), 0);
    else
        HideChild(hWnd, IDC_MESSAGE_ICON);
    CentreOnOwner(hWnd);
}

void CentreOnOwner(HWND hWnd) {
    // The template has no place of its own: over the middle of the window
    // the message is about, not at its corner.
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    RECT area{}, self{};
    // Without a visible, unminimised owner the dialog stays where it is.
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner) ||
        !::GetWindowRect(owner, &area) || !::GetWindowRect(hWnd, &self))
        return;
    const int w = self.right - self.left, h = self.bottom - self.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    // Whole on the owner's monitor.
    MONITORINFO mi{sizeof(mi)};
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi)) {
        // The right edge is applied first and the left one last, so a dialog wider than the work
        // area keeps its left edge in view. In an area from 0 to 1920 with w = 400, x = 1700
        // becomes 1520.
        x = std::max(static_cast<int>(mi.rcWork.left),
                     std::min(x, static_cast<int>(mi.rcWork.right) - w));
        y = std::max(static_cast<int>(mi.rcWork.top),
                     std::min(y, static_cast<int>(mi.rcWork.bottom) - h));
    }
    ::SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CMessageDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                                       DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        OnInitDialog(hWnd);
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_DESTROY) {
        // The static lets go of the icon before it is destroyed.
        ::SendDlgItemMessageW(hWnd, IDC_MESSAGE_ICON, STM_SETICON, 0, 0);
        m_icon.reset();
        return FALSE;
    }
    // Code 0 is a button click and 1 an accelerator; higher codes are other notifications and do
    // not end the dialog.
    if (msg != WM_COMMAND || HIWORD(wParam) > 1)
        return FALSE;
    const UINT buttons = m_style & 0x0F;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The OK button doubles as Yes under styles 3 and 4, so it answers 6 there and 1
        // elsewhere.
        End(buttons == 3 || buttons == 4 ? 6 : 1);
        break;
    case IDC_MESSAGE_NO:
        End(7);
        break;
    case IDCANCEL:
        // Esc can send IDCANCEL even while the button is hidden. Style 4 offers no cancel, so it
        // reports 7, the answer of No; style 3 has bit 4 clear and gives 2.
        End(m_style & 4 ? 7 : 2);
        break;
    default:
        return FALSE;
    }
    lResult = 0;
    return TRUE;
}

} // namespace obdcontrol

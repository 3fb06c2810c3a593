/*
 * Keeps a combo box of users and the settings' current user in step, in both directions.
 * FillUserList rebuilds the entries, each with its user id as item data, and selects the current
 * one. A pick by the user is posted back to the bar as kApplySelection and ends in
 * ApplyUserSelection, which writes the id to the settings and then tells the handler. The two can
 * call each other, but the nested round finds the current user already selected and stops there.
 */
#include "UserSelectionDialogBar.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "shell/UserInfo.h"

CUserSelectionDialogBar::CUserSelectionDialogBar() {
    MapControl(CBN_SELCHANGE, IDC_USER_COMBO, &CUserSelectionDialogBar::OnUserComboSelChange);
    MapControl(kApplySelection, IDC_USER_COMBO, &CUserSelectionDialogBar::ApplyUserSelection);
}

void CUserSelectionDialogBar::FillUserList() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    if (!combo)
        return;
    CKelvarinSettings* settings = GetAppSettings();
    const long current = settings->GetCurrentUserID();
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    CUserInfoArray users;
    settings->GetUserList(users);
    for (INT_PTR i = 0; i < users.GetSize(); ++i) {
        const CUserInfo& user = users[i];
        CString name;
        FormatUserDisplayName(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber, name);
        // The box may place a string elsewhere than at the end, so the id is stored under the
        // index this call returns. A negative index is a failure and ends the loop.
        LRESULT index = ::SendMessageA(combo, CB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
        if (index < 0)
            break;
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                      static_cast<LPARAM>(user.m_nUserID));
    }
    // The generic user is added after the stored ones and shown by last name alone.
    CUserInfo generic;
    settings->GetGenericUser(generic);
    LRESULT index =
        ::SendMessageA(combo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<LPCSTR>(generic.m_strLastName)));
    if (index >= 0)
        ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                      static_cast<LPARAM>(generic.m_nUserID));
    SelectUserById(current);
}

void CUserSelectionDialogBar::SelectUserById(long id) {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    if (!combo)
        return;
    int count = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (static_cast<long>(::SendMessage(combo, CB_GETITEMDATA, i, 0)) != id)
            continue;
        ::SendMessage(combo, CB_SETCURSEL, i, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the choice is applied here directly.
        ApplyUserSelection();
        return;
    }
}

void CUserSelectionDialogBar::OnUserComboSelChange() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_COMBO, kApplySelection),
                reinterpret_cast<LPARAM>(combo));
}

void CUserSelectionDialogBar::ApplyUserSelection() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    if (!combo)
        return;
    LRESULT selected = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    // Without a selection the index is CB_ERR, which is negative.
    if (selected < 0)
        return;
    long id = static_cast<long>(::SendMessage(combo, CB_GETITEMDATA, selected, 0));
    CKelvarinSettings* settings = GetAppSettings();
    // Compared again at the end, so the handler runs only on a real change. If 3 is current and
    // the deleted user 7 is picked while 3 stays current, the list is refilled and the handler is
    // not called.
    const long before = settings->GetCurrentUserID();
    if (id == before)
        return;
    settings->SetCurrentUser(id);
    // A user deleted since the list was filled cannot become current: show
    // the user who is current now.
    if (settings->GetCurrentUserID() != id)
        FillUserList();
    if (settings->GetCurrentUserID() != before && m_onUserChanged)
        m_onUserChanged();
}

void CUserSelectionDialogBar::OnUpdateCmdUI(CCmdTarget*, BOOL) {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_USER_COMBO);
    if (combo)
        ::EnableWindow(combo, GetAppSettings()->GetUserCount() > 0);
}

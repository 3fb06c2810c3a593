/*
 * Fills a one-column list with the stored users followed by the current user, and hands back the
 * one picked. SetTechnician has to come before the dialog is initialised, since the preselection
 * is made while the rows are added. Rows carry only an id, which OnOK turns back into a full user
 * record for the getters to read.
 */
#include "SelectUserDialog.h"

#include "areas/kelvarin_ids.h"
#include "shell/PathFunctions.h"
#include "shell/KelvarinSettings.h"

#include <commctrl.h>

namespace {

// The current user's row carries this as its item data; stored users have
// positive ids and the generic user 0.
constexpr LPARAM kCurrentUserRow = -2;
constexpr int kColumnWidth = 140;

// All three fields must agree exactly, including upper and lower case.
bool SameFields(const CUserInfo& user, const CString& last, const CString& first,
                const CString& number) {
    return user.m_strLastName == last && user.m_strFirstName == first &&
           user.m_strTechNumber == number;
}

} // namespace

CSelectUserDialog::CSelectUserDialog(CWnd* parent) : CDialog(IDD_SELECT_USER, parent) {
    MapMessage(WM_HELP, &CSelectUserDialog::OnHelp);
}

void CSelectUserDialog::SetTechnician(const CString& lastName, const CString& firstName,
                                      const CString& number) {
    m_lastName = lastName;
    m_firstName = firstName;
    m_number = number;
}

BOOL CSelectUserDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_SELECT_USER_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    CString caption;
    caption.LoadString(IDS_KV_FIELD_LAST_NAME);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidth;
    column.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(caption));
    ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

    CKelvarinSettings* settings = GetAppSettings();
    m_users.RemoveAll();
    if (settings) {
        settings->GetUserList(m_users);
        // When no current user can be read, the generic user takes that place, so the last row
        // still stands for somebody.
        if (!settings->ReadCurrentUserID(m_current))
            settings->GetGenericUser(m_current);
    }
    int selected = -1;
    auto addRow = [&](const CUserInfo& user, LPARAM data) {
        CString text;
        FormatUserDisplayName(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber, text);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // The index equal to the present count puts the row at the end.
        item.iItem = ListView_GetItemCount(list);
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
        item.lParam = data;
        int at = static_cast<int>(
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        if (at >= 0 && SameFields(user, m_lastName, m_firstName, m_number))
            selected = at; // the last matching row wins
    };
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
        addRow(m_users[i], m_users[i].m_nUserID);
    // Added last, so when a stored user and the current user both match the technician, the
    // current user's row is the one selected.
    addRow(m_current, kCurrentUserRow);
    if (selected >= 0) {
        ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list, selected, FALSE);
    }
    return TRUE;
}

void CSelectUserDialog::OnOK() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_SELECT_USER_LIST);
    // The current user is the answer unless a stored user is found below, so pressing OK with
    // nothing selected still yields a user.
    m_chosen = m_current;
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row >= 0) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // The loop does not run for the current user's row, whose marker -2 is no user id;
        // GetUserID then returns the id held in m_current. Other rows are looked up by id, and the
        // first match ends the search.
        for (INT_PTR i = 0; item.lParam != kCurrentUserRow && i < m_users.GetSize(); ++i)
            if (m_users[i].m_nUserID == item.lParam) {
                m_chosen = m_users[i];
                break;
            }
    }
    EndDialog(IDOK);
}

LRESULT CSelectUserDialog::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Users.htm");
    return TRUE;
}

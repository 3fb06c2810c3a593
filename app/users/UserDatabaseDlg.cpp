#include "UserDatabaseDlg.h"

#include "EditUserProfileDlg.h"
#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "SettingsServices.h"
#include "TextFunctions.h"
#include "areas/kelvarin_ids.h"

#include <algorithm>

namespace {

enum Column { LastNameColumn, FirstNameColumn, TechNumberColumn, AdministratorColumn };

CString Cleaned(CString text) {
    BlankNonPrintable(text);
    return text;
}

CUserInfo CleanedUser(CUserInfo user) {
    BlankNonPrintable(user.m_strLastName);
    BlankNonPrintable(user.m_strFirstName);
    BlankNonPrintable(user.m_strTechNumber);
    return user;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CUserDatabaseDlg::CUserDatabaseDlg(CWnd* parent) : CDialog(IDD_USER_DATABASE, parent) {
    MapCommand(IDC_USER_EDIT_PROFILE, &CUserDatabaseDlg::OnEditProfile);
    MapCommand(IDC_USER_ADD, &CUserDatabaseDlg::OnAddUser);
    MapCommand(IDC_USER_DELETE, &CUserDatabaseDlg::OnDeleteUser);
    MapCommand(IDC_USER_DATABASE_HELP, &CUserDatabaseDlg::OnHelpButton);
    MapMessage(WM_HELP, &CUserDatabaseDlg::OnHelp);
    MapNotify(NM_DBLCLK, IDC_USER_LIST, &CUserDatabaseDlg::OnListDoubleClick);
    MapNotify(LVN_ITEMCHANGED, IDC_USER_LIST, &CUserDatabaseDlg::OnListItemChanged);
}

CUserDatabaseDlg::~CUserDatabaseDlg() = default;

void CUserDatabaseDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    if (!m_list.m_hWnd)
        DDX_Control(dx, IDC_USER_LIST, m_list);
}

BOOL CUserDatabaseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const struct {
        int column;
        LPCTSTR heading;
        int format;
    } columns[] = {{LastNameColumn, "Last Name", LVCFMT_LEFT},
                   {FirstNameColumn, "First Name", LVCFMT_LEFT},
                   {TechNumberColumn, "User ID", LVCFMT_LEFT},
                   {AdministratorColumn, "Administrator", LVCFMT_CENTER}};
    // Each heading whole in the list's font: its text and the header's margins.
    constexpr int kHeaderMargins = 24;
    for (const auto& c : columns)
        m_list.InsertColumn(c.column, c.heading, c.format,
                            std::max(100, m_list.GetStringWidth(c.heading) + kHeaderMargins));
    CUserInfoArray users;
    GetAppSettings()->GetUserList(users);
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        InsertRow(users[i]);
    UpdateCount();
    UpdateButtons();
    return TRUE;
}

int CUserDatabaseDlg::SelectedRow() const {
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

CUserDatabaseDlg::RowRecord* CUserDatabaseDlg::RecordOf(int row) const {
    return reinterpret_cast<RowRecord*>(m_list.GetItemData(row));
}

void CUserDatabaseDlg::InsertRow(const CUserInfo& user) {
    auto record = std::make_unique<RowRecord>();
    record->id = user.m_nUserID;
    record->administrative = user.m_bAdministrative ? 1 : 0;
    if (PlaceRow(user, record.get()) >= 0)
        m_records.push_back(std::move(record));
}

int CUserDatabaseDlg::PlaceRow(const CUserInfo& user, RowRecord* record) {
    // The list sorts a row by its last name as it is inserted.
    int row = m_list.InsertItem(m_list.GetItemCount(), user.m_strLastName);
    if (row < 0)
        return -1;
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(record));
    SetRowTexts(row, user);
    return row;
}

void CUserDatabaseDlg::FreeRecord(RowRecord* record) {
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [record](const auto& r) { return r.get() == record; }),
                    m_records.end());
}

void CUserDatabaseDlg::SetRowTexts(int row, const CUserInfo& user) {
    m_list.SetItemText(row, LastNameColumn, user.m_strLastName);
    m_list.SetItemText(row, FirstNameColumn, user.m_strFirstName);
    m_list.SetItemText(row, TechNumberColumn, user.m_strTechNumber);
    m_list.SetItemText(row, AdministratorColumn,
                       LoadText(user.m_bAdministrative ? IDS_USER_YES : IDS_USER_NO));
}

void CUserDatabaseDlg::UpdateButtons() {
    BOOL selected = SelectedRow() >= 0;
    ::EnableWindow(GetDlgItemHandle(IDC_USER_EDIT_PROFILE), selected);
    ::EnableWindow(GetDlgItemHandle(IDC_USER_DELETE), selected);
}

void CUserDatabaseDlg::UpdateCount() {
    CString count;
    count.Format("%d", m_list.GetItemCount());
    SetDlgItemText(IDC_USER_COUNT, count);
}

BOOL CUserDatabaseDlg::IsPermittedName(const CUserInfo& user) const {
    if (user.m_strLastName.IsEmpty() && user.m_strFirstName.IsEmpty() &&
        user.m_strTechNumber.IsEmpty())
        return FALSE;
    CString name;
    FormatUserDisplayName(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber, name);
    return CompareNoCaseCollate(name, GetAppSettings()->GetGenericUserName()) != 0;
}

BOOL CUserDatabaseDlg::IsDuplicate(const CUserInfo& user) const {
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (CompareNoCaseCollate(m_list.GetItemText(row, LastNameColumn), user.m_strLastName) ==
                0 &&
            CompareNoCaseCollate(m_list.GetItemText(row, FirstNameColumn), user.m_strFirstName) ==
                0 &&
            CompareNoCaseCollate(m_list.GetItemText(row, TechNumberColumn), user.m_strTechNumber) ==
                0)
            return TRUE;
    }
    return FALSE;
}

void CUserDatabaseDlg::OnAddUser() {
    CEditUserProfileDlg profile(this);
    profile.SetUser(CString(), CString(), CString(), 0);
    if (profile.DoModal() != IDOK)
        return;
    CUserInfo user;
    user.m_nUserID = -1;
    profile.GetUser(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber,
                    user.m_bAdministrative);
    // Checked as it will be stored, so a name of blanks counts as no name.
    user = CleanedUser(user);
    if (!IsPermittedName(user)) {
        AfxMessageBox(IDS_USER_NAME_NOT_PERMITTED, MB_ICONERROR);
        return;
    }
    if (IsDuplicate(user)) {
        AfxMessageBox(IDS_USER_DUPLICATE, MB_ICONERROR);
        return;
    }
    InsertRow(user);
    UpdateCount();
}

void CUserDatabaseDlg::OnEditProfile() {
    int row = SelectedRow();
    if (row < 0)
        return;
    RowRecord* record = RecordOf(row);
    CEditUserProfileDlg profile(this);
    profile.SetUser(Cleaned(m_list.GetItemText(row, LastNameColumn)),
                    Cleaned(m_list.GetItemText(row, FirstNameColumn)),
                    Cleaned(m_list.GetItemText(row, TechNumberColumn)),
                    record ? record->administrative : 0);
    if (profile.DoModal() != IDOK)
        return;
    CUserInfo user;
    profile.GetUser(user.m_strLastName, user.m_strFirstName, user.m_strTechNumber,
                    user.m_bAdministrative);
    user = CleanedUser(user);
    if (IsPermittedName(user) && record) {
        // Inserted again so that a new last name takes its place in the order.
        record->administrative = user.m_bAdministrative;
        m_list.DeleteItem(row);
        if (PlaceRow(user, record) < 0)
            FreeRecord(record);
    } else {
        if (!IsPermittedName(user))
            AfxMessageBox(IDS_USER_NAME_NOT_PERMITTED, MB_ICONERROR);
        m_list.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UpdateCount();
    UpdateButtons();
}

void CUserDatabaseDlg::OnDeleteUser() {
    int row = SelectedRow();
    if (row < 0)
        return;
    CString first = m_list.GetItemText(row, FirstNameColumn);
    CString name =
        "'" + first + (first.IsEmpty() ? "" : " ") + m_list.GetItemText(row, LastNameColumn) + "'";
    CString question;
    question.Format(LoadText(IDS_USER_CONFIRM_DELETE), static_cast<LPCSTR>(name));
    if (::MessageBoxA(m_hWnd, question, LoadText(IDS_USER_CONFIRM_DELETE_CAPTION),
                      MB_YESNO | MB_ICONQUESTION) == IDYES) {
        RowRecord* record = RecordOf(row);
        m_list.DeleteItem(row);
        FreeRecord(record);
    }
    UpdateCount();
    UpdateButtons();
    ::SetFocus(m_list.m_hWnd);
}

void CUserDatabaseDlg::OnOK() {
    CUserInfoArray users;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        CUserInfo user;
        if (RowRecord* record = RecordOf(row)) {
            user.m_nUserID = record->id;
            user.m_bAdministrative = record->administrative;
        } else {
            user.m_nUserID = -1;
        }
        user.m_strLastName = m_list.GetItemText(row, LastNameColumn);
        user.m_strFirstName = m_list.GetItemText(row, FirstNameColumn);
        user.m_strTechNumber = m_list.GetItemText(row, TechNumberColumn);
        users.Add(user);
    }
    GetAppSettings()->SaveUserList(users);
    FreeRecords();
    EndDialog(IDOK);
}

void CUserDatabaseDlg::OnCancel() {
    FreeRecords();
    EndDialog(IDCANCEL);
}

void CUserDatabaseDlg::FreeRecords() {
    // The rows must not point at freed records while the list still exists.
    if (m_list.m_hWnd)
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            m_list.SetItemData(row, 0);
    m_records.clear();
}

void CUserDatabaseDlg::OnListDoubleClick(NMHDR*, LRESULT* result) {
    *result = 0;
    if (SelectedRow() >= 0)
        OnEditProfile();
}

void CUserDatabaseDlg::OnListItemChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateButtons();
}

void CUserDatabaseDlg::OnHelpButton() {
    ShowHelpContextId(m_hWnd, "User Database Help", 3);
}

LRESULT CUserDatabaseDlg::OnHelp(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}

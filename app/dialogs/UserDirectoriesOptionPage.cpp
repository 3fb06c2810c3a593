#include "UserDirectoriesOptionPage.h"

#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "SelectFolderDialog.h"
#include "ShellStrings.h"
#include "areas/kelvarin_ids.h"

const char CUserDirectoriesOptionPage::kEventHistorySection[] = "History";
const char CUserDirectoriesOptionPage::kSnaplistHistorySection[] = "OBDII";
CUserDirectoriesOptionPage::PickFn CUserDirectoriesOptionPage::s_pick =
    &CUserDirectoriesOptionPage::PickFolder;

namespace {
constexpr char kFolderMissing[] = "Error: Folder Does not exists";
} // namespace

CUserDirectoriesOptionPage::CUserDirectoriesOptionPage()
    : CSetupOptionPage(IDD_KV_OPTIONS_DIRECTORIES) {
    m_events.SetHistorySection(kEventHistorySection);
    m_snaplists.SetHistorySection(kSnaplistHistorySection);
    MapCommand(IDC_KV_OPT_EVENTS_BROWSE, &CUserDirectoriesOptionPage::OnBrowseEvents);
    MapCommand(IDC_KV_OPT_SNAPLISTS_BROWSE, &CUserDirectoriesOptionPage::OnBrowseSnaplists);
    for (UINT id : {IDC_KV_OPT_EVENTS_FOLDER, IDC_KV_OPT_SNAPLISTS_FOLDER}) {
        MapControl(CBN_EDITCHANGE, id, &CUserDirectoriesOptionPage::OnChanged);
        MapControl(CBN_SELCHANGE, id, &CUserDirectoriesOptionPage::OnChanged);
    }
    MapMessage(WM_HELP, &CUserDirectoriesOptionPage::OnHelp);
}

BOOL CUserDirectoriesOptionPage::OnInitDialog() {
    CSetupOptionPage::OnInitDialog();
    m_events.SubclassDlgItem(IDC_KV_OPT_EVENTS_FOLDER, this);
    m_snaplists.SubclassDlgItem(IDC_KV_OPT_SNAPLISTS_FOLDER, this);
    CString folder;
    m_events.LoadHistory();
    m_pSettings->GetSaveDirectory(folder);
    ShowFolder(m_events, IDC_KV_OPT_EVENTS_STATUS, folder);
    m_events.SetFocus();
    m_snaplists.LoadHistory();
    m_pSettings->GetGlobalOBDIIDirectory(folder);
    ShowFolder(m_snaplists, IDC_KV_OPT_SNAPLISTS_STATUS, folder);
    return FALSE; // the focus is set
}

void CUserDirectoriesOptionPage::ShowFolder(CHistoryComboBox& combo, int statusId,
                                            const CString& folder) {
    combo.SetWindowText(folder);
    SetDlgItemText(statusId, !folder.IsEmpty() && IsDirectory(folder) ? "" : kFolderMissing);
}

bool CUserDirectoriesOptionPage::PickFolder(const CString& start, CString& chosen) {
    CSelectFolderDialog dlg(FALSE, start, 6);
    if (dlg.DoModal() != IDOK)
        return false;
    chosen = dlg.GetSelectedFolder();
    return true;
}

void CUserDirectoriesOptionPage::Browse(CHistoryComboBox& combo, int statusId,
                                        const CString& fallback) {
    CString current = combo.GetWindowText();
    CString chosen;
    if (s_pick(IsDirectory(current) ? current : fallback, chosen))
        ShowFolder(combo, statusId, chosen);
    SetModified();
}

void CUserDirectoriesOptionPage::OnBrowseEvents() {
    CString fallback;
    m_pSettings->GetSaveDirectory(fallback);
    Browse(m_events, IDC_KV_OPT_EVENTS_STATUS, fallback);
}

void CUserDirectoriesOptionPage::OnBrowseSnaplists() {
    CString fallback;
    m_pSettings->GetGlobalOBDIIDirectory(fallback);
    Browse(m_snaplists, IDC_KV_OPT_SNAPLISTS_STATUS, fallback);
}

bool CUserDirectoriesOptionPage::EnsureFolder(CHistoryComboBox& combo, UINT questionId) {
    CString folder = combo.GetWindowText();
    if (IsDirectory(folder))
        return true;
    CString text;
    text.LoadString(questionId);
    if (m_pSettings->ShowMessage(text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        if (::CreateDirectoryA(folder, nullptr))
            return true;
        text.LoadString(IDS_KV_DIRECTORY_NOT_CREATED);
        m_pSettings->ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
    }
    combo.SetFocus();
    return false;
}

void CUserDirectoriesOptionPage::Save() {
    if (!EnsureFolder(m_events, IDS_KV_OPT_CREATE_EVENT_DIR) ||
        !EnsureFolder(m_snaplists, IDS_KV_OPT_CREATE_SNAPLIST_DIR))
        return;
    CString folder = m_events.GetWindowText();
    m_pSettings->SetSaveDirectory(folder);
    m_events.AddToHistory(folder);
    m_events.SaveHistory();
    folder = m_snaplists.GetWindowText();
    m_pSettings->SetGlobalOBDIIDirectory(folder);
    m_snaplists.AddToHistory(folder);
    m_snaplists.SaveHistory();
}

LRESULT CUserDirectoriesOptionPage::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Default_Directory.htm");
    return TRUE;
}

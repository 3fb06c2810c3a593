/*
 * Shows eleven yes/no settings as check boxes and stores them again on Save. Loading and saving
 * walk the same table of control and setting name, so a box is written back under the name it was
 * read from. A click only marks the page as modified.
 */
#include "EmailOptionPage.h"

#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "areas/kelvarin_ids.h"

// A new row also needs the array size in the header, the command range in the constructor and both
// loops in Save extended.
const CEmailOptionPage::Flag CEmailOptionPage::kFlags[11] = {
    {IDC_KV_OPT_EMAIL_FIRST + 0, "Email Setup Dlg Prompt"},
    {IDC_KV_OPT_EMAIL_FIRST + 1, "Email Customer Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 2, "Email Vehicle Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 3, "Email RO Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 4, "Email Symptom Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 5, "Email Shop Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 6, "Email Technician Info"},
    {IDC_KV_OPT_EMAIL_FIRST + 7, "Email RoNotes"},
    {IDC_KV_OPT_EMAIL_FIRST + 8, "Email Record Notes"},
    {IDC_KV_OPT_EMAIL_FIRST + 9, "Email Web Surfer"},
    {IDC_KV_OPT_EMAIL_FIRST + 10, "Email Tech Notes"},
};

CEmailOptionPage::CEmailOptionPage() : CSetupOptionPage(IDD_KV_OPTIONS_EMAIL) {
    MapCommandRange(IDC_KV_OPT_EMAIL_FIRST, IDC_KV_OPT_EMAIL_FIRST + 10,
                    &CEmailOptionPage::OnClicked);
    MapMessage(WM_HELP, &CEmailOptionPage::OnHelp);
}

BOOL CEmailOptionPage::OnInitDialog() {
    CSetupOptionPage::OnInitDialog();
    for (const Flag& f : kFlags)
        CheckDlgButton(f.control,
                       m_pSettings->IsSettingEnabled(f.name) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CEmailOptionPage::Save() {
    // All boxes are read before the first setting is written, so the stored values are one
    // snapshot of the page.
    BOOL states[11];
    for (int i = 0; i < 11; ++i)
        states[i] = IsDlgButtonChecked(kFlags[i].control) == BST_CHECKED;
    for (int i = 0; i < 11; ++i)
        m_pSettings->SetSettingEnabled(kFlags[i].name, states[i]);
}

LRESULT CEmailOptionPage::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Email_Setup.htm");
    return TRUE;
}

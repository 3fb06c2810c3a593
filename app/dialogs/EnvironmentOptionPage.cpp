/*
 * Moves two switches and a list of start pages between the settings store and the page's controls.
 * OnInitDialog attaches the list object to its window and fills it; Save reads everything back
 * from the controls, so it needs OnInitDialog to have run.
 */
#include "EnvironmentOptionPage.h"

#include "KelvarinSettings.h"
#include "SettingsServices.h"
#include "areas/kelvarin_ids.h"

namespace {
constexpr char kSettings[] = "Settings";
constexpr char kConfirmUser[] = "Confirm User Option";
constexpr char kSplashEnabled[] = "Splash Page Enabled";
} // namespace

CEnvironmentOptionPage::CEnvironmentOptionPage() : CSetupOptionPage(IDD_KV_OPTIONS_ENVIRONMENT) {
    MapControl(BN_CLICKED, IDC_KV_OPT_CONFIRM_USER, &CEnvironmentOptionPage::OnConfirmUser);
    MapControl(BN_CLICKED, IDC_KV_OPT_ENABLE_URLS, &CEnvironmentOptionPage::OnEnableUrls);
}

BOOL CEnvironmentOptionPage::OnInitDialog() {
    CSetupOptionPage::OnInitDialog();
    // Must come before the other calls on the list, which need its window.
    m_urls.SubclassDlgItem(IDC_KV_OPT_URLS, this);
    m_urls.SetOwnerPage(this);
    // A value that was never stored counts as 1, so the box starts out checked.
    CheckDlgButton(IDC_KV_OPT_CONFIRM_USER,
                   m_pSettings->ReadInt(kSettings, kConfirmUser, 1) ? BST_CHECKED : BST_UNCHECKED);
    // The list shows the stored pages without gaps; the settings stay as
    // they are until the page is saved.
    m_urls.ResetContent();
    for (int i = 1; i <= GetMaxSplashPages(); ++i) {
        CString address;
        m_pSettings->GetSplashPage(address, i);
        if (!address.IsEmpty())
            m_urls.AddString(address);
    }
    if (m_urls.GetCount() > 0)
        m_urls.SetCurSel(0);
    BOOL enabled = m_pSettings->ReadInt(kSettings, kSplashEnabled, 1) != 0;
    CheckDlgButton(IDC_KV_OPT_ENABLE_URLS, enabled ? BST_CHECKED : BST_UNCHECKED);
    m_urls.EnableWindow(enabled);
    return TRUE;
}

// Only greys the list out; its rows stay, and Save writes them even while it is disabled.
void CEnvironmentOptionPage::OnEnableUrls() {
    m_urls.EnableWindow(IsDlgButtonChecked(IDC_KV_OPT_ENABLE_URLS) == BST_CHECKED);
    SetModified();
}

void CEnvironmentOptionPage::Save() {
    m_pSettings->WriteInt(kSettings, kConfirmUser,
                          IsDlgButtonChecked(IDC_KV_OPT_CONFIRM_USER) == BST_CHECKED ? 1 : 0);
    m_pSettings->WriteInt(kSettings, kSplashEnabled,
                          IsDlgButtonChecked(IDC_KV_OPT_ENABLE_URLS) == BST_CHECKED ? 1 : 0);
    // Every slot is emptied first, so a list that has shrunk from three pages to two leaves
    // nothing behind in slot 3.
    for (int i = 1; i <= GetMaxSplashPages(); ++i)
        m_pSettings->SetSplashPage("", i);
    // Advances only for a row with text: rows "a", "" and "b" fill slots 1 and 2. Rows beyond the
    // last slot are not stored.
    int next = 1;
    for (int row = 0; row < m_urls.GetCount() && next <= GetMaxSplashPages(); ++row) {
        CString address;
        m_urls.GetText(row, address);
        if (!address.IsEmpty())
            m_pSettings->SetSplashPage(address, next++);
    }
}

#include "SetupOptionsDlg.h"

#include "EmailOptionPage.h"
#include "EnvironmentOptionPage.h"
#include "ShopManagementOptionPage.h"
#include "UserDirectoriesOptionPage.h"
#include "VCIKeypadOptionPage.h"
#include "areas/kelvarin_ids.h"

CSetupOptionsDlg::CSetupOptionsDlg(CWnd* parent) : CDialog(IDD_KV_OPTIONS, parent) {
    MapCommand(IDC_KV_OPTIONS_APPLY, &CSetupOptionsDlg::OnApply);
}

BOOL CSetupOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_KV_OPTIONS_TABS, this);
    m_tabs.SetOwner(this);
    auto add = [&](std::unique_ptr<CSetupOptionPage> page, UINT textId) {
        CString text;
        text.LoadString(textId);
        UINT id = page->GetTemplateId();
        m_tabs.AddTab(text, std::move(page), id);
    };
    add(std::make_unique<CEnvironmentOptionPage>(), IDS_KV_OPTIONS_TAB_ENVIRONMENT);
    add(std::make_unique<CShopManagementOptionPage>(), IDS_KV_OPTIONS_TAB_SHOP);
    add(std::make_unique<CUserDirectoriesOptionPage>(), IDS_KV_OPTIONS_TAB_DIRECTORIES);
    add(std::make_unique<CEmailOptionPage>(), IDS_KV_OPTIONS_TAB_EMAIL);
    add(std::make_unique<CVCIKeypadOptionPage>(), IDS_KV_OPTIONS_TAB_KEYPAD);
    ::EnableWindow(GetDlgItemHandle(IDC_KV_OPTIONS_APPLY), FALSE);
    return TRUE;
}

void CSetupOptionsDlg::EnableApply() {
    ::EnableWindow(GetDlgItemHandle(IDC_KV_OPTIONS_APPLY), TRUE);
}

void CSetupOptionsDlg::SaveAll() {
    // In the order of the tabs; a page once changed is written by each save.
    m_tabs.ForEachPage([](CSetupOptionPage& page) { page.SaveIfModified(); });
    ::EnableWindow(GetDlgItemHandle(IDC_KV_OPTIONS_APPLY), FALSE);
}

void CSetupOptionsDlg::OnOK() {
    SaveAll();
    EndDialog(IDOK);
}

void CSetupOptionsDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

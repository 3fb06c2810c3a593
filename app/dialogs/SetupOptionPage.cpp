#include "SetupOptionPage.h"

#include "KelvarinSettings.h"
#include "SetupOptionsDlg.h"

CSetupOptionPage::CSetupOptionPage(UINT templateId)
    : CPropertyPage(templateId), m_pSettings(GetAppSettings()), m_templateId(templateId) {}

void CSetupOptionPage::SetModified() {
    m_bModified = TRUE;
    if (m_pOwner)
        m_pOwner->EnableApply();
}

void CSetupOptionPage::OnOK() {
    if (m_pOwner)
        m_pOwner->OnOK();
}

void CSetupOptionPage::OnCancel() {
    if (m_pOwner)
        m_pOwner->OnCancel();
}

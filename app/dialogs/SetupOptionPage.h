// The base of the options dialog's pages: a child dialog that tells its
// owner when it changed and writes its settings when asked.
#pragma once

#include "kvui/CPropertySheet.h"

class CKelvarinSettings;
class CSetupOptionsDlg;

class CSetupOptionPage : public CPropertyPage {
public:
    explicit CSetupOptionPage(UINT templateId);

    UINT GetTemplateId() const { return m_templateId; }
    void SetModified();
    BOOL IsModified() const { return m_bModified; }
    // Writes the page's settings when it was changed.
    void SaveIfModified() {
        if (m_bModified && m_hWnd)
            Save();
    }
    virtual void Save() = 0;

    // Enter and Escape inside a page act on the dialog.
    void OnOK() override;
    void OnCancel() override;

    CSetupOptionsDlg* m_pOwner = nullptr;

protected:
    CKelvarinSettings* m_pSettings;
    BOOL m_bModified = FALSE;

private:
    UINT m_templateId;
};

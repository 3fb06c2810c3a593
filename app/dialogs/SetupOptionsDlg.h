// "Options": the user's per-user choices on five pages under a tab control
// (or one page alone). Apply and OK write the changed pages; Cancel writes
// nothing, and opening a page changes nothing either.
#pragma once

#include "SetupOptionTabCtrl.h"

#include "kvui/CDialog.h"

class CSetupOptionsDlg : public CDialog {
public:
    explicit CSetupOptionsDlg(CWnd* parent = nullptr);

    void SetSinglePage(UINT templateId) {
        m_tabs.SetSinglePage(templateId);
        m_singlePage = templateId;
    }
    void EnableApply();
    void SaveAll();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CSetupOptionTabCtrl& Tabs() { return m_tabs; }
    CSetupOptionPage* FindPage(UINT templateId) const { return m_tabs.FindPage(templateId); }

private:
    void OnApply() { SaveAll(); }

    CSetupOptionTabCtrl m_tabs;
    UINT m_singlePage = 0;
};

// "Camera Setup": lists the TWAIN sources the kit reports and stores the
// chosen one as the camera device name. The kit library stays loaded while
// its TWAIN object is held.
#pragma once

#include "TwainEventSink.h"
#include "TwainKitLibrary.h"

#include "kvcom/ComPtr.h"
#include "kvui/CDialog.h"

#include <memory>

class CKelvarinSettings;

class CCameraSetupDlg : public CDialog {
public:
    explicit CCameraSetupDlg(CWnd* parent = nullptr);
    ~CCameraSetupDlg() override;

    // The number of TWAIN sources; 0 when there is none, when the kit is
    // missing or when it reports a failure. The dialog need not be shown.
    int GetTwainSourceCount();

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // false when the kit lists no source (the user was told).
    bool FillSourceList(BOOL& preselected);
    void ShowKitError(HRESULT hr);
    void ReleaseKit();
    void OnSelChange();
    void OnHelpButton();
    LRESULT OnHelpKey(WPARAM, LPARAM);
    CString ListText() const;

    // Declared first so that it is freed after the kit's objects.
    CTwainKitLibrary m_kit;
    std::unique_ptr<CTwainEventSink> m_pTwainEvents;
    kvcom::com_ptr<kvkits::ITwainKit> m_twain;
    CKelvarinSettings* m_pSettings = nullptr;
};

// The VCI Configuration dialog (384): the connected VCI's serial number,
// model, emulator and software versions and its installed applications.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

class CVCIInfoDlg : public CDialog {
public:
    explicit CVCIInfoDlg(CWnd* parent = nullptr);

    // One row; only the first text is shown.
    void AddApplication(const CString& shown, const CString& = CString(),
                        const CString& = CString(), const CString& = CString(),
                        const CString& = CString());

    CString m_serialNumber, m_model, m_emulatorVersion, m_softwareVersion;
    CStringArray m_rows;

protected:
    BOOL OnInitDialog() override;
};

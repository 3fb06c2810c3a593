// "Vehicle Interface Device Version Information": the firmware, DLL and API
// versions the pass-thru device reports.
#pragma once

#include "areas/kelvarin_ids.h"

#include "kvui/CDialog.h"

class CDeviceVersionDlg : public CDialog {
public:
    CDeviceVersionDlg(const CString& firmware, const CString& dll, const CString& api,
                      CWnd* parent = nullptr)
        : CDialog(IDD_DEVICE_VERSION, parent), m_strFirmware(firmware), m_strDll(dll),
          m_strApi(api) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_DEVICE_VERSION_FIRMWARE, m_strFirmware);
        SetDlgItemText(IDC_DEVICE_VERSION_DLL, m_strDll);
        SetDlgItemText(IDC_DEVICE_VERSION_API, m_strApi);
        return TRUE;
    }

private:
    CString m_strFirmware, m_strDll, m_strApi;
};

// "Ruveru DUD AZ (J2534) Setup": the technician picks the J2534 pass-thru
// device the generic OBD view talks through, switches communication logging
// and the readiness warning, reads the device's registered details and
// starts the vendor's own configuration program.
#pragma once

#include "PassThruDevice.h"
#include "areas/kelvarin_ids.h"

#include "kvui/CDialog.h"
#include "kvui/CListCtrl.h"

class CCmdUI;

class CJ2534SetupDlg : public CDialog {
public:
    explicit CJ2534SetupDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The protocols text with one blank after each comma that has none and
    // is not the last character.
    static CString FormatProtocols(const CString& protocols);
    // Starts the configuration program at path without waiting; 0 or the
    // system's error code. Only an existing file is started, by its own name.
    static DWORD LaunchConfigApplication(const CString& path);

    BOOL m_bLogging = FALSE;
    BOOL m_bReadinessWarning = FALSE;

private:
    static constexpr int kDetailIds[] = {
        IDC_J2534_VENDOR_ID_LABEL,  IDC_J2534_VENDOR_ID,         IDC_J2534_DEVICE_ID_LABEL,
        IDC_J2534_DEVICE_ID,        IDC_J2534_API_VERSION_LABEL, IDC_J2534_API_VERSION,
        IDC_J2534_CONFIG_APP_LABEL, IDC_J2534_CONFIG_APP,        IDC_J2534_FUNCTION_LIBRARY_LABEL,
        IDC_J2534_FUNCTION_LIBRARY, IDC_J2534_PROTOCOLS_LABEL,   IDC_J2534_PROTOCOLS,
    };
    static constexpr int kValueIds[] = {
        IDC_J2534_VENDOR_ID,  IDC_J2534_DEVICE_ID,        IDC_J2534_API_VERSION,
        IDC_J2534_CONFIG_APP, IDC_J2534_FUNCTION_LIBRARY, IDC_J2534_PROTOCOLS,
    };
    static constexpr int kButtonIds[] = {IDOK, IDCANCEL, IDC_J2534_LAUNCH_CONFIG,
                                         IDC_J2534_DETAILS};

    CPassThruDevice* SelectedDevice() const;
    void ShowDetails(int item);
    void ClearDetails();
    void ApplyLayout();
    void OnDetails();
    void OnLaunchConfig();
    void OnListClick(NMHDR* header, LRESULT* result);
    void OnListItemChanged(NMHDR* header, LRESULT* result);
    void OnUpdateOK(CCmdUI* cmdUI);
    void OnUpdateLaunchConfig(CCmdUI* cmdUI);

    CPassThruVendorList m_vendors;
    CListCtrl m_list;
    int m_nTrackedItem = -1;
    bool m_bExpanded = false;
    RECT m_expandedButtons[4] = {};
    RECT m_collapsedButtons[4] = {};
    int m_nExpandedHeight = 0;
    int m_nCollapsedHeight = 0;
};

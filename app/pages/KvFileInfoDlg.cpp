/*
 * Shows four texts from an importer on a property page that CreatePage makes as a plain child of
 * another window.
 */
#include "KvFileInfoDlg.h"

#include "SectionTextImporter.h"
#include "areas/kelvarin_ids.h"

CKvFileInfoDlg::CKvFileInfoDlg() : CPropertyPage(IDD_FILE_INFO) {}

BOOL CKvFileInfoDlg::CreatePage(CWnd* parent) {
    return Create(IDD_FILE_INFO, parent);
}

// The window must exist already, because the texts go straight to its controls.
void CKvFileInfoDlg::ShowDocumentInfo(const CSectionTextImporter& importer) {
    ::SetDlgItemTextA(m_hWnd, IDC_FILE_INFO_VEHICLE, importer.GetVehicleText());
    ::SetDlgItemTextA(m_hWnd, IDC_FILE_INFO_CUSTOMER, importer.GetCustomerText());
    ::SetDlgItemTextA(m_hWnd, IDC_FILE_INFO_RO, importer.GetRepairOrderText());
    ::SetDlgItemTextA(m_hWnd, IDC_FILE_INFO_SYMPTOMS, importer.GetSymptomsText());
}

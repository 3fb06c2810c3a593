#include "AddRecordDlg.h"

#include "../resource.h"

CAddRecordDlg::CAddRecordDlg() : CDialog(IDD_ADD_RECORD) {
    MapMessage(WM_USER + 101, &CAddRecordDlg::OnDeviceDataInvalid);
}

void CAddRecordDlg::SetTimestamp(DATE stamp) {
    COleDateTime time(stamp);
    m_timestamp = time.GetStatus() == COleDateTime::valid && stamp != 0
                      ? time.Format("%m/%d/%Y %H:%M:%S")
                      : CString();
}

BOOL CAddRecordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_ADDREC_TYPE, m_recordType);
    ::SetDlgItemTextA(m_hWnd, IDC_ADDREC_ORIGIN, m_origin);
    ::SetDlgItemTextA(m_hWnd, IDC_ADDREC_TIME, m_timestamp);
    ::SetDlgItemTextA(m_hWnd, IDC_ADDREC_NOTES, m_notes);
    return TRUE;
}

void CAddRecordDlg::OnOK() {
    char notes[4096] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_ADDREC_NOTES, notes, sizeof(notes));
    m_notes = notes;
    m_pChosenDocument = m_pActiveDocument;
    m_done = TRUE;
    CDialog::OnOK();
}

LRESULT CAddRecordDlg::OnDeviceDataInvalid(WPARAM, LPARAM) {
    EndDialog(IDCANCEL);
    return 0;
}

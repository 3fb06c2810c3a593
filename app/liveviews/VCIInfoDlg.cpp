#include "VCIInfoDlg.h"

#include "areas/kelvarin_ids.h"

CVCIInfoDlg::CVCIInfoDlg(CWnd* parent) : CDialog(IDD_VCI_INFO, parent) {}

void CVCIInfoDlg::AddApplication(const CString& shown, const CString&, const CString&,
                                 const CString&, const CString&) {
    m_rows.Add(shown);
}

BOOL CVCIInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VCI_INFO_SERIAL, m_serialNumber);
    SetDlgItemText(IDC_VCI_INFO_MODEL, m_model);
    SetDlgItemText(IDC_VCI_INFO_EMULATOR, m_emulatorVersion);
    SetDlgItemText(IDC_VCI_INFO_SOFTWARE, m_softwareVersion);
    HWND list = ::GetDlgItem(m_hWnd, IDC_VCI_INFO_APPLICATIONS);
    if (!list)
        return TRUE;
    CString heading;
    heading.LoadString(IDS_VCI_INFO_GROUP_COLUMN);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = const_cast<char*>(static_cast<LPCSTR>(heading));
    ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    auto insertTop = [list](const CString& text) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = 0;
        item.pszText = const_cast<char*>(static_cast<LPCSTR>(text));
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    };
    for (int i = 0; i < m_rows.GetSize(); ++i)
        insertTop(m_rows[i]);
    if (m_rows.GetSize() == 0) {
        CString none;
        none.LoadString(IDS_VCI_INFO_NO_APPLICATIONS);
        insertTop(none);
    }
    return TRUE;
}

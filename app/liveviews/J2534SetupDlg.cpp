#include "J2534SetupDlg.h"

#include "KelvarinSettings.h"
#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <vector>

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

RECT ChildRect(const CDialog& dialog, int id) {
    RECT r{};
    HWND child = dialog.GetDlgItemHandle(id);
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

CJ2534SetupDlg::CJ2534SetupDlg(CWnd* parent) : CDialog(IDD_J2534_SETUP, parent) {
    MapCommand(IDC_J2534_DETAILS, &CJ2534SetupDlg::OnDetails);
    MapCommand(IDC_J2534_LAUNCH_CONFIG, &CJ2534SetupDlg::OnLaunchConfig);
    MapNotify(NM_CLICK, IDC_J2534_DEVICE_LIST, &CJ2534SetupDlg::OnListClick);
    MapNotify(LVN_ITEMCHANGED, IDC_J2534_DEVICE_LIST, &CJ2534SetupDlg::OnListItemChanged);
    MapUpdate(IDOK, &CJ2534SetupDlg::OnUpdateOK);
    MapUpdate(IDC_J2534_LAUNCH_CONFIG, &CJ2534SetupDlg::OnUpdateLaunchConfig);
}

CString CJ2534SetupDlg::FormatProtocols(const CString& protocols) {
    CString shown;
    const int length = protocols.GetLength();
    for (int i = 0; i < length; ++i) {
        const char c = protocols[i];
        shown += c;
        if (c == ',' && i + 1 < length && protocols[i + 1] != ' ')
            shown += ' ';
    }
    return shown;
}

DWORD CJ2534SetupDlg::LaunchConfigApplication(const CString& path) {
    // A registered path is outside input: only an existing file is started,
    // named as the application so that blanks in it cannot pick another one.
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ERROR_FILE_NOT_FOUND;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
    CString folder;
    const int separator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (separator > 0)
        folder = path.Left(separator);
    const CString quoted = "\"" + path + "\"";
    std::vector<char> commandLine(quoted.GetString(), quoted.GetString() + quoted.GetLength() + 1);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.IsEmpty() ? nullptr : static_cast<LPCSTR>(folder), &startup,
                          &process)) {
        const DWORD error = ::GetLastError();
        return error ? error : ERROR_GEN_FAILURE;
    }
    kvcom::unique_handle thread(process.hThread), started(process.hProcess);
    return 0;
}

BOOL CJ2534SetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_J2534_DEVICE_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // Collapsed, the buttons move up to where the details begin.
    const RECT detailsTop = ChildRect(*this, IDC_J2534_DEVICE_ID_LABEL);
    for (int i = 0; i < 4; ++i) {
        m_expandedButtons[i] = ChildRect(*this, kButtonIds[i]);
        RECT& r = m_collapsedButtons[i];
        r = m_expandedButtons[i];
        r.bottom = detailsTop.top + (r.bottom - r.top);
        r.top = detailsTop.top;
    }
    RECT window{};
    GetWindowRect(&window);
    m_nExpandedHeight = window.bottom - window.top;
    m_nCollapsedHeight =
        m_nExpandedHeight + (m_collapsedButtons[0].bottom - m_expandedButtons[0].bottom);
    ApplyLayout();

    const CKelvarinSettings* settings = GetAppSettings();
    m_bLogging = settings->GetJ2534Logging();
    m_bReadinessWarning = settings->GetJ2534ReadinessWarning();
    CheckDlgButton(IDC_J2534_LOGGING, m_bLogging ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_J2534_READINESS_WARNING, m_bReadinessWarning ? BST_CHECKED : BST_UNCHECKED);

    EnumeratePassThruVendors(m_vendors);
    CPassThruDevice selected;
    const BOOL haveSelected = settings->GetSelectedPassThruDevice(selected);

    int preselected = -1;
    if (m_vendors.GetCount() > 0) {
        RECT client{};
        m_list.GetClientRect(&client);
        m_list.InsertColumn(0, LoadText(IDS_J2534_DEVICE_COLUMN), LVCFMT_LEFT,
                            (client.right - client.left) - 110);
        m_list.InsertColumn(1, LoadText(IDS_J2534_VERSION_COLUMN), LVCFMT_LEFT, 100);
        const CString layouts[2] = {LoadText(IDS_J2534_LAYOUT_0202),
                                    LoadText(IDS_J2534_LAYOUT_0404)};
        int item = 0;
        for (CPassThruVendor* vendor = m_vendors.GetFirst(); vendor; vendor = m_vendors.GetNext()) {
            for (int d = 0; d < vendor->GetDeviceCount(); ++d) {
                CPassThruDevice* device = vendor->GetDevice(d);
                const int row = m_list.InsertItem(item, device->m_strVendorName + " - " +
                                                            device->m_strDeviceName);
                if (row < 0)
                    continue;
                ++item;
                m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(device));
                m_list.SetItemText(row, 1,
                                   layouts[device->m_nAPIVersion == CPassThruDevice::kApi0404]);
                if (preselected < 0 && haveSelected &&
                    device->m_strVendorName.CompareNoCase(selected.m_strVendorName) == 0 &&
                    device->m_strDeviceName.CompareNoCase(selected.m_strDeviceName) == 0 &&
                    device->m_nAPIVersion == selected.m_nAPIVersion)
                    preselected = row;
            }
        }
    }
    if (m_list.GetItemCount() == 0)
        return TRUE;
    if (preselected < 0)
        preselected = 0;
    m_list.SetItemState(preselected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(preselected, FALSE);
    ::SetFocus(m_list.m_hWnd);
    return FALSE;
}

CPassThruDevice* CJ2534SetupDlg::SelectedDevice() const {
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return nullptr;
    return reinterpret_cast<CPassThruDevice*>(m_list.GetItemData(item));
}

void CJ2534SetupDlg::ShowDetails(int item) {
    const auto* device = reinterpret_cast<const CPassThruDevice*>(m_list.GetItemData(item));
    if (!device)
        return;
    m_nTrackedItem = item;
    CString vendorId, deviceId;
    vendorId.Format("%ld", static_cast<long>(device->m_dwVendorId));
    deviceId.Format("%ld", static_cast<long>(device->m_dwDeviceId));
    SetDlgItemText(IDC_J2534_VENDOR_ID, vendorId);
    SetDlgItemText(IDC_J2534_DEVICE_ID, deviceId);
    SetDlgItemText(IDC_J2534_API_VERSION, device->m_strVersion);
    SetDlgItemText(IDC_J2534_CONFIG_APP, device->m_strConfigApplication);
    SetDlgItemText(IDC_J2534_FUNCTION_LIBRARY, device->m_strFunctionLibrary);
    SetDlgItemText(IDC_J2534_PROTOCOLS, FormatProtocols(device->m_strProtocols));
}

void CJ2534SetupDlg::ClearDetails() {
    for (int id : kValueIds)
        SetDlgItemText(id, "");
    m_nTrackedItem = -1;
}

void CJ2534SetupDlg::ApplyLayout() {
    const RECT* buttons = m_bExpanded ? m_expandedButtons : m_collapsedButtons;
    for (int i = 0; i < 4; ++i) {
        const RECT& r = buttons[i];
        ::MoveWindow(GetDlgItemHandle(kButtonIds[i]), r.left, r.top, r.right - r.left,
                     r.bottom - r.top, TRUE);
    }
    SetDlgItemText(IDC_J2534_DETAILS,
                   LoadText(m_bExpanded ? IDS_J2534_DETAILS_LESS : IDS_J2534_DETAILS_MORE));
    for (int id : kDetailIds)
        ::ShowWindow(GetDlgItemHandle(id), m_bExpanded ? SW_SHOW : SW_HIDE);
    RECT window{};
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.right - window.left,
                 m_bExpanded ? m_nExpandedHeight : m_nCollapsedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CJ2534SetupDlg::OnDetails() {
    m_bExpanded = !m_bExpanded;
    ApplyLayout();
}

void CJ2534SetupDlg::OnLaunchConfig() {
    const CPassThruDevice* device = SelectedDevice();
    if (!device || device->m_strConfigApplication.IsEmpty())
        return;
    const DWORD error = LaunchConfigApplication(device->m_strConfigApplication);
    if (error == 0)
        return;
    CString text;
    text.Format(LoadText(IDS_J2534_LAUNCH_FAILED), static_cast<long>(error));
    GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
}

void CJ2534SetupDlg::OnListClick(NMHDR*, LRESULT* result) {
    *result = 0;
    const int item = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (item >= 0)
        ShowDetails(item);
}

void CJ2534SetupDlg::OnListItemChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (!(change->uChanged & LVIF_STATE))
        return;
    const bool wasSelected = (change->uOldState & LVIS_SELECTED) != 0;
    const bool isSelected = (change->uNewState & LVIS_SELECTED) != 0;
    if (isSelected && !wasSelected && m_nTrackedItem < 0)
        ShowDetails(change->iItem);
    else if (wasSelected && !isSelected && change->iItem == m_nTrackedItem)
        ClearDetails();
}

void CJ2534SetupDlg::OnUpdateOK(CCmdUI* cmdUI) {
    cmdUI->Enable(SelectedDevice() != nullptr);
}

void CJ2534SetupDlg::OnUpdateLaunchConfig(CCmdUI* cmdUI) {
    const CPassThruDevice* device = SelectedDevice();
    cmdUI->Enable(device && !device->m_strConfigApplication.IsEmpty());
}

void CJ2534SetupDlg::OnOK() {
    const CKelvarinSettings* settings = GetAppSettings();
    if (const CPassThruDevice* device = SelectedDevice())
        settings->SetSelectedPassThruDevice(device->m_strVendorName, device->m_strDeviceName,
                                            device->m_nAPIVersion);
    m_bLogging = IsDlgButtonChecked(IDC_J2534_LOGGING) == BST_CHECKED;
    m_bReadinessWarning = IsDlgButtonChecked(IDC_J2534_READINESS_WARNING) == BST_CHECKED;
    settings->SetJ2534Logging(m_bLogging);
    settings->SetJ2534ReadinessWarning(m_bReadinessWarning);
    EndDialog(IDOK);
}

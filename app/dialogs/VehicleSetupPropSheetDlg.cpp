#include "VehicleSetupPropSheetDlg.h"

#include "KelvarinSettings.h"
#include "areas/kelvarin_ids.h"

CVehicleSetupPropSheetDlg::CVehicleSetupPropSheetDlg(CWnd* parent)
    : CPropertySheet(IDS_KV_VEHICLE_SETUP_TITLE, parent), m_pSettings(GetAppSettings()) {
    AddPage(&m_yearsPage);
    AddPage(&m_makesPage);
    AddPage(&m_modelsPage);
    m_modelsPage.SetMakesPage(&m_makesPage);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
    SetActivePageOnStart(m_pSettings->GetLastVehicleTab());
    MapCommand(IDC_KV_VEHICLE_ADD, &CVehicleSetupPropSheetDlg::OnAddItem);
    MapCommand(IDC_KV_VEHICLE_DELETE, &CVehicleSetupPropSheetDlg::OnDeleteItem);
    MapCommand(IDC_KV_VEHICLE_EDIT, &CVehicleSetupPropSheetDlg::OnEditItem);
    MapCommand(IDC_KV_VEHICLE_HELP, &CVehicleSetupPropSheetDlg::OnHelpButton);
    MapUpdate(IDC_KV_VEHICLE_DELETE, &CVehicleSetupPropSheetDlg::OnUpdateDelete);
    MapUpdate(IDC_KV_VEHICLE_EDIT, &CVehicleSetupPropSheetDlg::OnUpdateEdit);
    MapMessage(WM_KICKIDLE, &CVehicleSetupPropSheetDlg::OnKickIdle);
    MapMessage(WM_HELP, &CVehicleSetupPropSheetDlg::OnHelpKey);
}

BOOL CVehicleSetupPropSheetDlg::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    HWND ok = ::GetDlgItem(m_hWnd, IDOK);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    if (!ok || !cancel)
        return TRUE;
    CString text;
    text.LoadString(IDS_KV_VEHICLE_CLOSE);
    ::SetWindowText(cancel, text);
    // Hidden and disabled, so that Enter cannot end the editor behind the
    // pages' backs.
    ::ShowWindow(ok, SW_HIDE);
    ::EnableWindow(ok, FALSE);

    RECT okRect, cancelRect;
    ::GetWindowRect(ok, &okRect);
    ::GetWindowRect(cancel, &cancelRect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&okRect), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&cancelRect), 2);
    int step = okRect.left - cancelRect.left;
    // The five buttons must fit: a sheet too narrow for them grows, keeping
    // the buttons' row right-aligned.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int margin = client.right - cancelRect.right;
    const int leftmost = okRect.left + 3 * step;
    if (step < 0 && leftmost < margin) {
        const int grow = margin - leftmost;
        RECT sheet{};
        ::GetWindowRect(m_hWnd, &sheet);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, sheet.right - sheet.left + grow,
                       sheet.bottom - sheet.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::OffsetRect(&okRect, grow, 0);
        ::OffsetRect(&cancelRect, grow, 0);
        if (HWND tabs = PropSheet_GetTabControl(m_hWnd)) {
            RECT t{};
            ::GetWindowRect(tabs, &t);
            ::SetWindowPos(tabs, nullptr, 0, 0, t.right - t.left + grow, t.bottom - t.top,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(ok, WM_GETFONT, 0, 0));
    auto make = [&](CButton& button, UINT textId, UINT id, const RECT& at, int steps) {
        CString caption;
        caption.LoadString(textId);
        RECT r = at;
        ::OffsetRect(&r, steps * step, 0);
        button.Create(caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, r, this, id);
        button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    make(m_delete, IDS_KV_VEHICLE_DELETE, IDC_KV_VEHICLE_DELETE, okRect, 1);
    make(m_edit, IDS_KV_VEHICLE_EDIT, IDC_KV_VEHICLE_EDIT, okRect, 2);
    make(m_add, IDS_KV_VEHICLE_ADD, IDC_KV_VEHICLE_ADD, okRect, 3);
    make(m_help, IDS_KV_VEHICLE_HELP, IDC_KV_VEHICLE_HELP, cancelRect, 0);
    ::SetWindowPos(cancel, nullptr, okRect.left, okRect.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

CVehicleListPropPage* CVehicleSetupPropSheetDlg::ActiveListPage() const {
    switch (GetActiveIndex()) {
    case 0:
        return const_cast<CVehicleYearsPropPage*>(&m_yearsPage);
    case 1:
        return const_cast<CVehicleMakesPropPage*>(&m_makesPage);
    case 2:
        return const_cast<CVehicleModelsPropPage*>(&m_modelsPage);
    default:
        return nullptr;
    }
}

void CVehicleSetupPropSheetDlg::OnAddItem() {
    if (CVehicleListPropPage* page = ActiveListPage(); page && page->m_hWnd)
        page->AddNewItem();
}

void CVehicleSetupPropSheetDlg::OnDeleteItem() {
    if (CVehicleListPropPage* page = ActiveListPage(); page && page->m_hWnd)
        page->DeleteSelected();
}

void CVehicleSetupPropSheetDlg::OnEditItem() {
    if (CVehicleListPropPage* page = ActiveListPage(); page && page->m_hWnd)
        page->EditSelected();
}

void CVehicleSetupPropSheetDlg::OnHelpButton() {
    ShowVehicleDatabaseHelp(m_hWnd);
}

LRESULT CVehicleSetupPropSheetDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowVehicleDatabaseHelp(m_hWnd);
    return TRUE;
}

void CVehicleSetupPropSheetDlg::OnUpdateDelete(CCmdUI* ui) {
    CVehicleListPropPage* page = ActiveListPage();
    ui->Enable(page && page->List().m_hWnd && page->List().GetSelectedCount() > 0);
}

void CVehicleSetupPropSheetDlg::OnUpdateEdit(CCmdUI* ui) {
    CVehicleListPropPage* page = ActiveListPage();
    ui->Enable(page && page->List().m_hWnd && page->List().GetSelectedCount() == 1);
}

LRESULT CVehicleSetupPropSheetDlg::OnKickIdle(WPARAM, LPARAM) {
    UpdateDialogControls(this, FALSE);
    return 0;
}

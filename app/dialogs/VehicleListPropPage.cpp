#include "VehicleListPropPage.h"

#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "areas/kelvarin_ids.h"

CVehicleListPropPage::CVehicleListPropPage(UINT templateId, UINT listId, UINT newItemTextId,
                                           BOOL sortAscending)
    : CPropertyPage(templateId), m_listId(listId), m_newItemTextId(newItemTextId),
      m_sortAscending(sortAscending) {
    MapNotify(LVN_ENDLABELEDIT, listId, &CVehicleListPropPage::OnEndLabelEdit);
    MapMessage(WM_HELP, &CVehicleListPropPage::OnHelp);
}

void CVehicleListPropPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, static_cast<int>(m_listId), m_list);
}

BOOL CVehicleListPropPage::OnInitDialog() {
    m_pSettings = GetAppSettings();
    CPropertyPage::OnInitDialog();
    m_list.m_bSortAscending = m_sortAscending;
    CString heading;
    heading.LoadString(IDS_KV_VEHICLE_ITEM_COLUMN);
    m_list.InsertColumn(0, heading, LVCFMT_LEFT, 140);
    LoadList();
    return TRUE;
}

void CVehicleListPropPage::AddNewItem() {
    CString text;
    text.LoadString(m_newItemTextId);
    m_list.AddItemAndEdit(text);
    m_bModified = TRUE;
}

void CVehicleListPropPage::DeleteSelected() {
    m_list.DeleteSelectedItems();
    m_bModified = TRUE;
}

void CVehicleListPropPage::EditSelected() {
    m_list.EditSelectedItem();
}

void CVehicleListPropPage::SaveList() {
    if (!m_bModified)
        return;
    CStringArray items;
    m_list.GetAllItems(items);
    WriteList(items);
    m_bModified = FALSE;
}

void CVehicleListPropPage::OnEndLabelEdit(NMHDR* hdr, LRESULT* result) {
    CString oldText, newText;
    if (m_list.OnEndLabelEdit(hdr, result, &oldText, &newText))
        OnRenamed(oldText, newText);
    m_bModified = TRUE;
}

BOOL CVehicleListPropPage::PreTranslateMessage(MSG* msg) {
    // The Delete key deletes rows, but not while a label is being edited.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && m_list.m_hWnd &&
        m_list.GetSelectedCount() > 0 && !m_list.GetEditControl() &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        DeleteSelected();
        return TRUE;
    }
    return CPropertyPage::PreTranslateMessage(msg);
}

void CVehicleListPropPage::OnCancel() {
    if (m_closed || !m_list.m_hWnd)
        return;
    m_closed = true;
    StoreSelection(m_list.GetSelectedText());
    SaveList();
}

void CVehicleListPropPage::OnDestroy() {
    // The rows' keys go with the list's window.
    if (m_list.m_hWnd)
        m_list.DestroyWindow();
    CPropertyPage::OnDestroy();
}

LRESULT CVehicleListPropPage::OnHelp(WPARAM, LPARAM) {
    ShowVehicleDatabaseHelp(m_hWnd);
    return TRUE;
}

void ShowVehicleDatabaseHelp(HWND owner) {
    ShowHelpContextId(owner, "Vehicle Database Help", 4);
}

#include "VehicleMakesPropPage.h"

#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "SettingsServices.h"
#include "TextFunctions.h"
#include "areas/kelvarin_ids.h"

CVehicleMakesPropPage::CVehicleMakesPropPage()
    : CVehicleListPropPage(IDD_KV_VEHICLE_MAKES, IDC_KV_VEHICLE_MAKES_LIST, IDS_KV_VEHICLE_NEW_MAKE,
                           TRUE) {}

CString CVehicleMakesPropPage::GetSelectedMake() const {
    return m_bLoaded ? m_list.GetSelectedText() : CString();
}

void CVehicleMakesPropPage::LoadList() {
    CStringArray makes;
    m_pSettings->ReadVehicleMakes(makes);
    m_list.FillSingleColumnList(makes);
    m_bLoaded = TRUE;
    CString last;
    m_pSettings->GetLastVehicleMake(last);
    if (!last.IsEmpty())
        m_list.SelectItem(last);
}

BOOL CVehicleMakesPropPage::OnSetActive() {
    GetAppSettings()->SetLastVehicleTab(1);
    return CVehicleListPropPage::OnSetActive();
}

BOOL CVehicleMakesPropPage::OnKillActive() {
    if (!CVehicleListPropPage::OnKillActive())
        return FALSE;
    SaveList();
    return TRUE;
}

void CVehicleMakesPropPage::WriteList(const CStringArray& items) {
    m_pSettings->WriteVehicleMakes(items);
}

void CVehicleMakesPropPage::StoreSelection(const CString& text) {
    m_pSettings->SetLastVehicleMake(text);
}

void CVehicleMakesPropPage::DeleteSelected() {
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i) {
        if (!(m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        CStringArray models;
        // Models that could not be read are asked about like any others.
        if (m_pSettings->ReadVehicleModels(m_list.GetItemText(i, 0), models) &&
            models.GetSize() == 0)
            continue;
        CString question, caption;
        question.LoadString(IDS_KV_VEHICLE_DELETE_MODELS);
        caption.LoadString(IDS_KV_VEHICLE_CONFIRM_DELETION);
        if (::MessageBox(GetParent()->GetSafeHwnd(), question, caption,
                         MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
        break;
    }
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
        if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            m_pSettings->DeleteVehicleModels(m_list.GetItemText(i, 0));
    m_list.DeleteSelectedItems();
    m_bModified = TRUE;
}

void CVehicleMakesPropPage::OnRenamed(const CString& oldText, const CString& newText) {
    MoveMakeModels(*m_pSettings, oldText, newText);
}

namespace {

void ReportModelsNotMoved(const CKelvarinSettings& settings, const CString& oldMake) {
    CString text;
    text.Format(LoadShellString(IDS_KV_VEHICLE_MODELS_NOT_MOVED), static_cast<LPCSTR>(oldMake));
    settings.ShowMessage(text, MB_OK | MB_ICONWARNING);
}

} // namespace

void CVehicleMakesPropPage::MoveMakeModels(const CKelvarinSettings& settings,
                                           const CString& oldMake, const CString& newMake) {
    CString from, to;
    if (newMake.IsEmpty() || !settings.GetModelsFilePath(oldMake, from) ||
        !settings.GetModelsFilePath(newMake, to) || !FileExists(from) || from == to)
        return;
    // Only the letter case changes, or no models wait under the new name:
    // the file itself moves.
    if (from.CompareNoCase(to) == 0 || !FileExists(to)) {
        if (!::MoveFileA(from, to))
            ReportModelsNotMoved(settings, oldMake);
        return;
    }
    // Lists not read whole are not merged: writing them would drop models.
    CStringArray merged, moving;
    if (!settings.ReadVehicleModels(newMake, merged) ||
        !settings.ReadVehicleModels(oldMake, moving)) {
        ReportModelsNotMoved(settings, oldMake);
        return;
    }
    for (INT_PTR i = 0; i < moving.GetSize(); ++i)
        AddUniqueString(merged, moving.GetAt(i), FALSE);
    settings.WriteVehicleModels(newMake, merged);
    // The old file goes only once the new one holds every model.
    CStringArray check;
    bool whole = settings.ReadVehicleModels(newMake, check) != FALSE;
    for (INT_PTR i = 0; whole && i < moving.GetSize(); ++i)
        if (AddUniqueString(check, moving.GetAt(i), FALSE))
            whole = false;
    if (!whole) {
        ReportModelsNotMoved(settings, oldMake);
        return;
    }
    settings.DeleteVehicleModels(oldMake);
}

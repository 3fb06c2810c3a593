#include "VehicleModelsPropPage.h"

#include "KelvarinSettings.h"
#include "VehicleMakesPropPage.h"
#include "areas/kelvarin_ids.h"

CVehicleModelsPropPage::CVehicleModelsPropPage()
    : CVehicleListPropPage(IDD_KV_VEHICLE_MODELS, IDC_KV_VEHICLE_MODELS_LIST,
                           IDS_KV_VEHICLE_NEW_MODEL, TRUE) {}

void CVehicleModelsPropPage::DoDataExchange(CDataExchange* dx) {
    CVehicleListPropPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_KV_VEHICLE_MODELS_MAKE, m_caption);
}

void CVehicleModelsPropPage::LoadModels() {
    m_make = m_pMakesPage ? m_pMakesPage->GetSelectedMake() : CString();
    if (m_make.IsEmpty() && m_pMakesPage && !m_pMakesPage->IsLoaded())
        m_pSettings->GetLastVehicleMake(m_make);
    CStringArray models;
    if (!m_make.IsEmpty())
        m_pSettings->ReadVehicleModels(m_make, models);
    m_list.FillSingleColumnList(models);
    m_caption = m_make;
    SetDlgItemText(IDC_KV_VEHICLE_MODELS_MAKE, m_caption);
}

void CVehicleModelsPropPage::LoadList() {
    LoadModels();
    m_skipReload = true;
    CString last;
    m_pSettings->GetLastVehicleModel(last);
    if (!last.IsEmpty())
        m_list.SelectItem(last);
}

BOOL CVehicleModelsPropPage::OnSetActive() {
    GetAppSettings()->SetLastVehicleTab(2);
    if (!CVehicleListPropPage::OnSetActive())
        return FALSE;
    // The first activation follows the page's set-up, which loaded already.
    if (m_skipReload)
        m_skipReload = false;
    else if (m_list.m_hWnd)
        LoadModels();
    return TRUE;
}

BOOL CVehicleModelsPropPage::OnKillActive() {
    if (!CVehicleListPropPage::OnKillActive())
        return FALSE;
    SaveList();
    return TRUE;
}

void CVehicleModelsPropPage::WriteList(const CStringArray& items) {
    // The rows of a page without a make have nowhere to go.
    if (!m_make.IsEmpty())
        m_pSettings->WriteVehicleModels(m_make, items);
}

void CVehicleModelsPropPage::StoreSelection(const CString& text) {
    m_pSettings->SetLastVehicleModel(text);
}
